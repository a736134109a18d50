// SPDX-License-Identifier: MIT
// The lanes the draw's finds are made of: sixteen bounds (or thirty-two in
// 16-bit lanes), each counted in the free burgers below it, held in vector
// registers, and the one step of every find. land() compares a draw's
// index with every bound side by side, gives the last bound at or below the
// draw's burger, and takes one free burger from every bound above it.
// Internal to the finds (draw/cut.cc).
//
// PlainCounts holds the bounds in the compiler's portable vectors, which
// are SSE2 on x86-64, NEON on arm64 and plain words where there are no
// vector registers. On x86-64 Avx2Counts holds them in two AVX2
// registers, and WideCounts in one AVX-512 register. Their functions, and
// every function that inlines them, are marked AVX2_LANES or WIDE_LANES
// and run only where the processor has those instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Signed lanes: no count reaches their top, and SSE2 compares only signed
// lanes (unsigned ones cost two more steps a vector).
using Lanes32 = std::int32_t __attribute__((vector_size(16)));
using Lanes16 = std::int16_t __attribute__((vector_size(16)));

// The last lane of `below` whose bound is at or below the draw's burger,
// having taken one from every bound above it. Only the first `filled`
// vectors are read and kept: the lanes past them, if any, have no free
// burgers and are never landed in.
template <class Lane, std::size_t filled, class Vector, std::size_t count>
[[gnu::always_inline]] inline std::uint32_t land_among(Vector (&below)[count],
                                                       std::uint32_t draw) {
    constexpr std::size_t lanes_of = sizeof(Vector) / sizeof(Lane);
    const Vector index = Vector{} + static_cast<Lane>(draw);
    Vector above = {};
    for (std::size_t v = 0; v < filled; ++v) {
        // All ones, that is minus one, in each lane whose bound is above
        // the draw's burger.
        const Vector past = below[v] > index;
        below[v] += past;
        above += past;
    }
    // The lanes above, summed across the vector.
    if constexpr (lanes_of == 8) {
        above += __builtin_shufflevector(above, above, 4, 5, 6, 7, 0, 1, 2, 3);
        above += __builtin_shufflevector(above, above, 2, 3, 0, 1, 6, 7, 4, 5);
        above += __builtin_shufflevector(above, above, 1, 0, 3, 2, 5, 4, 7, 6);
    } else {
        static_assert(lanes_of == 4);
        above += __builtin_shufflevector(above, above, 2, 3, 0, 1);
        above += __builtin_shufflevector(above, above, 1, 0, 3, 2);
    }
    return static_cast<std::uint32_t>(filled * lanes_of - 1 + above[0]);
}

// A find's bounds in `count` portable vectors of `Lane`s, of which the
// first `filled` are read and kept. land() lands a draw; store() writes
// the bounds as they stand, one `Lane` each.
template <class Lane, class Vector, std::size_t count, std::size_t filled = count>
struct PlainCounts {
    Vector below[count];

    explicit PlainCounts(const void* bounds) {
        for (std::size_t v = 0; v < count; ++v) {
            std::memcpy(&below[v], static_cast<const char*>(bounds) + v * sizeof(Vector),
                        sizeof(Vector));
        }
    }
    [[gnu::always_inline]] std::uint32_t land(std::uint32_t draw) {
        return land_among<Lane, filled>(below, draw);
    }
    // A vector at a time: stored whole, the vectors are kept in memory
    // rather than in registers.
    [[gnu::always_inline]] void store(void* bounds) const {
        for (std::size_t v = 0; v < filled; ++v) {
            std::memcpy(static_cast<char*>(bounds) + v * sizeof(Vector), &below[v],
                        sizeof(Vector));
        }
    }
};

#if defined(__x86_64__)
#include <immintrin.h>

// Every processor with AVX2 counts bits in one instruction.
#define AVX2_LANES [[gnu::target("avx2,popcnt")]]

