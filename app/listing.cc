// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "app/console.h"
#include "app/console_texts.h"

struct Listing {
    std::FILE* out;
    std::size_t used;   // bytes of the block formatted and not yet written
    std::int32_t last;  // the latest burger listed, or 0
    // Its decimal digits, kept to count up in place: all but the last, and
    // the last.
    struct Digits {
        std::size_t head_size;
        char head[16];
        char last;
    } digits;
    // The block, after room for what a number stored whole writes before
    // its line (see store_whole()), which is never written out.
    char text[16 + listing_block_size];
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
// The average gap, in halves of a burger, past which a run of burgers has
// its digits stepped from one burger to the next, rather than counted up.
constexpr std::int64_t far_apart_halves = 3;
// The average gap up to which gaps of more than four digits are taken to
// be rare: about once in 20000 lines at most, where gaps are random.
constexpr std::int64_t short_gaps_mean = 1000;

constexpr std::size_t block_start = sizeof Listing::text - listing_block_size;

char* block_of(Listing& listing) { return listing.text + block_start; }

void write_block(Listing& listing) {
    write_text(listing.out, {block_of(listing), listing.used});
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

// A burger's decimal digits, kept to step from one burger to the next: the
// lowest eight as numbers 0 to 9, the least significant in the lowest
// byte; the two above them as characters, the higher in the lowest byte.
struct Decimal {
    std::uint64_t low;
    std::uint64_t high;
    std::size_t digits;
    std::uint32_t next_power;  // the least burger with more digits
    // The leading zeros of the ten digits, in bits: a shift by 64 or more
    // is not defined, so whether they reach past the first word, and how
    // far within it.
    bool past_first;
    unsigned within;
};

Decimal decimal_of(std::uint32_t burger) {
    const auto bits = static_cast<std::uint32_t>(std::bit_width(burger));
    const std::uint32_t at_least = (bits * 1233) >> 12;  // digits - 1 or digits
    const std::size_t digits = at_least + (burger >= power_of_ten[at_least]);
    const std::uint32_t high = burger / 100000000;
    const unsigned skipped = 8 * static_cast<unsigned>(most_digits - digits);
    return {__builtin_bswap64(eight_digits(burger % 100000000)),
            high / 10 | (high % 10) << 8 | 0x3030,
            digits,
            digits < most_digits ? power_of_ten[digits] : UINT32_MAX,
            skipped >= 64,
            skipped & 63};
}

// The four decimal digits of every value below 10^4, as numbers 0 to 9,
// the least significant in the lowest byte.
constexpr auto four_digits = [] {
    std::array<std::uint32_t, 10000> table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) {
        table[value] = value % 10 | (value / 10 % 10) << 8 | (value / 100 % 10) << 16 |
                       (value / 1000) << 24;
    }
    return table;
}();

// The eight decimal digits of `value` < 10^8, as numbers 0 to 9, the least
// significant in the lowest byte, looked up four at a time: a third of
// the instructions of splitting them by reciprocals, as eight_digits()
// does. Wrong, but within the table, for a larger value.
std::uint64_t eight_digits_lowest_first(std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    return four_digits[value - high * 10000] |
           std::uint64_t{four_digits[std::min<std::uint32_t>(high, 9999)]} << 32;
}

// A stepped burger's ten digits are stored whole, leading zeros and all,
// from as many bytes before its line: over the end of the line before it,
// which the last eight bytes of the suffix, stored after them, put back.
// That is the suffix of a line, or the empty line before the first, which
// ends as the suffix does, or the room before the block. Burgers of one
// digit, with nine zeros before them, are never stepped. It saves shifting
// the digits down past the zeros, or masking the zeros off, some ten
// instructions a line.
constexpr std::size_t put_back = 8;
static_assert(console_text::blank_line == suffix.substr(suffix.size() - 1) &&
              put_back <= suffix.size() && put_back <= block_start &&
              most_digits - put_back <= 2);

// The least burger that is stepped.
constexpr std::int32_t least_stepped = 10;

// Steps `decimal` from the burger `last` to `burger` above it, adding the
// gap's digits to the lowest eight, a byte a digit, in one addition: each
// byte is biased by 246, so that a sum past 9 carries into the next, and
// the bias is taken back out of the bytes that did not carry, whose top
// bit it leaves set. Where the sum carries past the eight digits, or the
// burger has more digits than the last, or the gap more than eight, its
// digits are made afresh: some fifty times at most in a listing. Where
// `short_gaps`, gaps of more than four digits are made afresh too, which
// saves splitting each gap in two halves to look up.
template <bool short_gaps>
[[gnu::always_inline]] inline void step(Decimal& decimal, std::uint32_t last,
                                        std::uint32_t burger) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr auto longest = static_cast<std::uint32_t>(short_gaps ? four_digits.size() - 1 : 99999999);
    const std::uint32_t gap = burger - last;
    // Wrong for a gap longer than `longest`, and then not used.
    const std::uint64_t gap_digits = short_gaps ? four_digits[std::min(gap, longest)]
                                                : eight_digits_lowest_first(gap);
    const std::uint64_t sum = decimal.low + gap_digits + 246 * ones;
    if (gap > longest || burger >= decimal.next_power || sum >> 63 == 0) [[unlikely]] {
        decimal = decimal_of(burger);
        return;
    }
    decimal.low = sum - ((sum >> 7) & ones) * 246;
}

