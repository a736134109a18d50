// SPDX-License-Identifier: MIT
// Finding a set bit by its rank in a 64-bit word, for the forms of the draw
// that keep burgers as bits: takes the word and a rank, gives the bit's
// position. Requires the word to have more set bits than the rank.
#pragma once

#include <array>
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

}  // namespace word_select_detail

// The position of the set bit of `bits` with `rank` set bits below it.
// Counted a byte at a time in parallel within the word, since x86-64
// guarantees no popcount instruction and the library's fallback is a call.
inline unsigned select_bit(std::uint64_t bits, unsigned rank) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555);
    counts = (counts & 0x3333333333333333) + ((counts >> 2) & 0x3333333333333333);
    counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0F;
    // Byte i: the set bits of bytes 0 to i; at most 64, so no carries.
    const std::uint64_t through = counts * ones;
    // The bytes whose bits all lie below the one wanted, by the top bit of
    // rank + 128 - through, byte by byte.
    const std::uint64_t wholly_below = ((rank * ones) | (ones << 7)) - through;
    const auto byte = static_cast<unsigned>((((wholly_below >> 7) & ones) * ones) >> 56);
    const auto below_byte = static_cast<unsigned>(((through << 8) >> (8 * byte)) & 0xFF);
    return 8 * byte +
           word_select_detail::bit_in_byte[(bits >> (8 * byte)) & 0xFF][rank - below_byte];
}
