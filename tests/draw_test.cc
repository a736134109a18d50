#include "draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "plain_draw.h"
#include "random/random_source.h"

namespace {

std::vector<std::int32_t> draw(std::uint32_t seconds, std::int32_t burger_total,
                               std::int32_t pick_count) {
    seed_random(seconds);
    std::vector<std::uint64_t> pool(pool_entries(pick_count));
    std::vector<std::int32_t> picks(pick_count);
    draw_picks(pool, burger_total, picks);
    return picks;
}

TEST(Draw, SeedZeroThreeOfTenGivesTheKnownPicks) {
    auto picks = draw(0, 10, 3);
    EXPECT_EQ(picks, (std::vector<std::int32_t>{7, 10, 1}));
    order_picks(picks);
    EXPECT_EQ(picks, (std::vector<std::int32_t>{1, 7, 10}));
}

TEST(Draw, MatchesTheShiftingPool) {
    struct Case {
        std::uint32_t seconds;
        std::int32_t burger_total;
        std::int32_t pick_count;
    };
    const Case cases[] = {
        {0, 1, 1},          {0, 10, 10},          {7, 1000, 1},
        {0x80000000u, 5000, 5000}, {0xFFFFFFFFu, 4096, 17},
        {0, 3000, 2999},    {1766000000, 65, 33}, {12345, 100000, 4000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draw(c.seconds, c.burger_total, c.pick_count),
                  shifting_pool_draw(c.seconds, c.burger_total, c.pick_count))
            << c.seconds << " " << c.burger_total << " " << c.pick_count;
    }
}

TEST(Draw, MatchesTheShiftingPoolOverManySeedsAndCounts) {
    std::uint32_t seconds = 1;
    for (std::int32_t burger_total = 1; burger_total <= 3000;
         burger_total = burger_total * 3 / 2 + 1) {
        for (const std::int32_t pick_count :
             {1, 2, burger_total / 3, burger_total / 2 + 1, burger_total - 1,
              burger_total}) {
            if (pick_count < 1 || pick_count > burger_total) continue;
            seconds = seconds * 2654435761u + 17u;
            ASSERT_EQ(draw(seconds, burger_total, pick_count),
                      shifting_pool_draw(seconds, burger_total, pick_count))
                << seconds << " " << burger_total << " " << pick_count;
        }
    }
}

TEST(Draw, LargestTotalMatchesTheWalkingDraw) {
    for (const std::uint32_t seconds : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        for (const std::int32_t pick_count : {1, 3, 2000}) {
            EXPECT_EQ(draw(seconds, 2147483647, pick_count),
                      walking_draw(seconds, 2147483647, pick_count))
                << seconds << " " << pick_count;
        }
    }
}

TEST(Draw, OnePickIsTheFirstIndexPlusOne) {
    EXPECT_EQ(draw(0, 2147483647, 1), std::vector<std::int32_t>{347});
}

TEST(Draw, PickingEveryBurgerTakesEachOnce) {
    for (const std::int32_t total : {1, 2, 5, 100, 50000}) {
        auto picks = draw(99, total, total);
        order_picks(picks);
        std::vector<std::int32_t> every(total);
        std::iota(every.begin(), every.end(), 1);
        EXPECT_EQ(picks, every) << total;
    }
}

TEST(Order, SortsAscending) {
    std::vector<std::vector<std::int32_t>> cases = {
        {3, 1, 2}, {9, 7, 5, 3, 1}, {42}, {}, {2, 1}, {1, 2, 3, 4},
        {INT32_MAX, -1, 0, INT32_MIN, 5}};
    // Long enough for the radix sort: descending, and mixed signs.
    std::vector<std::int32_t> descending(5000);
    std::iota(descending.rbegin(), descending.rend(), 1);
    cases.push_back(descending);
    std::vector<std::int32_t> mixed(3001);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        mixed[i] = static_cast<std::int32_t>(i * 2654435761u);
    }
    cases.push_back(mixed);
    for (auto picks : cases) {
        auto expected = picks;
        std::sort(expected.begin(), expected.end());
        order_picks(picks);
        EXPECT_EQ(picks, expected);
    }
}

}  // namespace
