// SPDX-License-Identifier: MIT
// Finding a set bit by its rank in a 64-bit word, for the forms of the draw
// that keep burgers as bits: takes the word and a rank, gives the bit's
// position. Requires the word to have more set bits than the rank. Each
// way is an object to call, which the engine is built over; every way
// gives the same bit. count_bits() counts a word's set bits the same way
// on every processor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace word_select_detail {

// The position of the set bit of `byte` with `rank` set bits below it,
// for every byte and rank.
inline constexpr auto bit_in_byte = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned rank = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (byte >> bit & 1) table[byte][rank++] = static_cast<std::uint8_t>(bit);
        }
    }
    return table;
}();

inline constexpr std::uint64_t byte_ones = 0x0101010101010101;

// The set bits of each byte of `bits`, in that byte. Counted a byte at a
// time in parallel within the word, since x86-64 guarantees no popcount
// instruction and the library's fallback is a call.
inline std::uint64_t bits_in_bytes(std::uint64_t bits) {
    std::uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555);
    counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
    return (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0F;
}

}  // namespace word_select_detail

// The set bits of `bits`.
inline unsigned count_bits(std::uint64_t bits) {
    return static_cast<unsigned>(
        (word_select_detail::bits_in_bytes(bits) * word_select_detail::byte_ones) >> 56);
}

// The position of the set bit of `bits` with `rank` set bits below it.
inline unsigned select_bit(std::uint64_t bits, unsigned rank) {
    constexpr std::uint64_t ones = word_select_detail::byte_ones;
    // Byte i: the set bits of bytes 0 to i; at most 64, so no carries.
    const std::uint64_t through = word_select_detail::bits_in_bytes(bits) * ones;
    // The bytes whose bits all lie below the one wanted, by the top bit of
    // rank + 128 - through, byte by byte.
    const std::uint64_t wholly_below = ((rank * ones) | (ones << 7)) - through;
    const auto byte = static_cast<unsigned>((((wholly_below >> 7) & ones) * ones) >> 56);
    const auto below_byte = static_cast<unsigned>(((through << 8) >> (8 * byte)) & 0xFF);
    return 8 * byte +
           word_select_detail::bit_in_byte[(bits >> (8 * byte)) & 0xFF][rank - below_byte];
}

// Calls select_bit().
struct CountedSelect {
    unsigned operator()(std::uint64_t bits, unsigned rank) const { return select_bit(bits, rank); }
};

#if defined(__x86_64__)
// As select_bit(), in BMI2's one instruction: a lone bit at `rank`,
// deposited into the set bits of `bits`, lands on the one wanted. Written
// in assembly, since the tool is built for every x86-64 and the compiler
// gives the intrinsic only to code built for BMI2; only a path whose
// processor has BMI2 uses it (draw/processor.h).
struct DepositSelect {
    unsigned operator()(std::uint64_t bits, unsigned rank) const {
        std::uint64_t deposited;
        asm("pdep %2, %1, %0" : "=r"(deposited) : "r"(std::uint64_t{1} << rank), "rm"(bits));
        // Never zero, since the rank is below the bits set.
        return static_cast<unsigned>(__builtin_ctzll(deposited));
    }
};
#endif
