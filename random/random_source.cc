// SPDX-License-Identifier: MIT
#include "random/random_source.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The map of `count` steps, S -> S * multiplier + increment, which moves a
// state that many steps at once.
struct Steps {
    std::uint64_t multiplier;
    std::uint64_t increment;
};
constexpr Steps steps_of(unsigned count) {
    Steps map{1, 0};
    for (unsigned i = 0; i < count; ++i) {
        map = {map.multiplier * step_multiplier, map.increment * step_multiplier + 1};
    }
    return map;
}

constexpr std::int32_t least_wide_bound = std::int32_t{1} << 30;

std::uint32_t wide_remainder(std::uint64_t state, std::uint32_t bound) {
    const auto value = static_cast<std::uint32_t>(value_of(state));
    return value >= bound ? value - bound : value;
}

#if defined(__x86_64__)
#define AVX2_LANES [[gnu::target("avx2")]]

// The low 32 bits of each 64-bit lane: four of them, in order, from each
// of two registers.
AVX2_LANES __m256i low_words(__m256i first, __m256i second) {
    const __m256i even_words = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(first, even_words),
                              _mm256_permutevar8x32_epi32(second, even_words), 0xF0);
}

// Each lane's state times `multiplier` (given as its two halves), plus
// `increment`, modulo 2^64, in the 32-bit products AVX2 has.
AVX2_LANES __m256i steps_ahead(__m256i states, __m256i multiplier_low, __m256i multiplier_high,
                               __m256i increment) {
    const __m256i low = _mm256_mul_epu32(states, multiplier_low);
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(states, multiplier_high),
                                           _mm256_mul_epu32(_mm256_srli_epi64(states, 32),
                                                            multiplier_low));
    return _mm256_add_epi64(_mm256_add_epi64(low, _mm256_slli_epi64(cross, 32)), increment);
}

// Each lane's value modulo its bound, computed in double precision, which
// is exact: value and bound are whole numbers below 2^31, so a quotient
// that is not whole is at least 1 / bound from the next whole number, and
// its rounding error is under quotient * 2^-53 < 2^-22 / bound; truncating
// it gives the whole quotient, and every product and difference is a
// whole number below 2^53. A whole number below 2^52 is moved between a
// 64-bit lane and a double by the bits of 2^52 + it.
AVX2_LANES __m256i remainders(__m256i states, __m256d bounds) {
    const __m256i two_to_52_bits = _mm256_set1_epi64x(0x4330000000000000);
    const __m256d two_to_52 = _mm256_castsi256_pd(two_to_52_bits);
    const __m256i values =
        _mm256_and_si256(_mm256_srli_epi64(states, 32), _mm256_set1_epi64x(0x7FFFFFFF));
    const __m256d dividends =
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(values, two_to_52_bits)), two_to_52);
    const __m256d quotients = _mm256_round_pd(_mm256_div_pd(dividends, bounds),
                                              _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d left = _mm256_sub_pd(dividends, _mm256_mul_pd(quotients, bounds));
    return _mm256_castpd_si256(_mm256_add_pd(left, two_to_52));
}

// Draws the indices of `indices` in groups of eight, eight states side by
// side, as the one-at-a-time loop would, from the generator at `now`, and
// moves `now` past them. Gives how many it drew: the rest, fewer than
// eight, are for that loop. A division of four doubles takes far longer
// than a step, but the eight lanes' divisions wait on nothing but their
// states, which a multiply each gives, so they overlap.
AVX2_LANES std::size_t draw_in_lanes(std::span<std::uint32_t> indices, std::int32_t n,
                                     std::uint64_t& now) {
    constexpr std::size_t lane_count = 8;
    const std::size_t grouped = indices.size() - indices.size() % lane_count;
    if (grouped == 0) return 0;
    std::uint64_t first_states[lane_count];
    for (std::uint64_t& lane : first_states) lane = now = now * step_multiplier + 1;
    __m256i low_states = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first_states));
    __m256i high_states = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first_states + 4));
    constexpr Steps group_steps = steps_of(lane_count);
    const __m256i multiplier_low =
        _mm256_set1_epi64x(static_cast<std::int64_t>(group_steps.multiplier & 0xFFFFFFFF));
    const __m256i multiplier_high =
        _mm256_set1_epi64x(static_cast<std::int64_t>(group_steps.multiplier >> 32));
    const __m256i increment = _mm256_set1_epi64x(static_cast<std::int64_t>(group_steps.increment));
    const double bound = n;
    __m256d low_bounds = _mm256_setr_pd(bound, bound - 1, bound - 2, bound - 3);
    __m256d high_bounds = _mm256_setr_pd(bound - 4, bound - 5, bound - 6, bound - 7);
    const __m256d group_bounds = _mm256_set1_pd(lane_count);
    for (std::size_t i = 0; i < grouped; i += lane_count) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&indices[i]),
                            low_words(remainders(low_states, low_bounds),
                                      remainders(high_states, high_bounds)));
        low_states = steps_ahead(low_states, multiplier_low, multiplier_high, increment);
        high_states = steps_ahead(high_states, multiplier_low, multiplier_high, increment);
        low_bounds = _mm256_sub_pd(low_bounds, group_bounds);
        high_bounds = _mm256_sub_pd(high_bounds, group_bounds);
    }
    // The first lane now holds the state of the draw after the last one.
    const auto next =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(low_states)));
    now = (next - 1) * inverse_multiplier;
    return grouped;
}
#endif

}  // namespace

void draw_indices(std::span<std::uint32_t> indices, std::int32_t n, IndexLanes lanes) {
    std::uint64_t now = state();
    std::size_t i = 0;
#if defined(__x86_64__)
    if (lanes == IndexLanes::avx2) i = draw_in_lanes(indices, n, now);
#else
    static_cast<void>(lanes);
#endif
    // The lanes divide whatever the bound; what they leave, fewer than
    // eight, or all on the plain path, is drawn here. While the bound is
    // 2^30 or more, every value, below 2^31, is below twice the bound:
    // its remainder is the value, or the value less the bound, with no
    // division. Those draws are taken two at a time, from two states a
    // step apart, each moved two steps on at once, so that neither
    // multiply waits on the other.
    const std::size_t wide =
        n < least_wide_bound
            ? 0
            : std::min(indices.size(), static_cast<std::size_t>(n - least_wide_bound) + 1);
    constexpr Steps two_steps = steps_of(2);
    std::uint64_t even = now * step_multiplier + 1;
    std::uint64_t odd = even * step_multiplier + 1;
    for (; i + 2 <= wide; i += 2) {
        const auto bound = static_cast<std::uint32_t>(n - static_cast<std::int32_t>(i));
        indices[i] = wide_remainder(even, bound);
        indices[i + 1] = wide_remainder(odd, bound - 1);
        now = odd;
        even = even * two_steps.multiplier + two_steps.increment;
        odd = odd * two_steps.multiplier + two_steps.increment;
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

// Steps back over the batch at once, which the generator's full period of
// 2^64 makes 2^64 - size steps ahead, draws it again forwards, and steps
// back once more: the same indices as stepping back one at a time, with
// no step waiting on the one before.
void undo_draw_indices(std::span<std::uint32_t> indices, std::int32_t n, IndexLanes lanes) {
    skip_random(0 - std::uint64_t{indices.size()});
    const std::uint64_t before = state();
    draw_indices(indices, n, lanes);
    set_state(before);
}
