// SPDX-License-Identifier: MIT
#include "draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "plain_draw.h"
#include "random/random_source.h"

namespace {

using DrawFunction = bool (*)(std::int32_t, std::int32_t, TakeBurgers, void*);

struct Form {
    const char* name;
    DrawFunction draw;
};

const Form forms[] = {
    {"halving", draw_by_halving},
    {"bitmap", draw_on_bitmap},
    {"leftovers", draw_leftovers},
    {"the chosen form", draw_picks},
};

void append(std::span<const std::int32_t> burgers, void* taker) {
    auto& all = *static_cast<std::vector<std::int32_t>*>(taker);
    all.insert(all.end(), burgers.begin(), burgers.end());
}

// Every burger the draw hands over, in the order it hands them over.
std::vector<std::int32_t> drawn(DrawFunction draw, std::uint32_t seconds,
                                std::int32_t pick_count, std::int32_t burger_total) {
    seed_random(seconds);
    std::vector<std::int32_t> burgers;
    EXPECT_TRUE(draw(pick_count, burger_total, append, &burgers));
    return burgers;
}

std::vector<std::int32_t> ascending(std::vector<std::int32_t> burgers) {
    std::sort(burgers.begin(), burgers.end());
    return burgers;
}

TEST(Draw, SeedZeroThreeOfTenGivesTheKnownBurgers) {
    for (const Form& form : forms) {
        EXPECT_EQ(drawn(form.draw, 0, 3, 10), (std::vector<std::int32_t>{1, 7, 10}))
            << form.name;
    }
}

// Every form serves every valid pair of counts, so each is held to the
// shifting pool across totals and picks that reach its paths: one batch
// and several, many draws in one block of the bitmap or one gap of the
// leftovers, left-over burgers moved one by one and by batches, totals on
// both sides of a word and a block, handing over in more than one block.
TEST(Draw, EveryFormMatchesTheShiftingPool) {
    std::uint32_t seconds = 1;
    for (const std::int32_t burger_total :
         {1, 2, 3, 10, 31, 64, 65, 100, 511, 512, 513, 1000, 4097, 20000}) {
        for (const std::int32_t pick_count :
             {1, 2, 3, 31, 32, 33, 65, burger_total / 3, burger_total / 2,
              burger_total / 2 + 1, burger_total - 300, burger_total - 193,
              burger_total - 192, burger_total - 65, burger_total - 33,
              burger_total - 32, burger_total - 2, burger_total - 1, burger_total}) {
            if (pick_count < 1 || pick_count > burger_total) continue;
            seconds = seconds * 2654435761u + 17u;
            const auto expected =
                ascending(shifting_pool_draw(seconds, burger_total, pick_count));
            for (const Form& form : forms) {
                ASSERT_EQ(drawn(form.draw, seconds, pick_count, burger_total), expected)
                    << form.name << ": seed " << seconds << ", " << pick_count
                    << " of " << burger_total;
            }
        }
    }
}

// Past the shifting pool's reach: 300000 burgers against the ranked tree,
// where the bitmap and the leftovers work in many batches.
TEST(Draw, LargeDrawsMatchTheRankedTree) {
    constexpr std::int32_t total = 300000;
    for (const std::int32_t pick_count : {20000, total / 2, total - 5000}) {
        const std::uint32_t seconds = 1797595200u + static_cast<std::uint32_t>(pick_count);
        const auto expected = ascending(ranked_tree_draw(seconds, total, pick_count));
        for (const Form& form : forms) {
            EXPECT_EQ(drawn(form.draw, seconds, pick_count, total), expected)
                << form.name << ": " << pick_count << " of " << total;
        }
    }
}

// Most of a large total picked: every burger but the few left over, which
// the plain oracle finds by putting the draws back one by one.
TEST(Draw, LargeDenseDrawsLeaveOverWhatTheOracleFinds) {
    struct Case {
        std::int32_t burger_total;
        std::int32_t leftover_count;
    };
    for (const Case c : {Case{10000000, 1}, Case{2000000, 150}, Case{500000, 1000}}) {
        const std::int32_t pick_count = c.burger_total - c.leftover_count;
        const std::uint32_t seconds = 4000000000u + static_cast<std::uint32_t>(c.leftover_count);
        const auto left_over = left_over_burgers(seconds, c.burger_total, pick_count);
        std::vector<std::int32_t> expected;
        auto next_left_over = left_over.begin();
        for (std::int32_t burger = 1; burger <= c.burger_total; ++burger) {
            if (next_left_over != left_over.end() && *next_left_over == burger) {
                ++next_left_over;
            } else {
                expected.push_back(burger);
            }
        }
        for (const DrawFunction draw : {draw_leftovers, draw_picks}) {
            EXPECT_EQ(drawn(draw, seconds, pick_count, c.burger_total), expected)
                << pick_count << " of " << c.burger_total;
        }
    }
}

TEST(Draw, LargestTotalMatchesTheWalkingDraw) {
    for (const std::uint32_t seconds : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        for (const std::int32_t pick_count : {1, 3, 2000}) {
            EXPECT_EQ(drawn(draw_picks, seconds, pick_count, 2147483647),
                      ascending(walking_draw(seconds, 2147483647, pick_count)))
                << seconds << " " << pick_count;
        }
    }
    // The bitmap at its largest: every word and block of 2^31 - 1 burgers.
    EXPECT_EQ(drawn(draw_on_bitmap, 7, 2000, 2147483647),
              ascending(walking_draw(7, 2147483647, 2000)));
}

// Checks burgers as they are handed over, for draws too large to keep:
// whether they ascend, how many came and the last of them.
struct StreamCheck {
    std::int64_t count = 0;
    std::int32_t last = 0;
    bool ascending = true;
};

// Reads every one of 2^31 burgers: kept out of the sanitizers' reach,
// where its own loads would cost more than the draw it checks, and the
// draw is what is under test.
#if defined(__clang__)
__attribute__((no_sanitize("address", "undefined", "coverage")))
#endif
void check_stream(std::span<const std::int32_t> burgers, void* taker) {
    auto& check = *static_cast<StreamCheck*>(taker);
    // Plain pointers: the span's own operations, instrumented, would not
    // be inlined here.
    const std::int32_t* const burger = burgers.data();
    const std::size_t count = burgers.size();
    if (count == 0) return;
    bool ascending = burger[0] > check.last;
    for (std::size_t i = 1; i < count; ++i) ascending &= burger[i] > burger[i - 1];
    check.ascending = check.ascending && ascending;
    check.count += static_cast<std::int64_t>(count);
    check.last = burger[count - 1];
}

// Nearly every burger of the largest total: the draw counts its burgers
// up to the last one, 2147483647, and past it.
TEST(Draw, LargestTotalNearlyAllPickedHandsOverEveryBurgerOnce) {
#if defined(BURGER_DRAW_UNDER_EMULATOR)
    GTEST_SKIP() << "2^31 burgers take minutes under an emulator; this runs natively "
                    "(amd64, i386, and under the sanitizers)";
#endif
    constexpr std::int32_t total = 2147483647;
    for (const std::int32_t leftover_count : {0, 1}) {
        seed_random(1797595200u);
        StreamCheck check;
        ASSERT_TRUE(draw_picks(total - leftover_count, total, check_stream, &check));
        EXPECT_TRUE(check.ascending) << leftover_count;
        EXPECT_EQ(check.count, total - leftover_count);
        // Ascending from 1, the last burger says how many were passed over.
        EXPECT_GE(check.last, total - leftover_count);
    }
}

TEST(Draw, TheRuleChoosesOnEachSideOfItsBoundaries) {
    struct Case {
        std::int32_t pick_count;
        std::int32_t burger_total;
        DrawForm form;
    };
    const Case cases[] = {
        {1, 1, DrawForm::leftovers},
        {3, 10, DrawForm::halving},
        // Half the burgers picked, and one more.
        {500, 1000, DrawForm::halving},
        {501, 1000, DrawForm::bitmap},
        // A thirty-second of the burgers left over, and one more.
        {3100, 3200, DrawForm::leftovers},
        {3099, 3200, DrawForm::bitmap},
        {2147483647, 2147483647, DrawForm::leftovers},
        // An eighth of the burgers picked, past 2^23 picks, and one more;
        // 2^23 picks past an eighth, and one more.
        {12500000, 100000000, DrawForm::halving},
        {12500001, 100000000, DrawForm::bitmap},
        {8388608, 20000000, DrawForm::halving},
        {8388609, 20000000, DrawForm::bitmap},
        // The halving's room at 2^29 bytes, and past it.
        {89478485, 2147483647, DrawForm::halving},
        {89478486, 2147483647, DrawForm::bitmap},
        {1073741823, 2147483647, DrawForm::bitmap},
        {1073741824, 2147483647, DrawForm::bitmap},
        {2080374784, 2147483647, DrawForm::leftovers},
        {2080374783, 2147483647, DrawForm::bitmap},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_draw_form(c.pick_count, c.burger_total), c.form)
            << c.pick_count << " of " << c.burger_total;
    }
}

TEST(Draw, PickingEveryBurgerListsThemAll) {
    for (const std::int32_t total : {1, 2, 5, 4096, 4097, 100000}) {
        std::vector<std::int32_t> every(static_cast<std::size_t>(total));
        std::iota(every.begin(), every.end(), 1);
        for (const Form& form : forms) {
            EXPECT_EQ(drawn(form.draw, 99, total, total), every) << form.name << " " << total;
        }
    }
}

}  // namespace
