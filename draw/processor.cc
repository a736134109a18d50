// SPDX-License-Identifier: MIT
#include "draw/processor.h"

#include <cstring>
#include <string_view>

#include "draw/tuning.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

struct Offers {
    bool wide_lanes = false;    // AVX-512 F, BW, DQ and VL, and the system keeps their registers
    bool bit_deposit = false;   // BMI2
    bool fast_deposit = false;  // BMI2's deposit in one quick step
};

#if defined(__x86_64__)
// Asked with CPUID directly, three leaves, rather than by the compiler's
// __builtin_cpu_supports(): that links libgcc's probe of every feature,
// which runs at every start of the process and asks CPUID some twenty
// times, and on a virtual machine each is a trap to the hypervisor.
Offers ask_processor() {
    Offers offers;
    unsigned highest, ebx, ecx, edx;
    if (__get_cpuid(0, &highest, &ebx, &ecx, &edx) == 0 || highest < 7) return offers;
    char vendor[12];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    unsigned signature, features;
    __cpuid(1, signature, ebx, features, edx);
    unsigned leaf7_eax, extended, leaf7_ecx, leaf7_edx;
    __cpuid_count(7, 0, leaf7_eax, extended, leaf7_ecx, leaf7_edx);

    // The opmask and the 512-bit registers must be kept by the system on a
    // switch of tasks: bits 1, 2, 5, 6 and 7 of XCR0.
    bool system_keeps_wide = false;
    if ((features & bit_OSXSAVE) != 0) {
        unsigned saved, saved_high;
        asm("xgetbv" : "=a"(saved), "=d"(saved_high) : "c"(0));
        system_keeps_wide = (saved & 0xE6) == 0xE6;
    }
    const unsigned wide = bit_AVX512F | bit_AVX512BW | bit_AVX512DQ | bit_AVX512VL;
    offers.wide_lanes = system_keeps_wide && (extended & wide) == wide;

    offers.bit_deposit = (extended & bit_BMI2) != 0;
    // Intel's run the deposit in one quick step, and AMD's from Zen 3
    // (family 19h) on; earlier AMD ones take hundreds of cycles over it,
    // far slower than counting.
    unsigned family = signature >> 8 & 0xF;
    if (family == 0xF) family += signature >> 20 & 0xFF;
    const bool intel = std::memcmp(vendor, "GenuineIntel", 12) == 0;
    const bool amd = std::memcmp(vendor, "AuthenticAMD", 12) == 0;
    offers.fast_deposit = offers.bit_deposit && (intel || (amd && family >= 0x19));
    return offers;
}
#else
Offers ask_processor() { return {}; }
#endif

const Offers& offers() {
    static const Offers asked = ask_processor();
    return asked;
}

std::optional<DrawPath> pinned_path;

// The path the build pins, where it pins one (BURGER_DRAW_FINDS, which
// the build checks against the names).
constexpr std::optional<DrawPath> path_of_build() {
#if defined(BURGER_DRAW_PINNED_PATH)
    for (const NamedPath& named : named_paths) {
        if (std::string_view(named.name) == BURGER_DRAW_PINNED_PATH) return named.path;
    }
#endif
    return std::nullopt;
}
constexpr std::optional<DrawPath> built_path = path_of_build();
#if defined(BURGER_DRAW_PINNED_PATH)
static_assert(built_path.has_value(), "BURGER_DRAW_FINDS names no path of this architecture");
#endif

}  // namespace

DrawPath path_for(std::size_t draws) {
    if (pinned_path) return *pinned_path;
    if (built_path) return *built_path;
    if (draws < tuning::probe_draws) return plain_path;
    return {offers().wide_lanes ? FindLanes::avx512 : FindLanes::plain,
            offers().fast_deposit ? BitSelect::deposit : BitSelect::counted};
}

bool processor_runs(DrawPath path) {
    return (path.finds == FindLanes::plain || offers().wide_lanes) &&
           (path.select == BitSelect::counted || offers().bit_deposit);
}

void pin_path_for_test(std::optional<DrawPath> path) { pinned_path = path; }
