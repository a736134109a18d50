// The draw without replacement and its ordering. draw_picks() fills `picks`
// with distinct burger numbers from 1 to burger_total in the order they were
// drawn; order_picks() then puts them in ascending order. The random source
// must already be seeded.
//
// Each draw takes the k-th smallest burger still in the pool, with
// k = draw_index(remaining), one call per pick in pick order, so the picks
// depend only on the seed and the two counts. Neither time nor memory grows
// with burger_total: `pool` stands for the burgers still in the pool by
// holding the draws taken from it, in pool_entries(pick_count) entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Entries of `pool` that draw_picks() needs for `pick_count` picks.
std::size_t pool_entries(std::size_t pick_count);

// Draws picks.size() burgers out of burger_total. Requires
// picks.size() <= burger_total and pool.size() >= pool_entries(picks.size());
// overwrites both.
void draw_picks(std::span<std::uint64_t> pool, std::int32_t burger_total,
                std::span<std::int32_t> picks);

// Orders `picks` in place, ascending.
void order_picks(std::span<std::int32_t> picks);
