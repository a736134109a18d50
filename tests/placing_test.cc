// SPDX-License-Identifier: MIT
// The placing of a run of draws against the plainest placing there is:
// each draw lifted past every earlier draw at or below it, one at a time;
// and each way of finding a set bit by its rank against a walk along the
// bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/placing.h"
#include "draw/word_select.h"

namespace {

// The positions, from 1, ascending, of draws whose indices among the free
// burgers are `indices`, in draw order.
std::vector<std::uint32_t> lifted_one_by_one(const std::vector<std::uint32_t>& indices) {
    std::vector<std::uint32_t> taken;  // offsets, ascending
    for (std::uint32_t offset : indices) {
        auto at = taken.begin();
        while (at != taken.end() && *at <= offset) {
            ++offset;
            ++at;
        }
        taken.insert(at, offset);
    }
    for (std::uint32_t& offset : taken) ++offset;
    return taken;
}

// Ranges as wide as the words that settle them and one burger wider, at
// the top and further down, ending within a word and with words to spare;
// ranges of sixteen such leaves, narrow and as wide as they go, with as
// few draws as they take and one fewer, at the top and below a cut; runs
// settled by insertion and one draw past it, at the top and below; ranges
// of sixteen parts of sixteen such pieces, as wide as they go and sixteen
// burgers wider, where each part would have a piece of 256, too many for
// its count, with as few draws as they take and one fewer, at the top and
// below a cut, and with every burger drawn; every burger of a range drawn;
// cuts of the widest range; and cuts whose draws all land in their first
// part, or fill it and go on into the next, more of them than a cut counts
// from one start.
TEST(Placing, MatchesLiftingEachDrawPastTheEarlierOnes) {
    struct Case {
        std::size_t draws;
        std::uint32_t free_burgers;
        // Each index is drawn below this many where it is set, else below
        // the burgers free.
        std::uint32_t lowest = 0;
    };
    const Case cases[] = {
        {1, 1},          {256, 256},   {40, 256},       {40, 257},         {257, 257},
        {9, 65},         {100, 130},   {3000, 4100},
        {70, 300},       {64, 4096},   {63, 4096},      {4096, 4096},      {5000, 40000},
        {8, 2147483647}, {9, 2147483647}, {300, 2147483647}, {2000, 2147483647},
        {500, 1000},     {500, 10000},  {4000, 4000},    {3000, 1000000},   {2, 3},
        {512, 65280},    {511, 65280},  {512, 65296},    {9000, 1000000},   {4097, 4097},
        {8200, 2147483647, 1000000},    {8200, 100000, 5000},
    };
    std::mt19937 chance(20261219);
    for (const Case c : cases) {
        std::vector<std::uint32_t> indices(c.draws);
        for (std::size_t i = 0; i < c.draws; ++i) {
            const auto free_now = static_cast<std::uint32_t>(c.free_burgers - i);
            const std::uint32_t below = c.lowest != 0 ? c.lowest : free_now;
            indices[i] = std::uniform_int_distribution<std::uint32_t>(0, below - 1)(chance);
        }
        std::vector<std::uint32_t> room(placing_room(c.draws));
        std::copy(indices.begin(), indices.end(), room.begin());
        place_draws(room, c.draws, c.free_burgers);
        room.resize(c.draws);
        EXPECT_EQ(room, lifted_one_by_one(indices)) << c.draws << " of " << c.free_burgers;
    }
}

// The tool asks the processor itself whether it has AVX-512; libgcc's
// probe is the second opinion. Where they agree, the tests above ran the
// AVX-512 finds on every processor that has them.
TEST(Placing, TakesAvx512WhereTheProcessorHasIt) {
#if defined(__x86_64__)
    const bool has_it = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#else
    const bool has_it = false;
#endif
    EXPECT_EQ(placing_uses_wide_lanes(), has_it);
}

}  // namespace

namespace {

// The position of the set bit of `bits` with `rank` set bits below it,
// walking up from bit 0.
unsigned walked_to(std::uint64_t bits, unsigned rank) {
    for (unsigned bit = 0;; ++bit) {
        if ((bits >> bit & 1) != 0 && rank-- == 0) return bit;
    }
}

// Every rank of every word: the top and bottom bits alone, all of them,
// every other one, and words drawn at densities from sparse to full.
template <class Select>
void expect_every_rank_found(Select select, const char* way) {
    std::vector<std::uint64_t> words = {1, std::uint64_t{1} << 63, ~std::uint64_t{0},
                                        0x5555555555555555, 0xAAAAAAAAAAAAAAAA,
                                        0x8000000000000001, 0xFF000000000000FF};
    std::mt19937_64 chance(20261219);
    for (int i = 0; i < 300; ++i) {
        std::uint64_t word = chance();
        for (int thinned = 0; thinned < i % 4; ++thinned) word &= chance();
        if (word != 0) words.push_back(word);
    }
    for (const std::uint64_t word : words) {
        for (unsigned rank = 0; rank < static_cast<unsigned>(__builtin_popcountll(word)); ++rank) {
            ASSERT_EQ(select(word, rank), walked_to(word, rank))
                << way << ": rank " << rank << " of " << std::hex << word;
        }
    }
}

}  // namespace

TEST(WordSelect, FindsEverySetBitByItsRank) {
    expect_every_rank_found(CountedSelect{}, "counted");
#if defined(BURGER_DRAW_HAS_BIT_DEPOSIT)
    // The deposit runs wherever BMI2 is, fast or slow.
    if (__builtin_cpu_supports("bmi2")) expect_every_rank_found(DepositSelect{}, "deposited");
#endif
}