// A find's bounds as PlainCounts holds them, in two 256-bit registers.
// A compare and an add a register is all that each draw waits on before
// the next: where the draw lands comes from the compares' sign bits,
// counted off that chain, with no sum across lanes.
template <class Lane>
struct Avx2Counts {
    static constexpr std::uint32_t last_lane = 2 * sizeof(__m256i) / sizeof(Lane) - 1;
    __m256i below[2];

    AVX2_LANES static Avx2Counts at(const void* bounds) {
        const auto* const vectors = static_cast<const __m256i*>(bounds);
        return {{_mm256_loadu_si256(vectors), _mm256_loadu_si256(vectors + 1)}};
    }
    AVX2_LANES std::uint32_t land(std::uint32_t draw) {
        if constexpr (sizeof(Lane) == 2) {
            const __m256i index = _mm256_set1_epi16(static_cast<std::int16_t>(draw));
            const __m256i past_low = _mm256_cmpgt_epi16(below[0], index);
            const __m256i past_high = _mm256_cmpgt_epi16(below[1], index);
            below[0] = _mm256_add_epi16(below[0], past_low);
            below[1] = _mm256_add_epi16(below[1], past_high);
            // Two bits of the byte mask a lane.
            const auto above = static_cast<std::uint32_t>(
                __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(past_low))) +
                __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(past_high))));
            return last_lane - above / 2;
        } else {
            static_assert(sizeof(Lane) == 4);
            const __m256i index = _mm256_set1_epi32(static_cast<std::int32_t>(draw));
            const __m256i past_low = _mm256_cmpgt_epi32(below[0], index);
            const __m256i past_high = _mm256_cmpgt_epi32(below[1], index);
            below[0] = _mm256_add_epi32(below[0], past_low);
            below[1] = _mm256_add_epi32(below[1], past_high);
            const unsigned mask =
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(past_low))) |
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(past_high))) << 8;
            return last_lane - static_cast<std::uint32_t>(__builtin_popcount(mask));
        }
    }
    AVX2_LANES void store(void* bounds) const {
        auto* const vectors = static_cast<__m256i*>(bounds);
        _mm256_store_si256(vectors, below[0]);
        _mm256_store_si256(vectors + 1, below[1]);
    }
};

// Every processor with AVX-512's BW part has its DQ part, which the masks
// turned into vectors need.
#define WIDE_LANES [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]]

// A find's bounds as PlainCounts holds them, all in one 512-bit register,
// compared with a draw's index in one step into a mask, whose set bits,
// counted, say where it lands: no sum across lanes. The lanes past the
// draw lose their burger by adding the mask made a vector, all ones in
// each of them, as in the plain find: a subtraction under the mask makes
// GCC copy the register, and the mask, at every draw.
template <class Lane>
struct WideCounts {
    static constexpr std::uint32_t last_lane = sizeof(__m512i) / sizeof(Lane) - 1;
    __m512i below;

    WIDE_LANES std::uint32_t land(std::uint32_t draw) {
        if constexpr (sizeof(Lane) == 2) {
            const __mmask32 past =
                _mm512_cmpgt_epi16_mask(below, _mm512_set1_epi16(static_cast<std::int16_t>(draw)));
            below = _mm512_add_epi16(below, _mm512_movm_epi16(past));
            return last_lane - static_cast<std::uint32_t>(__builtin_popcount(past));
        } else {
            static_assert(sizeof(Lane) == 4);
            const __mmask16 past =
                _mm512_cmpgt_epi32_mask(below, _mm512_set1_epi32(static_cast<std::int32_t>(draw)));
            below = _mm512_add_epi32(below, _mm512_movm_epi32(past));
            return last_lane - static_cast<std::uint32_t>(__builtin_popcount(past));
        }
    }
    WIDE_LANES void store(void* bounds) const { _mm512_store_si512(bounds, below); }
};
#endif
