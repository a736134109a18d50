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
    bool avx2 = false;          // AVX2, and the system keeps its registers
    // AVX-512 F, BW, DQ and VL, with AVX2, and the system keeps their registers
    bool wide_lanes = false;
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

    // The registers must be kept by the system on a switch of tasks, as
    // XCR0 says: the 256-bit ones in bits 1 and 2, and for AVX-512 the
    // opmask and 512-bit ones in bits 5, 6 and 7 too.
    unsigned saved = 0;
    if ((features & bit_OSXSAVE) != 0) {
        unsigned saved_high;
        asm("xgetbv" : "=a"(saved), "=d"(saved_high) : "c"(0));
    }
    offers.avx2 = (saved & 0x6) == 0x6 && (features & bit_AVX) != 0 && (extended & bit_AVX2) != 0;
    const unsigned wide = bit_AVX512F | bit_AVX512BW | bit_AVX512DQ | bit_AVX512VL;
    offers.wide_lanes = offers.avx2 && (saved & 0xE6) == 0xE6 && (extended & wide) == wide;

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
    const FindLanes finds = offers().wide_lanes ? FindLanes::avx512
                            : offers().avx2     ? FindLanes::avx2
                                                : FindLanes::plain;
    return {finds, offers().fast_deposit ? BitSelect::deposit : BitSelect::counted};
}

bool processor_runs(DrawPath path) {
    const bool finds = path.finds == FindLanes::plain ||
                       (path.finds == FindLanes::avx2 && offers().avx2) ||
                       (path.finds == FindLanes::avx512 && offers().wide_lanes);
    return finds && (path.select == BitSelect::counted || offers().bit_deposit);
}

void pin_path_for_test(std::optional<DrawPath> path) { pinned_path = path; }
