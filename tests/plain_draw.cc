#include "plain_draw.h"

#include <numeric>

#include "random/random_source.h"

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
        while (at != drawn_sorted.end() && *at <= burger) {
            ++burger;
            ++at;
        }
        drawn_sorted.insert(at, static_cast<std::int32_t>(burger));
        picks.push_back(static_cast<std::int32_t>(burger));
    }
    return picks;
}
