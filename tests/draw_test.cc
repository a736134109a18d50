#include "draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "random/random_source.h"

namespace {

std::vector<std::int32_t> draw(std::uint32_t seconds, std::int32_t burger_total,
                               std::int32_t pick_count) {
    seed_random(seconds);
    std::vector<std::int32_t> pool(burger_total);
    std::vector<std::int32_t> picks(pick_count);
    draw_picks(pool, picks);
    return picks;
}

TEST(Draw, SeedZeroThreeOfTenGivesTheKnownPicks) {
    auto picks = draw(0, 10, 3);
    EXPECT_EQ(picks, (std::vector<std::int32_t>{7, 10, 1}));
    order_picks(picks);
    EXPECT_EQ(picks, (std::vector<std::int32_t>{1, 7, 10}));
}

TEST(Draw, PickingEveryBurgerTakesEachOnce) {
    for (const std::int32_t total : {1, 2, 5, 100}) {
        auto picks = draw(99, total, total);
        order_picks(picks);
        std::vector<std::int32_t> every(total);
        std::iota(every.begin(), every.end(), 1);
        EXPECT_EQ(picks, every) << total;
    }
}

TEST(Draw, OnePickIsTheFirstIndexPlusOne) {
    for (const std::uint32_t seconds : {0u, 5u, 0xFFFFFFFFu}) {
        seed_random(seconds);
        const std::int32_t expected = draw_index(1000) + 1;
        EXPECT_EQ(draw(seconds, 1000, 1), std::vector<std::int32_t>{expected});
    }
}

TEST(Draw, PicksAreDistinctAndWithinTheTotal) {
    auto picks = draw(1766000000, 500, 200);
    order_picks(picks);
    EXPECT_TRUE(std::adjacent_find(picks.begin(), picks.end()) == picks.end());
    EXPECT_GE(picks.front(), 1);
    EXPECT_LE(picks.back(), 500);
}

TEST(Order, SortsAscending) {
    const std::vector<std::vector<std::int32_t>> cases = {
        {3, 1, 2}, {9, 7, 5, 3, 1}, {42}, {}, {2, 1}, {1, 2, 3, 4}};
    for (auto picks : cases) {
        auto expected = picks;
        std::sort(expected.begin(), expected.end());
        order_picks(picks);
        EXPECT_EQ(picks, expected);
    }
}

}  // namespace