// Stores the stepped burger's line, but for its suffix, at `line`.
[[gnu::always_inline]] inline void store_whole(const Decimal& decimal, char* line,
                                               std::uint64_t suffix_end) {
    const std::uint64_t low = __builtin_bswap64(decimal.low) | 0x3030303030303030;
    char* const at = line - (most_digits - decimal.digits);
    store_lowest_first(at, decimal.high | low << 16);
    store_lowest_first(at + 8, low >> 48);
    std::memcpy(line - put_back, &suffix_end, put_back);
}

// The decimal digits of a burger, as the 16 bytes stored for them, lowest
// first, and how many.
struct Number {
    std::uint64_t first, second;
    std::size_t digits;
};

// Ten digits are made at once and the leading zeros shifted out, without a
// loop over the digits. Inlined at each of its calls, which the compiler
// declines by itself: out of line, it returns the number through memory.
[[gnu::always_inline]] inline Number number_in(const Decimal& decimal) {
    // Ten digits with leading zeros, as bytes 0 to 9 of a 16-byte string,
    // then moved down past the leading zeros.
    const std::uint64_t low = __builtin_bswap64(decimal.low) | 0x3030303030303030;
    const std::uint64_t first = decimal.high | low << 16;
    const std::uint64_t second = low >> 48;
    const unsigned within = decimal.within;
    const std::uint64_t lower = decimal.past_first ? second : first;
    const std::uint64_t upper = decimal.past_first ? 0 : second;
    return {(lower >> within) | ((upper << 1) << (63 - within)), upper >> within,
            decimal.digits};
}

// Measured for 2*10^7 lines with gaps of 1 to 41: 11.0 ns a line, against
// 15.8 with std::to_chars.
[[gnu::always_inline]] inline Number number_of(std::uint32_t burger) {
    return number_in(decimal_of(burger));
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
    std::memcpy(block_of(listing), console_text::blank_line.data(),
                console_text::blank_line.size());
    listing.used = console_text::blank_line.size();
    return listing;
}

