// SPDX-License-Identifier: MIT
#include "plain_draw.h"

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <numeric>

#include "random/random_source.h"

// Draws burgers without replacement in several independent ways that can be checked against each
// other. For one seed and the same counts, the draws ask for the same run of indices, with bounds
// falling by one from burger_total, so three of them return the same picks in the same order and
// left_over_burgers returns the complement. Each reseeds the shared generator first, so calls
// don't depend on one another. They need pick_count to be no more than burger_total.
std::vector<std::int32_t> shifting_pool_draw(std::uint32_t seconds,
                                             std::int32_t burger_total,
                                             std::int32_t pick_count) {
    seed_random(seconds);
    std::vector<std::int32_t> pool(static_cast<std::size_t>(burger_total));
    std::iota(pool.begin(), pool.end(), 1);
    std::vector<std::int32_t> picks;
    for (std::int32_t remaining = burger_total;
         remaining > burger_total - pick_count; --remaining) {
        const std::int32_t k = draw_index(remaining);
        picks.push_back(pool[static_cast<std::size_t>(k)]);
        // Erasing keeps the pool ascending, so the next index still counts by size; filling the
        // gap with the last burger would change later picks.
        pool.erase(pool.begin() + k);
    }
    return picks;
}

std::vector<std::int32_t> walking_draw(std::uint32_t seconds,
                                       std::int32_t burger_total,
                                       std::int32_t pick_count) {
    seed_random(seconds);
    std::vector<std::int32_t> drawn_sorted;
    std::vector<std::int32_t> picks;
    for (std::int32_t i = 0; i < pick_count; ++i) {
        std::int64_t burger = std::int64_t{draw_index(burger_total - i)} + 1;
        auto at = drawn_sorted.begin();
        // Each drawn burger at or below the candidate pushes it up by one. With 2 and 3 drawn,
        // index 1 starts at 2, moves to 3, then to 4, the second burger still free.
        while (at != drawn_sorted.end() && *at <= burger) {
            ++burger;
            ++at;
        }
        // The walk stopped at the first larger drawn burger, so inserting here keeps the list
        // sorted for the next walk.
        drawn_sorted.insert(at, static_cast<std::int32_t>(burger));
        picks.push_back(static_cast<std::int32_t>(burger));
    }
    return picks;
}

std::vector<std::int32_t> ranked_tree_draw(std::uint32_t seconds,
                                           std::int32_t burger_total,
                                           std::int32_t pick_count) {
    using RankedTree =
        __gnu_pbds::tree<std::int32_t, __gnu_pbds::null_type, std::less<>,
                         __gnu_pbds::rb_tree_tag,
                         __gnu_pbds::tree_order_statistics_node_update>;
    seed_random(seconds);
    RankedTree free_burgers;
    for (std::int32_t burger = 1; burger <= burger_total; ++burger) {
        free_burgers.insert(burger);
    }
    std::vector<std::int32_t> picks;
    for (std::int32_t remaining = burger_total;
         remaining > burger_total - pick_count; --remaining) {
        const auto chosen = free_burgers.find_by_order(
            static_cast<std::size_t>(draw_index(remaining)));
        // Read before the erase, which invalidates the iterator.
        picks.push_back(*chosen);
        free_burgers.erase(chosen);
    }
    return picks;
}

std::vector<std::int32_t> left_over_burgers(std::uint32_t seconds,
                                            std::int32_t burger_total,
                                            std::int32_t pick_count) {
    seed_random(seconds);
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < pick_count; ++i) {
        indices.push_back(draw_index(burger_total - i));
    }
    // After the last draw the left-over burgers are the first of those not
    // drawn, in order; when every draw is back, each stands at its burger.
    std::vector<std::int32_t> places(static_cast<std::size_t>(burger_total - pick_count));
    std::iota(places.begin(), places.end(), 0);
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        // With 5 burgers and indices 1 then 2, places 0 1 2 become 0 1 3, then 0 2 4: burgers 1, 3
        // and 5.
        for (std::int32_t& place : places) place += place >= *index ? 1 : 0;
    }
    for (std::int32_t& place : places) ++place;
    return places;
}

// The counts come in the opposite order to the draws above, and both have the same type, so a swap
// compiles.
std::vector<std::int32_t> plainly_listed(std::uint32_t seconds, std::int32_t pick_count,
                                         std::int32_t burger_total) {
    std::vector<std::int32_t> burgers;
    // No index is drawn here, so the generator is left unseeded.
    if (pick_count == burger_total) {
        burgers.resize(static_cast<std::size_t>(burger_total));
        std::iota(burgers.begin(), burgers.end(), 1);
    } else if (burger_total <= 100000) {
        burgers = shifting_pool_draw(seconds, burger_total, pick_count);
    } else {
        burgers = walking_draw(seconds, burger_total, pick_count);
    }
    // The draws return pick order.
    std::sort(burgers.begin(), burgers.end());
    return burgers;
}
