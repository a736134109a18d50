// SPDX-License-Identifier: MIT
// The placing of a run of draws against the plainest placing there is:
// each draw lifted past every earlier draw at or below it, one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "draw/placing.h"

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
// runs settled by insertion and one draw past it, at the top and below;
// every burger of a range drawn; cuts of the widest range.
TEST(Placing, MatchesLiftingEachDrawPastTheEarlierOnes) {
    struct Case {
        std::size_t draws;
        std::uint32_t free_burgers;
    };
    const Case cases[] = {
        {1, 1},          {256, 256},   {40, 256},       {40, 257},         {257, 257},
        {9, 65},         {100, 130},   {3000, 4100},
        {8, 2147483647}, {9, 2147483647}, {300, 2147483647}, {2000, 2147483647},
        {500, 1000},     {500, 10000},  {4000, 4000},    {3000, 1000000},   {2, 3},
    };
    std::mt19937 chance(20261219);
    for (const Case c : cases) {
        std::vector<std::uint32_t> indices(c.draws);
        for (std::size_t i = 0; i < c.draws; ++i) {
            const auto free_now = static_cast<std::uint32_t>(c.free_burgers - i);
            indices[i] = std::uniform_int_distribution<std::uint32_t>(0, free_now - 1)(chance);
        }
        std::vector<std::uint32_t> room(placing_room(c.draws));
        std::copy(indices.begin(), indices.end(), room.begin());
        place_draws(room, c.draws, c.free_burgers);
        room.resize(c.draws);
        EXPECT_EQ(room, lifted_one_by_one(indices)) << c.draws << " of " << c.free_burgers;
    }
}

}  // namespace
