// SPDX-License-Identifier: MIT
// The draw without replacement: takes the two counts, draws the burgers,
// and hands them to the caller in ascending order. The random source must
// already be seeded; the draw obtains the memory it needs and releases it
// before it returns.
//
// Draw i (from 0) takes the k-th smallest burger not yet drawn, with k =
// draw_index(burger_total - i): one call per pick, in pick order, so the
// burgers depend only on the seed and the two counts (doc/frozen.md).
#pragma once

#include <cstdint>
#include <span>

// Takes the drawn burgers, ascending, a block at a time; `taker` is what
// the caller gave the draw.
using TakeBurgers = void (*)(std::span<const std::int32_t> burgers, void* taker);

// Draws pick_count of the burgers 1 to burger_total and hands them to
// `take` in ascending order, in memory of at most 4 MiB and 16 bytes for
// each pick or each burger left over, whichever are fewer, and never above
// 600 MiB. Gives false, having handed over nothing, when that memory cannot
// be had. Requires 1 <= pick_count <= burger_total.
bool draw_picks(std::int32_t pick_count, std::int32_t burger_total,
                TakeBurgers take, void* taker);
