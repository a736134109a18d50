// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text.h"
#include "same_text.h"

namespace {

// The listing's bytes for `burgers`, written as they are handed over.
std::string listed(const std::vector<std::vector<std::int32_t>>& blocks) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&bytes, &size);
    Listing& listing = start_listing(out);
    for (const auto& block : blocks) list_burgers(block, &listing);
    finish_listing(listing);
    std::fclose(out);
    std::string text(bytes, size);
    std::free(bytes);
    return text;
}

std::string expected_listing(const std::vector<std::vector<std::int32_t>>& blocks) {
    std::vector<std::int32_t> burgers;
    for (const auto& block : blocks) burgers.insert(burgers.end(), block.begin(), block.end());
    return listing_text(burgers);
}

// The blocks, for a failure to name them: how many burgers each holds, from
// which to which.
std::string described(const std::vector<std::vector<std::int32_t>>& blocks) {
    std::string text = "blocks of";
    for (const auto& block : blocks) {
        if (block.empty()) {
            text += " none,";
            continue;
        }
        // Appended, not added up: GCC 12 warns wrongly of an overlap in the
        // sum (its bug 105329).
        text += ' ';
        text += std::to_string(block.size());
        text += " from ";
        text += std::to_string(block.front());
        text += " to ";
        text += std::to_string(block.back());
        text += ',';
    }
    text.pop_back();
    return text;
}

std::vector<std::int32_t> run(std::int32_t first, std::int32_t last, std::int32_t step = 1) {
    std::vector<std::int32_t> burgers;
    for (std::int64_t burger = first; burger <= last; burger += step) {
        burgers.push_back(static_cast<std::int32_t>(burger));
    }
    return burgers;
}

// From `first` on, each burger above the last by the next of `gaps`.
std::vector<std::int32_t> apart_by(std::int32_t first, const std::vector<std::int32_t>& gaps) {
    std::vector<std::int32_t> burgers = {first};
    for (const std::int32_t gap : gaps) burgers.push_back(burgers.back() + gap);
    return burgers;
}

// Every gap of up to four digits, once each.
std::vector<std::int32_t> every_short_gap() {
    std::vector<std::int32_t> gaps;
    for (std::int32_t gap = 1; gap <= 9999; ++gap) gaps.push_back(gap);
    return gaps;
}

// Each of `gaps` followed by `ones` gaps of one: burgers near enough on
// average to be stepped on the way for gaps of up to four digits, which
// makes the longer ones afresh.
std::vector<std::int32_t> among_ones(const std::vector<std::int32_t>& gaps, int ones) {
    std::vector<std::int32_t> spread;
    for (const std::int32_t gap : gaps) {
        spread.push_back(gap);
        spread.insert(spread.end(), ones, 1);
    }
    return spread;
}

// Burgers each ending in 99999, and each followed by one above it by a gap
// of up to five digits, every gap once: every carry that a gap makes.
std::vector<std::int32_t> every_short_gap_after_nines() {
    std::vector<std::int32_t> burgers;
    for (std::int32_t gap = 1; gap <= 10001; ++gap) {
        burgers.push_back(gap * 100000 - 1);
        burgers.push_back(gap * 100000 - 1 + gap);
    }
    return burgers;
}

// Runs of consecutive burgers, each but the last followed by a gap of
// `gaps`, starting from `first`: mostly ones, with a few longer gaps.
std::vector<std::int32_t> mostly_consecutive(std::int32_t first, const std::vector<std::int32_t>& gaps) {
    std::vector<std::int32_t> burgers;
    std::int32_t burger = first;
    for (const std::int32_t gap : gaps) {
        for (int i = 0; i < 30; ++i) burgers.push_back(burger++);
        burger += gap - 1;
    }
    burgers.push_back(burger);
    return burgers;
}

// Gaps of five to eight digits: every high four from 1 to 99, and some
// larger, each with other low four, and the longest of eight digits.
std::vector<std::int32_t> long_gaps() {
    std::vector<std::int32_t> gaps;
    for (std::int32_t high = 1; high <= 99; ++high) gaps.push_back(high * 10000 + high * 7919 % 10000);
    for (const std::int32_t high : {1000, 4321, 9998}) gaps.push_back(high * 10000 + 9999);
    gaps.push_back(99999999);
    return gaps;
}

// Each burger's digits are stepped from the last one's by the gap between
// them: in runs of one apart, across every carry and into a longer number,
// after a jump, and from one block of burgers to the next; by every gap of
// up to four digits, with carries through a run of nines, past the lowest
// eight digits and into a longer number; by gaps of up to eight digits
// and longer. The same where the burgers are near enough on average for
// gaps of five digits or more to be rare. Numbers of every length, the
// one-digit ones among them, the shortest first in the listing.
TEST(Listing, StepsEachBurgerByItsGap) {
    const std::vector<std::vector<std::int32_t>> cases[] = {
        {run(1, 25)},
        {run(7, 12), run(13, 13), {15}, run(98, 101)},
        {{3}, run(999, 1001), run(199999, 200001), {5000000}},
        {run(999999990, 1000000010), run(2147483640, 2147483647)},
        {{1, 3, 5, 9, 10, 19, 20, 99, 100}},
        {run(1, 300, 3), run(307, 1000, 7), run(1009, 1100, 9), run(1110, 2000, 10)},
        {run(999999990, 1000000050, 7), run(2147483600, 2147483647, 9)},
        {run(1, 9), run(100, 100000, 997), run(99805, 100003), run(100010, 100500, 30), {100495}},
        {apart_by(950000, every_short_gap()), apart_by(999999000, every_short_gap())},
        {apart_by(950000, among_ones(every_short_gap(), 9))},
        {{999998000}, apart_by(999999000, among_ones(every_short_gap(), 9))},
        {{99999000}, apart_by(99999990, among_ones({21, 9979, 9998, 9999, 10000, 10001, 123456}, 199))},
        {every_short_gap_after_nines()},
        {apart_by(1999990, {21, 9, 89}), apart_by(199999990, {21, 9979, 10000, 10001, 99999999})},
        {{95, 102, 996, 1003, 99999995, 100000001, 100000010}},
        {{7, 20000, 30000, 2147483600, 2147483647}},
        {apart_by(3, long_gaps()), apart_by(1099999999, {99999999, 100000000, 100000001})},
        {{2, 9, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000}},
        {run(1000, 1010), run(1020, 1200, 10), run(1201, 1300)},
        {mostly_consecutive(99800, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         mostly_consecutive(999999700, {9, 8, 7, 6, 5, 4, 3, 2, 12})},
        {{}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i + 1) + ", " + described(cases[i]));
        EXPECT_TRUE(same_text(listed(cases[i]), expected_listing(cases[i])));
    }
}

// Past the writer's block of text, in several writes.
TEST(Listing, LongerThanItsBlock) {
    const std::vector<std::vector<std::int32_t>> blocks = {run(1, 60000), run(60002, 160000),
                                                           run(160005, 560000, 5)};
    const std::string text = listed(blocks);
    ASSERT_GT(text.size(), 3 * listing_block_size) << "a listing shorter than it means to be";
    EXPECT_TRUE(same_text(text, expected_listing(blocks)));
}

}  // namespace
