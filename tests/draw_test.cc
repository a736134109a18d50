// SPDX-License-Identifier: MIT
// Every form of the draw, and the one the rule chooses, on each path,
// against the plain draws of tests/plain_draw.h; and the rule against the
// memory bound.
#include "draw/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "draw/forms.h"
#include "draw/tuning.h"
#include "each_path.h"
#include "plain_draw.h"
#include "random/random_source.h"

namespace {

// A form of the draw, or none for the one the rule chooses.
struct Form {
    std::string name;
    std::optional<DrawForm> form;
};

std::vector<Form> forms_and_rule() {
    std::vector<Form> forms;
    for (const FormEntry& entry : draw_forms) forms.push_back({entry.name, entry.form});
    forms.push_back({"chosen", std::nullopt});
    return forms;
}

void append(std::span<const std::int32_t> burgers, void* taker) {
    auto& all = *static_cast<std::vector<std::int32_t>*>(taker);
    all.insert(all.end(), burgers.begin(), burgers.end());
}

std::vector<std::int32_t> ascending(std::vector<std::int32_t> burgers) {
    std::sort(burgers.begin(), burgers.end());
    return burgers;
}

std::string shape(std::uint32_t seconds, std::int64_t pick_count, std::int64_t burger_total) {
    return "seed " + std::to_string(seconds) + ", " + std::to_string(pick_count) + " of " +
           std::to_string(burger_total);
}

// Whether two listings are the same; where not, how many each has and the
// first burger where they part, rather than both whole.
testing::AssertionResult same_burgers(const std::vector<std::int32_t>& drawn,
                                      const std::vector<std::int32_t>& expected) {
    if (drawn == expected) return testing::AssertionSuccess();
    const auto parted = std::mismatch(drawn.begin(), drawn.end(), expected.begin(), expected.end());
    const auto at = parted.first - drawn.begin();
    auto failure = testing::AssertionFailure()
                   << drawn.size() << " burgers drawn, " << expected.size() << " expected; ";
    if (parted.first == drawn.end()) return failure << "the drawn end after " << at;
    if (parted.second == expected.end()) return failure << "the expected end after " << at;
    return failure << "burger " << at << " is " << *parted.first << ", expected "
                   << *parted.second;
}

// Whether `form` serves the counts in memory a test may take: a form the
// rule would not choose for them may need gigabytes (the leftovers for a
// few picks of a large total), though it gives the same burgers.
bool fits(const Form& form, std::int32_t pick_count, std::int32_t burger_total) {
    constexpr std::uint64_t ceiling = std::uint64_t{600} << 20;
    return !form.form ||
           form_entry(*form.form).room_bytes(pick_count, burger_total) <= ceiling;
}

// Every burger `form` hands over, in the order it hands them over.
std::vector<std::int32_t> drawn(const Form& form, std::uint32_t seconds,
                                std::int32_t pick_count, std::int32_t burger_total) {
    seed_random(seconds);
    std::vector<std::int32_t> burgers;
    EXPECT_TRUE(form.form
                    ? form_entry(*form.form).draw(pick_count, burger_total, append, &burgers)
                    : draw_picks(pick_count, burger_total, append, &burgers));
    return burgers;
}

class Draw : public EachPath {};
INSTANTIATE_ON_EACH_PATH(Draw);

// FNV-1a of the listing's numbers, each in decimal and a line end.
std::uint64_t digest(const std::vector<std::int32_t>& burgers) {
    std::uint64_t hash = 14695981039346656037u;
    for (const std::int32_t burger : burgers) {
        for (const char c : std::to_string(burger) + "\n") {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        }
    }
    return hash;
}

// The frozen definition (doc/frozen.md), held to the burgers it gave when
// it was frozen, found by the plain draws of tests/plain_draw.h. A change
// to the seeding, the step, the bounded index or the k-th free burger,
// in any form, changes some of these.
TEST_P(Draw, GivesTheFrozenBurgers) {
    struct Golden {
        std::uint32_t seconds;
        std::int32_t pick_count;
        std::int32_t burger_total;
        std::vector<std::int32_t> burgers;  // or, for many, only their digest
        std::uint64_t digest;
    };
    const Golden cases[] = {
        // The definition's own example: the clock at the epoch, seed 0.
        {0, 3, 10, {1, 7, 10}, 0xd0c9a0d65ca760cc},
        // The README's and the manual pages' example: 2026-12-18 12:00:00 UTC.
        {1797595200, 3, 10, {1, 9, 10}, 0x9c78787c08b6bc6e},
        {0, 1, 2147483647, {347}, 0x8557660255a27d5f},
        {4294967295, 3, 2147483647, {737319812, 1408188581, 1903449243}, 0x573599413c795e97},
        {2147483648, 4999, 5000, {}, 0xb930e77ab3daf285},
        {7, 1000, 5000, {}, 0x705e26c31bf6ac8c},
        {4294967295, 2000, 2147483647, {}, 0xdb816174e72613e2},
        {1797595200, 100000, 300000, {}, 0x3c103902cb4d4690},
        {2147483647, 150001, 300000, {}, 0xb8838fced62e2ea4},
        {2222121600, 299990, 300000, {}, 0xe56c39891da519c2},
    };
    for (const Form& form : forms_and_rule()) {
        SCOPED_TRACE(form.name);
        for (const Golden& c : cases) {
            if (!fits(form, c.pick_count, c.burger_total)) continue;
            SCOPED_TRACE(shape(c.seconds, c.pick_count, c.burger_total));
            const auto burgers = drawn(form, c.seconds, c.pick_count, c.burger_total);
            if (!c.burgers.empty()) {
                EXPECT_EQ(burgers, c.burgers);
            }
            EXPECT_EQ(burgers.size(), static_cast<std::size_t>(c.pick_count));
            EXPECT_EQ(digest(burgers), c.digest);
        }
    }
}

// Every form serves every valid pair of counts, so each is held to the
// shifting pool across totals and picks that reach its paths: one batch
// and several, many draws in one word of the bitmap or one gap of the
// leftovers, totals on both sides of a word and a node, handing over in
// more than one block; and the boundaries of the rule and of the
// leftovers' ways of putting draws back, on both sides.
TEST_P(Draw, MatchesTheShiftingPool) {
    using namespace tuning;
    std::uint32_t seconds = 1;
    for (const Form& form : forms_and_rule()) {
        SCOPED_TRACE(form.name);
        for (const std::int32_t burger_total :
             {1, 2, 3, 10, 31, 64, 65, 100, 511, 512, 513, 1000, 4097, 20000}) {
            const auto few_left = static_cast<std::int32_t>(few_left_over);
            const std::int32_t sparse_most = burger_total / sparse_share;
            const std::int32_t leftovers_most = burger_total / leftovers_share;
            for (const std::int32_t pick_count :
                 {1, 2, 3, 31, 32, 33, 65, sparse_most, sparse_most + 1, burger_total / 2,
                  burger_total / 2 + 1, burger_total - leftovers_most - 1,
                  burger_total - leftovers_most, burger_total - few_left - 1,
                  burger_total - few_left, burger_total - 65, burger_total - 33,
                  burger_total - 32, burger_total - 2, burger_total - 1, burger_total}) {
                if (pick_count < 1 || pick_count > burger_total) continue;
                seconds = seconds * 2654435761u + 17u;
                SCOPED_TRACE(shape(seconds, pick_count, burger_total));
                ASSERT_TRUE(
                    same_burgers(drawn(form, seconds, pick_count, burger_total),
                                 ascending(shifting_pool_draw(seconds, burger_total, pick_count))));
            }
        }
    }
}

// Past the shifting pool's reach: against the ranked tree, where the bitmap
// and the leftovers work in many batches, and a batch of the bitmap ends
// in the middle of a node. The bitmap's root has 10, 6 and 13 children of
// a node of words each at 300000, 180000 and 400000 burgers, so its cuts
// compare three, two and four vectors of parts. At 40000 and 65536 it has
// two, whose draws are cut as they are drawn, and so many of 40000 drawn
// that some draw lands on the first burger of the upper child; at 600000
// too, whose two have sixteen and three children, cut in four vectors and
// in one, and whose batches are drawn in several chunks. 32768 and 65536
// burgers fill their nodes to the last word. 18000 of 300000 picks a
// little under one burger in sixteen, which the bitmap hands over from
// each word's lowest bits.
TEST_P(Draw, LargeDrawsMatchTheRankedTree) {
    struct Case {
        std::uint32_t seconds;
        std::int32_t pick_count;
        std::int32_t burger_total;
    };
    const Case cases[] = {
        {1797595220, 20000, 300000}, {1797595250, 150000, 300000}, {1797595280, 295000, 300000},
        {1797595310, 100000, 180000}, {0, 200001, 400000},          {1797595340, 20000, 40000},
        {1797595345, 39000, 40000},   {1797595350, 30000, 65536},   {1797595355, 20000, 32768},
        {1797595400, 30000, 600000},  {1797595370, 18000, 300000},
    };
    for (const Form& form : forms_and_rule()) {
        SCOPED_TRACE(form.name);
        for (const Case c : cases) {
            SCOPED_TRACE(shape(c.seconds, c.pick_count, c.burger_total));
            EXPECT_TRUE(same_burgers(
                drawn(form, c.seconds, c.pick_count, c.burger_total),
                ascending(ranked_tree_draw(c.seconds, c.burger_total, c.pick_count))));
        }
    }
}

// Past the reach of the ranked tree: the leftovers, in their tree up to
// the plain path's reach and by batches past it, against the bitmap,
// which the ranked tree holds to above. AVX2's tree reaches too far for
// a test to pass it, past 500 MiB of batches; its batches are the plain
// path's but for the placing and the generator's lanes, which their own
// tests hold on each path.
TEST_P(Draw, LeftoversPastTheTreeMatchTheBitmap) {
    struct Case {
        std::uint32_t seconds;
        std::int32_t pick_count;
        std::int32_t burger_total;
    };
    const auto plain_reach = static_cast<std::int32_t>(tuning::most_left_over_in_plain_tree);
    const Case cases[] = {
        {1797595410, 4 * plain_reach - plain_reach, 4 * plain_reach},
        {1797595420, 4 * plain_reach - plain_reach - 1, 4 * plain_reach},
        {1797595430, plain_reach - 1, 2 * plain_reach},
    };
    const Form leftovers{"leftovers", DrawForm::leftovers};
    const Form bitmap{"bitmap", DrawForm::bitmap};
    for (const Case c : cases) {
        SCOPED_TRACE(shape(c.seconds, c.pick_count, c.burger_total));
        EXPECT_TRUE(same_burgers(drawn(leftovers, c.seconds, c.pick_count, c.burger_total),
                                 drawn(bitmap, c.seconds, c.pick_count, c.burger_total)));
    }
}

TEST_P(Draw, PickingEveryBurgerListsThemAll) {
    for (const Form& form : forms_and_rule()) {
        SCOPED_TRACE(form.name);
        for (const std::int32_t total : {1, 2, 5, 4096, 4097, 100000}) {
            SCOPED_TRACE(total);
            std::vector<std::int32_t> every(static_cast<std::size_t>(total));
            std::iota(every.begin(), every.end(), 1);
            EXPECT_TRUE(same_burgers(drawn(form, 99, total, total), every));
        }
    }
}

// The largest total, against the walking draw, which holds only the picks:
// every word and node of 2^31 - 1 burgers in the bitmap. The leftovers
// cannot take part: a few picks of 2^31 - 1 leave over 2^31 burgers, 8 GiB
// of gaps.
TEST_P(Draw, LargestTotalMatchesTheWalkingDraw) {
    for (const Form& form : forms_and_rule()) {
        if (!fits(form, 1, 2147483647)) continue;
        SCOPED_TRACE(form.name);
        for (const std::uint32_t seconds : {0u, 0x80000000u, 0xFFFFFFFFu}) {
            for (const std::int32_t pick_count : {1, 3, 2000}) {
                SCOPED_TRACE(shape(seconds, pick_count, 2147483647));
                EXPECT_EQ(drawn(form, seconds, pick_count, 2147483647),
                          ascending(walking_draw(seconds, 2147483647, pick_count)));
            }
        }
    }
}

// Most of a large total picked, in the leftovers and the form the rule
// chooses: every burger but the few left over, which the plain oracle
// finds by putting the draws back one by one. 16777299 of 16777300 skips
// the generator past 2^24 steps.
TEST_P(Draw, LargeDenseDrawsLeaveOverWhatTheOracleFinds) {
    struct Case {
        std::int32_t burger_total;
        std::int32_t leftover_count;
    };
    for (const Case c : {Case{10000000, 1}, Case{16777300, 1}, Case{2000000, 150},
                         Case{500000, 1000}}) {
        const std::int32_t pick_count = c.burger_total - c.leftover_count;
        const std::uint32_t seconds = 4000000000u + static_cast<std::uint32_t>(c.leftover_count);
        SCOPED_TRACE(shape(seconds, pick_count, c.burger_total));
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
        for (const Form& form : {Form{"leftovers", DrawForm::leftovers}, Form{"chosen", {}}}) {
            SCOPED_TRACE(form.name);
            EXPECT_TRUE(same_burgers(drawn(form, seconds, pick_count, c.burger_total), expected));
        }
    }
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
// up to the last one, 2147483647, and past it. No path places a draw here.
TEST(DrawOnAnyPath, LargestTotalNearlyAllPickedHandsOverEveryBurgerOnce) {
#if defined(BURGER_DRAW_UNDER_EMULATOR)
    GTEST_SKIP() << "2^31 burgers take minutes under an emulator; this runs natively "
                    "(amd64, i386, and under the sanitizers)";
#endif
    constexpr std::int32_t total = 2147483647;
    for (const std::int32_t leftover_count : {0, 1}) {
        SCOPED_TRACE(leftover_count);
        seed_random(1797595200u);
        StreamCheck check;
        ASSERT_TRUE(draw_picks(total - leftover_count, total, check_stream, &check));
        EXPECT_TRUE(check.ascending);
        EXPECT_EQ(check.count, total - leftover_count);
        // Ascending from 1, the last burger says how many were passed over.
        EXPECT_GE(check.last, total - leftover_count);
    }
}

// The most picks the sparse form's room limit lets it take.
std::int32_t sparse_room_most() {
    auto most = static_cast<std::int32_t>(sparse_room_limit / 10);
    while (sparse_room_bytes(most, 2147483647) > sparse_room_limit) --most;
    return most;
}

// The rule keeps every shape within the memory bound of draw_picks(): at
// most 4 MiB and 16 bytes for each pick or burger left over, whichever are
// fewer, and never above 600 MiB. Its other boundaries tune speed, so a
// grid of shapes holds them to the bound rather than to their places.
TEST(Rule, KeepsEveryShapeWithinTheMemoryBound) {
    constexpr std::int64_t mebibyte = std::int64_t{1} << 20;
    const std::int32_t totals[] = {1, 2, 10, 100, 1000, 4096, 10000, 100000, 1000000,
                                   4194304, 10000000, 16000000, 100000000, 67108864,
                                   1000000000, 2147483647};
    const auto few_left = static_cast<std::int64_t>(tuning::few_left_over);
    for (const std::int32_t total : totals) {
        std::vector<std::int64_t> picks = {1, 2, 3, 4096, std::int64_t{1} << 23,
                                           (std::int64_t{1} << 23) + 1, sparse_room_most(),
                                           sparse_room_most() + 1};
        for (std::int64_t share = 1; share <= 64; ++share) {
            for (const std::int64_t near : {-1, 0, 1}) {
                picks.push_back(total * share / 64 + near);
                picks.push_back(total - total * share / 64 + near);
            }
        }
        for (const std::int64_t left : {std::int64_t{0}, std::int64_t{1}, few_left, few_left + 1,
                                        std::int64_t{1} << 20}) {
            picks.push_back(total - left);
        }
        for (const std::int64_t pick_count : picks) {
            if (pick_count < 1 || pick_count > total) continue;
            const auto pick = static_cast<std::int32_t>(pick_count);
            const std::int64_t fewer = std::min<std::int64_t>(pick, total - pick);
            const std::int64_t bound = std::min(4 * mebibyte + 16 * fewer, 600 * mebibyte);
            const FormEntry& form = form_entry(choose_draw_form(pick, total));
            EXPECT_LE(static_cast<std::int64_t>(form.room_bytes(pick, total)), bound)
                << pick << " of " << total << " in form " << form.name;
        }
    }
}

// With more than leftovers_ahead_of_bitmap left over, the bitmap serves
// the most picks wherever its room keeps within the bound, and the
// leftovers where it does not: on both sides of that count, and of the
// bitmap's fit at two totals; up to it, the leftovers, though the bitmap
// would fit.
TEST(Rule, PastMillionsLeftOverTheBitmapServesWhereItsRoomFits) {
    struct Case {
        std::int32_t left_over;
        std::int32_t burger_total;
        DrawForm form;
    };
    const std::int32_t ahead = tuning::leftovers_ahead_of_bitmap;
    const Case cases[] = {
        {ahead, 2147483647, DrawForm::leftovers},
        {ahead + 1, 2147483647, DrawForm::leftovers},
        {std::int32_t{1} << 25, 2147483647, DrawForm::bitmap},
        {2147483647 / tuning::leftovers_share, 2147483647, DrawForm::bitmap},
        {3000000, 100000000, DrawForm::leftovers},
        {16000000, 1000000000, DrawForm::leftovers},
        {20000000, 1000000000, DrawForm::bitmap},
    };
    for (const Case c : cases) {
        const std::int32_t pick_count = c.burger_total - c.left_over;
        SCOPED_TRACE(std::to_string(pick_count) + " of " + std::to_string(c.burger_total));
        EXPECT_EQ(choose_draw_form(pick_count, c.burger_total), c.form);
    }
}

// The sparse form's room limit guards the ceiling: the last count it serves
// at any share of the burgers, and the first it leaves to the bitmap.
TEST(Rule, TheSparseFormGivesWayAtItsRoomLimit) {
    constexpr std::int32_t total = 2147483647;
    const std::int32_t most = sparse_room_most();
    ASSERT_LE(most, total / tuning::sparse_share);
    EXPECT_EQ(choose_draw_form(most, total), DrawForm::sparse);
    EXPECT_EQ(choose_draw_form(most + 1, total), DrawForm::bitmap);
}

}  // namespace
