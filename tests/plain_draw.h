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
