// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <bit>
#include <cstring>

#include "app/console.h"
#include "app/console_texts.h"

struct Listing {
    std::FILE* out;
    std::size_t used;   // bytes of `block` formatted and not yet written
    std::int32_t last;  // the latest burger listed, or 0
    // Its decimal digits, kept to count up in place: all but the last, and
    // the last.
    struct Digits {
        std::size_t head_size;
        char head[16];
        char last;
    } digits;
    char block[listing_block_size];
};

namespace {

// A megabyte and more: kept in static storage, not on the stack.
Listing the_listing;

constexpr std::string_view suffix = console_text::listing_line_suffix;
constexpr std::size_t most_digits = 10;  // 2147483647
// Bytes copied for a line's number and its suffix: whole 16-byte words,
// which cost less than copies of the exact size; the block keeps room for
// what they write past the line.
constexpr std::size_t copied = 16;
static_assert(suffix.size() <= copied && most_digits <= copied);
constexpr std::size_t line_room = 2 * copied;
// The average gap past which a run of burgers is formatted every one.
constexpr std::int32_t far_apart_gap = 8;

void write_block(Listing& listing) {
    write_text(listing.out, {listing.block, listing.used});
    listing.used = 0;
}

using Digits = Listing::Digits;

// A burger a little above the latest one listed: its digits counted up in
// place by the difference, which costs less than formatting the number
// afresh. The last digit is kept apart: it changes at every line, the
// others once in ten lines or fewer. Measured against std::to_chars for
// every line: 10^8 of 10^8 listed in 0.33 s against 0.75 s, and the
// listing of 10^9 of 2^31 - 1 in about 5 s against 30.
void count_up(Digits& digits, std::int32_t by) {
    digits.last = static_cast<char>(digits.last + by);
    if (digits.last <= '9') return;
    digits.last = static_cast<char>(digits.last - 10);
    std::size_t at = digits.head_size;
    while (at > 0 && digits.head[at - 1] == '9') digits.head[--at] = '0';
    if (at > 0) {
        ++digits.head[at - 1];
        return;
    }
    std::memmove(digits.head + 1, digits.head, digits.head_size);
    digits.head[0] = '1';
    ++digits.head_size;
}

// Eight bytes to memory, the lowest first, on either byte order.
void store_lowest_first(char* at, std::uint64_t bytes) {
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    std::memcpy(at, &bytes, sizeof bytes);
}

// The eight decimal digits of `value` < 10^8, the most significant in the
// lowest byte, as numbers 0 to 9: two halves of four digits, then four
// pairs, then eight digits, each split by multiplying by a reciprocal in
// every lane at once.
std::uint64_t eight_digits(std::uint32_t value) {
    const std::uint64_t halves = value / 10000 | std::uint64_t{value % 10000} << 32;
    const std::uint64_t hundreds_high = ((halves * 10486) >> 20) & 0x0000007F0000007F;
    const std::uint64_t pairs = ((halves - 100 * hundreds_high) << 16) + hundreds_high;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;
    return tens + ((pairs - 10 * tens) << 8);
}

// Powers of ten, for the number of digits.
constexpr std::uint32_t power_of_ten[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// The decimal digits of a burger, as the 16 bytes stored for them, lowest
// first, and how many.
struct Number {
    std::uint64_t first, second;
    std::size_t digits;
};

// Ten digits are made at once and the leading zeros shifted out, without a
// loop over the digits: measured for 2*10^7 lines with gaps of 1 to 41,
// 11.0 ns a line, against 15.8 with std::to_chars. Inlined at each of its
// three calls, which the compiler declines by itself: out of line, it
// returns the number through memory.
[[gnu::always_inline]] inline Number number_of(std::uint32_t burger) {
    const auto bits = static_cast<std::uint32_t>(std::bit_width(burger));
    const std::uint32_t at_least = (bits * 1233) >> 12;  // digits - 1 or digits
    const std::size_t digits = at_least + (burger >= power_of_ten[at_least]);
    // Ten digits with leading zeros, as bytes 0 to 9 of a 16-byte string,
    // then moved down past the leading zeros.
    const std::uint32_t high = burger / 100000000;
    const std::uint64_t low = eight_digits(burger % 100000000) | 0x3030303030303030;
    const std::uint64_t first = (high / 10 | (high % 10) << 8 | 0x3030) | low << 16;
    const std::uint64_t second = low >> 48;
    const unsigned skipped = 8 * static_cast<unsigned>(most_digits - digits);
    // A shift by 64 or more is not defined: the words are picked instead.
    const bool past_first = skipped >= 64;
    const unsigned within = skipped & 63;
    const std::uint64_t lower = past_first ? second : first;
    const std::uint64_t upper = past_first ? 0 : second;
    return {(lower >> within) | ((upper << 1) << (63 - within)), upper >> within, digits};
}

// Stores the number's 16 bytes at `at`.
void store(char* at, const Number& number) {
    store_lowest_first(at, number.first);
    store_lowest_first(at + 8, number.second);
}

// Keeps the number's digits to count up from, stored from the registers
// that hold them: a line copied from the kept digits, once they were
// formatted there, had to wait for both halves to reach memory, 18.6 ns a
// line at 10^8 of 2^31 - 1 against 16.9.
void keep(Digits& digits, const Number& number) {
    store(digits.head, number);
    digits.head_size = number.digits - 1;
    digits.last = digits.head[digits.head_size];
}

}  // namespace

Listing& start_listing(std::FILE* out) {
    Listing& listing = the_listing;
    listing.out = out;
    listing.last = 0;
    std::memcpy(listing.block, console_text::blank_line.data(),
                console_text::blank_line.size());
    listing.used = console_text::blank_line.size();
    return listing;
}

namespace {

// The line of each of `burgers`, after the burger `last`, added to the
// block from `used` on: each burger's number formatted, or, where
// `may_count_up`, counted up from the last one's `digits` when a few above
// it. Leaves in `digits` those of the last burger where it counts up, and
// gives where the block is used up to.
template <bool may_count_up>
std::size_t add_lines(Listing& listing, std::span<const std::int32_t> burgers,
                      std::int32_t last, Digits& digits, std::size_t used) {
    char suffix_copy[copied] = {};
    std::memcpy(suffix_copy, suffix.data(), suffix.size());
    for (const std::int32_t burger : burgers) {
        if (listing_block_size - used < line_room) {
            listing.used = used;
            write_block(listing);
            used = 0;
        }
        char* const line = listing.block + used;
        std::size_t size;
        // Ascending burgers a few apart are most of a dense listing.
        if (may_count_up && last != 0 && burger - last <= 9) {
            count_up(digits, burger - last);
            std::memcpy(line, digits.head, copied);
            line[digits.head_size] = digits.last;
            size = digits.head_size + 1;
        } else {
            const Number number = number_of(static_cast<std::uint32_t>(burger));
            store(line, number);
            size = number.digits;
            if (may_count_up) keep(digits, number);
        }
        last = burger;
        std::memcpy(line + size, suffix_copy, copied);
        used += size + suffix.size();
    }
    return used;
}

}  // namespace

void list_burgers(std::span<const std::int32_t> burgers, void* taker) {
    if (burgers.empty()) return;
    Listing& listing = *static_cast<Listing*>(taker);
    // Kept apart from the listing while its block is written, which could
    // otherwise be taken to overwrite them.
    Digits digits = listing.digits;
    // Burgers more than a few apart on average are formatted every one:
    // where gaps of a few and of many are mixed, choosing line by line
    // mispredicts at about every other line, and counting up at its carries
    // too. It tunes speed only: both ways give the same lines. Counted by
    // cachegrind on 2*10^6 lines with gaps of 21 on average: 92 instructions
    // a line and no mispredicted branch, against 84 and 0.6 chosen line by
    // line, where a mispredict costs some 15 cycles.
    const bool far_apart = std::int64_t{burgers.back()} - listing.last >
                           std::int64_t{far_apart_gap} * static_cast<std::int64_t>(burgers.size());
    if (far_apart) {
        listing.used = add_lines<false>(listing, burgers, listing.last, digits, listing.used);
        keep(digits, number_of(static_cast<std::uint32_t>(burgers.back())));
    } else {
        listing.used = add_lines<true>(listing, burgers, listing.last, digits, listing.used);
    }
    listing.digits = digits;
    listing.last = burgers.back();
}

void finish_listing(Listing& listing) {
    write_block(listing);
    write_text(listing.out, console_text::blank_line);
    write_text(listing.out, console_text::enter_ends);
}
