// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text.h"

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

std::vector<std::int32_t> run(std::int32_t first, std::int32_t last, std::int32_t step = 1) {
    std::vector<std::int32_t> burgers;
    for (std::int64_t burger = first; burger <= last; burger += step) {
        burgers.push_back(static_cast<std::int32_t>(burger));
    }
    return burgers;
}

// Burgers a few apart are counted up digit by digit: across every carry,
// into a longer number, after a jump, and from one block of burgers to the
// next; a block of burgers far apart is formatted every one, and the next
// block counts up from its last.
TEST(Listing, CountsUpRunsAndFormatsJumps) {
    const std::vector<std::vector<std::int32_t>> cases[] = {
        {run(1, 25)},
        {run(7, 12), run(13, 13), {15}, run(98, 101)},
        {{3}, run(999, 1001), run(199999, 200001), {5000000}},
        {run(999999990, 1000000010), run(2147483640, 2147483647)},
        {{1, 3, 5, 9, 10, 19, 20, 99, 100}},
        {run(1, 300, 3), run(307, 1000, 7), run(1009, 1100, 9), run(1110, 2000, 10)},
        {run(999999990, 1000000050, 7), run(2147483600, 2147483647, 9)},
        {run(1, 9), run(100, 100000, 997), run(99805, 100003), run(100010, 100500, 30), {100495}},
        {{}},
    };
    for (const auto& blocks : cases) {
        EXPECT_EQ(listed(blocks), expected_listing(blocks));
    }
}

// Past the writer's block of text, in several writes.
TEST(Listing, LongerThanItsBlock) {
    const std::vector<std::vector<std::int32_t>> blocks = {run(1, 60000), run(60002, 160000)};
    const std::string text = listed(blocks);
    EXPECT_GT(text.size(), 3 * listing_block_size);
    EXPECT_EQ(text, expected_listing(blocks));
}

}  // namespace
