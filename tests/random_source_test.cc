// SPDX-License-Identifier: MIT
#include "random/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

TEST(RandomSource, SeedZeroGivesTheKnownFirstValueAndIndices) {
    seed_random(0);
    EXPECT_EQ(next_random31(), 346);

    seed_random(0);
    EXPECT_EQ(draw_index(10), 6);
    EXPECT_EQ(draw_index(9), 8);
    EXPECT_EQ(draw_index(8), 0);
}

TEST(RandomSource, FollowsTheWordwiseStepForManySeeds) {
    for (const std::uint32_t seconds :
         {0u, 1u, 1766000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        seed_random(seconds);
        WordwiseGenerator expected(seconds);
        for (int i = 0; i < 10000; ++i) {
            ASSERT_EQ(next_random31(), expected.next())
                << "seed " << seconds << " step " << i;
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

TEST(RandomSource, IndexOfZeroLeavesTheStateAlone) {
    seed_random(42);
    const std::int32_t first = next_random31();
    const std::int32_t second = next_random31();

    seed_random(42);
    EXPECT_EQ(draw_index(0), 0);
    EXPECT_EQ(next_random31(), first);

    seed_random(42);
    EXPECT_EQ(draw_index(1), 0);
    EXPECT_EQ(next_random31(), second);
}

// Skipping ahead lands where stepping one at a time does, and undoing a
// draw gives what it gave and leaves the generator where it was before.
TEST(RandomSource, SkipsAheadAndStepsBack) {
    for (const std::uint64_t steps : {0ull, 1ull, 2ull, 3ull, 1000ull, 65537ull}) {
        seed_random(1797595200u);
        for (std::uint64_t i = 0; i < steps; ++i) next_random31();
        const std::int32_t stepped = next_random31();
        seed_random(1797595200u);
        skip_random(steps);
        EXPECT_EQ(next_random31(), stepped) << steps;
    }

    seed_random(42);
    std::vector<std::int32_t> drawn;
    for (std::int32_t n = 1000; n > 990; --n) drawn.push_back(draw_index(n));
    const std::int32_t after = next_random31();
    undo_draw_index(1);
    for (std::int32_t n = 991; n <= 1000; ++n) {
        EXPECT_EQ(undo_draw_index(n), drawn[static_cast<std::size_t>(1000 - n)]) << n;
    }
    skip_random(10);
    EXPECT_EQ(next_random31(), after);
}

TEST(RandomSource, IndexStaysBelowItsBound) {
    seed_random(7);
    for (const std::int32_t n : {1, 2, 3, 10, 1000, 0x7FFFFFFF}) {
        for (int i = 0; i < 1000; ++i) {
            const std::int32_t k = draw_index(n);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
        }
    }
}

// A batch of indices is the same as as many calls one at a time, with
// bounds counting down from 2^31 - 1, across 2^30 after an odd and an even
// number of draws, and down to 1; and taking it back gives the same
// indices and leaves the generator where it started. Seed 4294967295's
// second value, 1903449241, meets itself as the bound once; seed
// 447834543's fourth, 2^31 - 2, meets twice the bound, 2^30 - 1.
TEST(RandomSource, DrawsAndTakesBackIndicesABatchAtATime) {
    struct Case {
        std::uint32_t seed;
        std::int32_t n;
    };
    for (const Case c : {Case{4294967295u, 2147483647}, Case{4294967295u, 1903449242},
                         Case{4294967295u, 1073741828}, Case{4294967295u, 1073741827},
                         Case{447834543u, 1073741826}, Case{4294967295u, 1000},
                         Case{4294967295u, 5}}) {
        seed_random(c.seed);
        std::vector<std::uint32_t> one_by_one(static_cast<std::size_t>(std::min(c.n, 9)));
        for (std::size_t i = 0; i < one_by_one.size(); ++i) {
            one_by_one[i] =
                static_cast<std::uint32_t>(draw_index(c.n - static_cast<std::int32_t>(i)));
        }
        const std::int32_t after_them = next_random31();

        seed_random(c.seed);
        std::vector<std::uint32_t> batch(one_by_one.size());
        draw_indices(batch, c.n);
        EXPECT_EQ(batch, one_by_one) << c.n;
        std::vector<std::uint32_t> taken_back(batch.size());
        undo_draw_indices(taken_back, c.n);
        EXPECT_EQ(taken_back, one_by_one) << c.n;
        draw_indices(batch, c.n);
        EXPECT_EQ(next_random31(), after_them) << c.n;
    }
}

}  // namespace
