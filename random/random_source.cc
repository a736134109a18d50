// SPDX-License-Identifier: MIT
#include "random/random_source.h"

#include <algorithm>
#include <cstddef>

namespace {

// The generator's 64-bit state, kept as two 32-bit words.
struct RandomState {
    std::uint32_t low;
    std::uint32_t high;
};

RandomState random_state{0, 0};

// The 64-bit multiplier is 346 * 2^32 + 20021: the halves of the 32-bit
// seeding multiplier 22695477 (0x015A4E35), each widened to a whole word.
constexpr std::uint64_t step_multiplier = 0x0000015A00004E35;
constexpr std::uint32_t seed_multiplier = 22695477;

// The multiplier is odd, so it has an inverse modulo 2^64; each Newton
// step doubles the number of bits that are right.
constexpr std::uint64_t inverse_multiplier = [] {
    std::uint64_t inverse = step_multiplier;
    for (int i = 0; i < 6; ++i) inverse *= 2 - step_multiplier * inverse;
    return inverse;
}();
static_assert(step_multiplier * inverse_multiplier == 1);

std::uint64_t state() {
    return (std::uint64_t{random_state.high} << 32) | random_state.low;
}

void set_state(std::uint64_t state) {
    random_state.low = static_cast<std::uint32_t>(state);
    random_state.high = static_cast<std::uint32_t>(state >> 32);
}

std::int32_t value_of(std::uint64_t state) {
    return static_cast<std::int32_t>((state >> 32) & 0x7FFFFFFF);
}

}  // namespace

void seed_random(std::uint32_t seconds) {
    random_state.high = 0;
    random_state.low = seconds * seed_multiplier + 1;
}

std::int32_t next_random31() {
    set_state(state() * step_multiplier + 1);
    return value_of(state());
}

std::int32_t draw_index(std::int32_t n) {
    if (n == 0) {
        return 0;
    }
    return next_random31() % n;
}

// A step is the map S -> S * a + c; `steps` of them compose into one map
// of the same kind, built by squaring.
void skip_random(std::uint64_t steps) {
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;
    std::uint64_t step_power_multiplier = step_multiplier;
    std::uint64_t step_power_increment = 1;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1) {
            multiplier *= step_power_multiplier;
            increment = increment * step_power_multiplier + step_power_increment;
        }
        step_power_increment *= step_power_multiplier + 1;
        step_power_multiplier *= step_power_multiplier;
    }
    set_state(state() * multiplier + increment);
}

std::int32_t undo_draw_index(std::int32_t n) {
    const std::uint64_t latest = state();
    set_state((latest - 1) * inverse_multiplier);
    return value_of(latest) % n;
}

namespace {

// While the bound is 2^30 or more, every value, below 2^31, is below
// twice the bound: its remainder is the value, or the value less the
// bound, with no division. Those draws are taken two at a time, from two
// states a step apart, each moved two steps on at once, so that neither
// multiply waits on the other. Both tune speed only: the indices are those
// of dividing, one step at a time. Re-measured by
// build/bench/bench/floors --benchmark_filter=generator, whose 10^8 of
// 2147483647 draws every index this way.
constexpr std::int32_t least_wide_bound = std::int32_t{1} << 30;
constexpr std::uint64_t two_steps_multiplier = step_multiplier * step_multiplier;
constexpr std::uint64_t two_steps_increment = step_multiplier + 1;

std::uint32_t wide_remainder(std::uint64_t state, std::uint32_t bound) {
    const auto value = static_cast<std::uint32_t>(value_of(state));
    return value >= bound ? value - bound : value;
}

}  // namespace

void draw_indices(std::span<std::uint32_t> indices, std::int32_t n) {
    const std::size_t wide =
        n < least_wide_bound
            ? 0
            : std::min(indices.size(), static_cast<std::size_t>(n - least_wide_bound) + 1);
    std::uint64_t now = state();
    std::size_t i = 0;
    std::uint64_t even = now * step_multiplier + 1;
    std::uint64_t odd = even * step_multiplier + 1;
    for (; i + 2 <= wide; i += 2) {
        const auto bound = static_cast<std::uint32_t>(n - static_cast<std::int32_t>(i));
        indices[i] = wide_remainder(even, bound);
        indices[i + 1] = wide_remainder(odd, bound - 1);
        now = odd;
        even = even * two_steps_multiplier + two_steps_increment;
        odd = odd * two_steps_multiplier + two_steps_increment;
    }
    for (; i < wide; ++i) {
        now = now * step_multiplier + 1;
        const auto bound = static_cast<std::uint32_t>(n - static_cast<std::int32_t>(i));
        indices[i] = wide_remainder(now, bound);
    }
    for (; i < indices.size(); ++i) {
        now = now * step_multiplier + 1;
        indices[i] = static_cast<std::uint32_t>(value_of(now) % (n - static_cast<std::int32_t>(i)));
    }
    set_state(now);
}

void undo_draw_indices(std::span<std::uint32_t> indices, std::int32_t n) {
    std::uint64_t latest = state();
    for (std::size_t i = indices.size(); i-- > 0;) {
        indices[i] = static_cast<std::uint32_t>(
            value_of(latest) % (n - static_cast<std::int32_t>(i)));
        latest = (latest - 1) * inverse_multiplier;
    }
    set_state(latest);
}
