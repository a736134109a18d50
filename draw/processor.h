// SPDX-License-Identifier: MIT
// Which code path a run of draws takes, and what this processor offers for
// it. A path is a way of finding where draws land among sixteen counts
// (the finds) and a way of finding a set bit by its rank (the select);
// every path gives the same burgers, and only speed differs. The processor
// is asked once a process, and only by a run of tuning::probe_draws draws
// or more: a smaller run takes the plain path without asking. Tests pin
// each path the host can run; the build option BURGER_DRAW_FINDS pins one
// for the whole build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "random/random_source.h"

// How draws find where they land among sixteen counts: in the compiler's
// portable vectors (SSE2, NEON, or plain words), in two AVX2 registers, or
// all sixteen in one AVX-512 register.
enum class FindLanes : std::uint8_t { plain, avx2, avx512 };

// How a set bit is found by its rank: by counting bits, or by BMI2's
// deposit instruction.
enum class BitSelect : std::uint8_t { counted, deposit };

struct DrawPath {
    FindLanes finds;
    BitSelect select;
    friend bool operator==(DrawPath, DrawPath) = default;
};

struct NamedPath {
    const char* name;
    DrawPath path;
};

// The paths by name, the plain one first: on x86-64 also the plain finds
// with BMI2's deposit, and AVX2's and AVX-512's finds with it. Which of
// them a host can run is for processor_runs() to say.
inline constexpr NamedPath named_paths[] = {
    {"plain", {FindLanes::plain, BitSelect::counted}},
#if defined(__x86_64__)
    {"bmi2", {FindLanes::plain, BitSelect::deposit}},
    {"avx2", {FindLanes::avx2, BitSelect::deposit}},
    {"avx512", {FindLanes::avx512, BitSelect::deposit}},
#endif
};
inline constexpr DrawPath plain_path = named_paths[0].path;

// How a path draws its indices: in AVX2's registers where its finds use
// AVX2 or AVX-512, which every processor with AVX-512 has.
constexpr IndexLanes index_lanes(DrawPath path) {
    return path.finds == FindLanes::plain ? IndexLanes::plain : IndexLanes::avx2;
}

// The path a run of `draws` draws takes: the pinned one, if any; the plain
// one below tuning::probe_draws; else the fastest this processor runs.
DrawPath path_for(std::size_t draws);

// Whether this processor, and the system under it, can run `path`. Asks
// the processor if it has not been asked yet.
bool processor_runs(DrawPath path);

// Pins every run to `path` until called with std::nullopt. For tests,
// which run the engine on each path the host can; `path` must be one that
// processor_runs().
void pin_path_for_test(std::optional<DrawPath> path);
