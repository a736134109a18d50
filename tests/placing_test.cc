// SPDX-License-Identifier: MIT
// The placing of a run of draws, on each path, against the plainest placing
// there is: each draw lifted past every earlier draw at or below it, one at
// a time. And each way of finding a set bit by its rank against a walk
// along the bits, and the processor's own answers against the compiler's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw/cut.h"
#include "draw/placing.h"
#include "draw/tuning.h"
#include "draw/word_select.h"
#include "each_path.h"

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

class Placing : public EachPath {};
INSTANTIATE_ON_EACH_PATH(Placing);

// Each way of settling a range, on both sides of the boundary that chooses
// it, at the top and below a cut: runs settled by insertion and one draw
// more; ranges a leaf wide and one burger wider, ending within a word and
// with words to spare; ranges of sixteen leaves with as few draws as they
// take and one fewer, and with every burger drawn; ranges of sixteen parts
// of sixteen pieces as wide as they go, and sixteen burgers wider, where
// each part would have a piece too wide for its count, with as few draws
// as they take and one fewer. Then runs past one stretch of a cut's notes,
// cuts of the widest range, and cuts whose draws all land in their first
// part, or fill it and go on into the next: that part is then a leaf,
// sixteen leaves or sixteen parts of pieces below a cut.
TEST_P(Placing, MatchesLiftingEachDrawPastTheEarlierOnes) {
    using namespace tuning;
    struct Case {
        std::size_t draws;
        std::uint32_t free_burgers;
        // Each index is drawn below this many where it is set, else below
        // the burgers free.
        std::uint32_t lowest = 0;
    };
    constexpr std::uint32_t widest = 2147483647;
    const Case cases[] = {
        {1, 1},
        {2, 3},
        {few_draws, widest},
        {few_draws + 1, widest},
        {few_draws + 1, 65},
        {leaf_width, leaf_width},
        {40, leaf_width},
        {40, leaf_width + 1},
        {leaf_width + 1, leaf_width + 1},
        {100, 130},
        {70, 300},
        {parted_leaf_draws, parted_width},
        {parted_leaf_draws - 1, parted_width},
        {parted_width, parted_width},
        {pieced_leaf_draws, pieced_width},
        {pieced_leaf_draws - 1, pieced_width},
        {pieced_leaf_draws, pieced_width + 16},
        {pieced_leaf_draws, 16 * pieced_width},
        {3000, 4100},
        {5000, 40000},
        {300, widest},
        {2000, widest},
        {500, 1000},
        {500, 10000},
        {4000, 4000},
        {4097, 4097},
        {9000, 1000000},
        {3000, 1000000},
        {8200, widest, 1000000},
        {8200, 100000, 5000},
        {40, 4000, 200},
        {500, 40000, 2500},
    };
    std::mt19937 chance(20261219);
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.draws) + " draws of " + std::to_string(c.free_burgers) +
                     (c.lowest != 0 ? ", each below " + std::to_string(c.lowest) : ""));
        std::vector<std::uint32_t> indices(c.draws);
        for (std::size_t i = 0; i < c.draws; ++i) {
            const auto free_now = static_cast<std::uint32_t>(c.free_burgers - i);
            const std::uint32_t below = c.lowest != 0 ? c.lowest : free_now;
            indices[i] = std::uniform_int_distribution<std::uint32_t>(0, below - 1)(chance);
        }
        const DrawRoom room = obtain_draw_room(c.draws);
        ASSERT_TRUE(room);
        std::copy(indices.begin(), indices.end(), room.draws.get());
        place_draws(room, c.draws, c.free_burgers);
        const std::span<const std::uint32_t> placed = room.draws_of(c.draws);
        EXPECT_EQ(std::vector(placed.begin(), placed.end()), lifted_one_by_one(indices));
    }
}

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
void expect_every_rank_found(Select select) {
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
                << "rank " << rank << " of " << std::hex << word;
        }
    }
}

TEST(WordSelect, CountingFindsEverySetBitByItsRank) { expect_every_rank_found(CountedSelect{}); }

#if defined(__x86_64__)
TEST(WordSelect, DepositFindsEverySetBitByItsRank) {
    // The deposit runs wherever BMI2 is, fast or slow.
    if (!__builtin_cpu_supports("bmi2")) GTEST_SKIP() << "this processor has no BMI2";
    expect_every_rank_found(DepositSelect{});
}
#endif

// The tool asks the processor itself what it offers; libgcc's probe is the
// second opinion. Where they agree, the paths the tests skip are exactly
// those this processor cannot run.
TEST(Processor, RunsThePathsTheCompilersProbeFinds) {
    for (const NamedPath& named : named_paths) {
        SCOPED_TRACE(named.name);
        bool runs = true;
#if defined(__x86_64__)
        if (named.path.select == BitSelect::deposit) runs = runs && __builtin_cpu_supports("bmi2");
        if (named.path.finds == FindLanes::avx2) runs = runs && __builtin_cpu_supports("avx2");
        if (named.path.finds == FindLanes::avx512) {
            runs = runs && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl");
        }
#endif
        EXPECT_EQ(processor_runs(named.path), runs);
    }
}

// A run too short to gain by a faster path takes the plain one without
// asking; a longer one takes a path the processor runs.
TEST(Processor, ShortRunsTakeThePlainPath) {
#if defined(BURGER_DRAW_PINNED_PATH)
    GTEST_SKIP() << "this build pins every run to the " BURGER_DRAW_PINNED_PATH " path";
#endif
    EXPECT_EQ(path_for(tuning::probe_draws - 1), plain_path);
    EXPECT_TRUE(processor_runs(path_for(tuning::probe_draws)));
}

}  // namespace