namespace {

// How the digits of each line are made from the last line's.
enum class Lines { counted_up, stepped, stepped_by_short_gaps };

// The line of each of `burgers`, after the burger `last`, added to the
// block from `used` on: where counted up, each burger's digits counted up
// from the last one's `digits` when a few above it, else formatted afresh
// and kept in `digits`; where stepped, each burger's digits stepped from
// the last one's. Gives where the block is used up to.
template <Lines lines_made>
std::size_t add_lines(Listing& listing, std::span<const std::int32_t> burgers,
                      std::int32_t last, Digits& digits, std::size_t used) {
    char suffix_copy[copied] = {};
    std::memcpy(suffix_copy, suffix.data(), suffix.size());
    // Made afresh at the first burger stepped to: no burger is below its
    // next power.
    Decimal decimal{};
    std::uint64_t suffix_end;
    std::memcpy(&suffix_end, suffix.data() + suffix.size() - put_back, put_back);
    char* const block = block_of(listing);
    for (std::size_t at = 0; at < burgers.size();) {
        // The lines that fit in the block whatever their digits; none is
        // checked on its own.
        std::size_t fit = (listing_block_size - used) / line_room;
        if (fit == 0) {
            listing.used = used;
            write_block(listing);
            used = 0;
            fit = listing_block_size / line_room;
        }
        const std::size_t lines = std::min(fit, burgers.size() - at);
        for (const std::int32_t burger : burgers.subspan(at, lines)) {
            char* const line = block + used;
            std::size_t size;
            if constexpr (lines_made == Lines::counted_up) {
                // Ascending burgers a few apart are most of a dense listing.
                if (last != 0 && burger - last <= 9) {
                    count_up(digits, burger - last);
                    std::memcpy(line, digits.head, copied);
                    line[digits.head_size] = digits.last;
                    size = digits.head_size + 1;
                } else {
                    const Number number = number_of(static_cast<std::uint32_t>(burger));
                    store(line, number);
                    size = number.digits;
                    keep(digits, number);
                }
            } else {
                step<lines_made == Lines::stepped_by_short_gaps>(decimal, static_cast<std::uint32_t>(last), static_cast<std::uint32_t>(burger));
                store_whole(decimal, line, suffix_end);
                size = decimal.digits;
            }
            last = burger;
            std::memcpy(line + size, suffix_copy, copied);
            used += size + suffix.size();
        }
        at += lines;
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
    // Burgers more than one and a half apart on average have their digits
    // stepped, every one; where a thousand apart or less, by gaps of up to
    // four digits. Both choices tune speed only: every way gives the same
    // lines. Measured on 10^7 lines with gaps of one more than a geometric
    // draw, the least of six runs: stepped by short gaps, 3.2 ns a line at
    // averages of 2 to 100, where it took 4.4 to 4.6 with the gap split in
    // two halves and the zeros before the digits masked off; stepped, 4.2
    // to 4.3 at 5000 to 10^5, where it took 4.4 to 4.5. At 10^8 of
    // 2^31 - 1, 3.5 ns a line against 4.6.
    const std::int64_t gaps = std::int64_t{burgers.back()} - listing.last;
    const auto lines = static_cast<std::int64_t>(burgers.size());
    if (2 * gaps > far_apart_halves * lines) {
        const auto one_digit = static_cast<std::size_t>(
            std::ranges::lower_bound(burgers, least_stepped) - burgers.begin());
        const std::size_t used = add_lines<Lines::counted_up>(listing, burgers.first(one_digit),
                                                              listing.last, digits, listing.used);
        const std::int32_t last = one_digit > 0 ? burgers[one_digit - 1] : listing.last;
        const auto rest = burgers.subspan(one_digit);
        listing.used = gaps <= short_gaps_mean * lines
                           ? add_lines<Lines::stepped_by_short_gaps>(listing, rest, last, digits, used)
                           : add_lines<Lines::stepped>(listing, rest, last, digits, used);
        keep(digits, number_of(static_cast<std::uint32_t>(burgers.back())));
    } else {
        listing.used = add_lines<Lines::counted_up>(listing, burgers, listing.last, digits, listing.used);
    }
    listing.digits = digits;
    listing.last = burgers.back();
}

void finish_listing(Listing& listing) {
    write_block(listing);
    write_text(listing.out, console_text::blank_line);
    write_text(listing.out, console_text::enter_ends);
}
