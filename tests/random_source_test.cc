// SPDX-License-Identifier: MIT
#include "random/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "each_path.h"

namespace {

// The generator worked out on 32-bit words, the way the step is defined,
// rather than with the 64-bit product the tool uses.
class WordwiseGenerator {
  public:
    explicit WordwiseGenerator(std::uint32_t seconds)
        : low_(seconds * 22695477u + 1u), high_(0) {}

    std::int32_t next() {
        const std::uint64_t low_product = std::uint64_t{low_} * 20021u;
        const auto product_low = static_cast<std::uint32_t>(low_product);
        const std::uint32_t carry = product_low == 0xFFFFFFFFu ? 1u : 0u;
        high_ = static_cast<std::uint32_t>(low_product >> 32) + low_ * 346u +
                high_ * 20021u + carry;
        low_ = product_low + 1u;
        return static_cast<std::int32_t>(high_ & 0x7FFFFFFFu);
    }

  private:
    std::uint32_t low_;
    std::uint32_t high_;
};

TEST(RandomSource, SeedZeroGivesTheKnownFirstValue) {
    seed_random(0);
    EXPECT_EQ(next_random31(), 346);
}

TEST(RandomSource, SeedZeroGivesTheKnownFirstIndices) {
    seed_random(0);
    EXPECT_EQ(draw_index(10), 6);
    EXPECT_EQ(draw_index(9), 8);
    EXPECT_EQ(draw_index(8), 0);
}

TEST(RandomSource, FollowsTheWordwiseStepForManySeeds) {
    for (const std::uint32_t seconds :
         {0u, 1u, 1766000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("seed " + std::to_string(seconds));
        seed_random(seconds);
        WordwiseGenerator expected(seconds);
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(next_random31(), expected.next()) << "step " << i;
        }
    }
}

TEST(RandomSource, SameSeedRepeatsTheSequence) {
    std::vector<std::int32_t> first;
    seed_random(123456789);
    for (int i = 0; i < 100; ++i) first.push_back(draw_index(1000));
    seed_random(123456789);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(draw_index(1000), first[i]);
}

TEST(RandomSource, IndexOfZeroIsZeroWithoutAStep) {
    seed_random(42);
    const std::int32_t first = next_random31();

    seed_random(42);
    EXPECT_EQ(draw_index(0), 0);
    EXPECT_EQ(next_random31(), first);
}

TEST(RandomSource, IndexOfOneIsZeroAfterAStep) {
    seed_random(42);
    next_random31();
    const std::int32_t second = next_random31();

    seed_random(42);
    EXPECT_EQ(draw_index(1), 0);
    EXPECT_EQ(next_random31(), second);
}

TEST(RandomSource, SkipsAheadWhereSteppingOneAtATimeLands) {
    for (const std::uint64_t steps : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        seed_random(1797595200u);
        for (std::uint64_t i = 0; i < steps; ++i) next_random31();
        const std::int32_t stepped = next_random31();
        seed_random(1797595200u);
        skip_random(steps);
        EXPECT_EQ(next_random31(), stepped);
    }
}

// Undoing a draw gives what it gave and leaves the generator where it was
// before it.
TEST(RandomSource, StepsBackADrawAtATime) {
    seed_random(42);
    std::vector<std::int32_t> drawn;
    for (std::int32_t n = 1000; n > 990; --n) drawn.push_back(draw_index(n));
    const std::int32_t after = next_random31();
    undo_draw_index(1);
    for (std::int32_t n = 991; n <= 1000; ++n) {
        EXPECT_EQ(undo_draw_index(n), drawn[static_cast<std::size_t>(1000 - n)]) << "bound " << n;
    }
    skip_random(10);
    EXPECT_EQ(next_random31(), after);
}

TEST(RandomSource, IndexStaysBelowItsBound) {
    seed_random(7);
    for (const std::int32_t n : {1, 2, 3, 10, 1000, 0x7FFFFFFF}) {
        SCOPED_TRACE("bound " + std::to_string(n));
        for (int i = 0; i < 1000; ++i) {
            const std::int32_t k = draw_index(n);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
        }
    }
}

// Bounds counting down from 2^31 - 1, across 2^30 after an odd and an even
// number of draws, and down to 1. Seed 4294967295's second value,
// 1903449241, meets itself as the bound once; seed 447834543's fourth,
// 2^31 - 2, meets twice the bound, 2^30 - 1. The longer batches fill
// eight lanes many times over, leave each possible tail after them, and
// cross 2^30 inside the lanes, with bounds from 2^31 - 1 down to 1.
struct BatchCase {
    std::uint32_t seed;
    std::int32_t n;
    std::size_t size;
};

const BatchCase batch_cases[] = {
    {4294967295u, 2147483647, 9}, {4294967295u, 1903449242, 9}, {4294967295u, 1073741828, 9},
    {4294967295u, 1073741827, 9}, {447834543u, 1073741826, 9},  {4294967295u, 1000, 9},
    {4294967295u, 5, 5},          {1797595200u, 2147483647, 0}, {1797595200u, 2147483647, 7},
    {1797595200u, 2147483647, 8}, {1797595200u, 1073741900, 4105}, {0u, 10000000, 4099},
    {12345u, 4101, 4101},         {1797595200u, 64, 61},
};

std::string described(const BatchCase& c) {
    return "seed " + std::to_string(c.seed) + ", bound " + std::to_string(c.n) + ", " +
           std::to_string(c.size) + " draws";
}

// The indices of a batch of the case, drawn one at a time from its seed.
std::vector<std::uint32_t> one_by_one(const BatchCase& c) {
    seed_random(c.seed);
    std::vector<std::uint32_t> indices(c.size);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint32_t>(draw_index(c.n - static_cast<std::int32_t>(i)));
    }
    return indices;
}

// Batches on each path, each of which draws them its own way.
class RandomBatches : public EachPath {};
INSTANTIATE_ON_EACH_PATH(RandomBatches);

// A batch of indices is as many calls one at a time, and leaves the
// generator where they do.
TEST_P(RandomBatches, DrawAsOneAtATime) {
    const IndexLanes lanes = index_lanes(GetParam().path);
    for (const BatchCase& c : batch_cases) {
        SCOPED_TRACE(described(c));
        const std::vector<std::uint32_t> expected = one_by_one(c);
        const std::int32_t after_them = next_random31();

        seed_random(c.seed);
        std::vector<std::uint32_t> batch(expected.size());
        draw_indices(batch, c.n, lanes);
        EXPECT_EQ(batch, expected);
        EXPECT_EQ(next_random31(), after_them);
    }
}

// Taking a batch back gives its indices and leaves the generator where the
// batch started.
TEST_P(RandomBatches, AreTakenBack) {
    const IndexLanes lanes = index_lanes(GetParam().path);
    for (const BatchCase& c : batch_cases) {
        SCOPED_TRACE(described(c));
        const std::vector<std::uint32_t> expected = one_by_one(c);
        seed_random(c.seed);
        const std::int32_t first = next_random31();

        seed_random(c.seed);
        std::vector<std::uint32_t> batch(expected.size());
        draw_indices(batch, c.n, lanes);
        std::vector<std::uint32_t> taken_back(batch.size());
        undo_draw_indices(taken_back, c.n, lanes);
        EXPECT_EQ(taken_back, expected);
        EXPECT_EQ(next_random31(), first);
    }
}

}  // namespace
