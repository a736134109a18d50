// SPDX-License-Identifier: MIT
#include "draw/word_select.h"

#if defined(BURGER_DRAW_HAS_BIT_DEPOSIT)
#include <cpuid.h>

#include <cstring>

namespace {

bool probe_bit_deposit() {
    unsigned highest, ebx, ecx, edx;
    if (__get_cpuid(0, &highest, &ebx, &ecx, &edx) == 0 || highest < 7) return false;
    char vendor[12];
    // CPUID leaf 0 gives the vendor's name in the order EBX, EDX, ECX, so EDX is copied before
    // ECX.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    unsigned eax;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    if ((ebx & bit_BMI2) == 0) return false;
    if (std::memcmp(vendor, "GenuineIntel", 12) == 0) return true;
    if (std::memcmp(vendor, "AuthenticAMD", 12) != 0) return false;
    __cpuid(1, eax, ebx, ecx, edx);
    // The family, with its extension where the base family is all ones.
    unsigned family = eax >> 8 & 0xF;
    if (family == 0xF) family += eax >> 20 & 0xFF;
    // AMD processors below family 0x19 (base 15 plus extension 10) that have BMI2 run pdep in slow
    // microcode, so having the instruction is not enough.
    return family >= 0x19;
}

}  // namespace

bool bit_deposit_is_fast() {
    // Probed on the first call only; later calls reuse the answer.
    static const bool fast = probe_bit_deposit();
    return fast;
}
#endif
