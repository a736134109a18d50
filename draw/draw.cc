#include "draw/draw.h"

#include <cstddef>

#include "random/random_source.h"

void draw_picks(std::span<std::int32_t> pool, std::span<std::int32_t> picks) {
    const auto burger_total = static_cast<std::int32_t>(pool.size());
    for (std::int32_t i = 0; i < burger_total; ++i) {
        pool[i] = i + 1;
    }
    // The first `remaining` entries of the pool are the burgers not yet
    // drawn, in ascending order; drawing one closes its gap.
    std::int32_t remaining = burger_total;
    for (auto& pick : picks) {
        const std::int32_t k = draw_index(remaining);
        pick = pool[k];
        for (std::int32_t m = k; m < remaining - 1; ++m) {
            pool[m] = pool[m + 1];
        }
        --remaining;
    }
}

void order_picks(std::span<std::int32_t> picks) {
    for (std::size_t i = 0; i < picks.size(); ++i) {
        for (std::size_t j = 0; j < picks.size(); ++j) {
            if (picks[i] < picks[j]) {
                swap_entries(picks[i], picks[j]);
            }
        }
    }
}

void swap_entries(std::int32_t& a, std::int32_t& b) {
    const std::int32_t held = a;
    a = b;
    b = held;
}
