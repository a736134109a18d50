// The draw without replacement and its ordering. draw_picks() takes a pool
// with room for every burger and fills `picks` with distinct burger numbers
// from 1 to pool.size(), in the order they were drawn; order_picks() then
// puts them in ascending order. The random source must already be seeded.
#pragma once

#include <cstdint>
#include <span>

// Draws picks.size() burgers out of pool.size(), making one
// draw_index(remaining) call per pick, in pick order. Requires
// picks.size() <= pool.size(). Overwrites both arrays.
void draw_picks(std::span<std::int32_t> pool, std::span<std::int32_t> picks);

// Orders `picks` in place, ascending.
void order_picks(std::span<std::int32_t> picks);

// Exchanges the two entries.
void swap_entries(std::int32_t& a, std::int32_t& b);
