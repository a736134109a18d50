// SPDX-License-Identifier: MIT
// Test oracles for the draw: the same draw done the plainest ways, one
// draw_index(remaining) call per pick, in pick order, each pick the k-th
// smallest burger not yet drawn. Both reseed the random source.
#pragma once

#include <cstdint>
#include <vector>

// A pool of every burger in ascending order; each drawn burger is taken out
// and the gap closed. Memory grows with burger_total.
std::vector<std::int32_t> shifting_pool_draw(std::uint32_t seconds,
                                             std::int32_t burger_total,
                                             std::int32_t pick_count);

// For totals too large for such a pool: the k-th burger not yet drawn,
// found by walking the drawn ones in order. Time grows with pick_count^2.
std::vector<std::int32_t> walking_draw(std::uint32_t seconds,
                                       std::int32_t burger_total,
                                       std::int32_t pick_count);

// For most of a large total picked: the left-over burgers, ascending. The
// indices are drawn as the draw does; then, from the last draw back, each
// drawn burger put back at its index moves every left-over burger at or
// above that index up by one. Time grows with pick_count times the burgers
// left over.
std::vector<std::int32_t> left_over_burgers(std::uint32_t seconds,
                                            std::int32_t burger_total,
                                            std::int32_t pick_count);

// For many picks of a large total: the burgers not yet drawn in a balanced
// tree that knows each node's rank (libstdc++'s policy-based tree), the
// k-th taken out at each draw. Some 50 bytes a burger.
std::vector<std::int32_t> ranked_tree_draw(std::uint32_t seconds,
                                           std::int32_t burger_total,
                                           std::int32_t pick_count);

// The burgers a draw lists, ascending, by the plainest oracle that serves
// the counts: every burger when all are picked, the shifting pool up to
// 100000 burgers, the walking draw past that.
std::vector<std::int32_t> plainly_listed(std::uint32_t seconds, std::int32_t pick_count,
                                         std::int32_t burger_total);
