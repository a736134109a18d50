// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "app/console.h"
#include "app/console_texts.h"

struct Listing {
    std::FILE* out;
    std::size_t used;   // bytes of the block formatted and not yet written
    std::int32_t last;  // the latest burger listed, or 0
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
// The average gap up to which the lines are stepped by short gaps, those
// of more than four digits made afresh: where gaps are random, at this
// average one comes about once in 20000 lines. It tunes speed only: both
// ways list the same bytes. Re-measured by bench/run, whose 10^6 of
// 2147483647 is stepped by any gap and its other shapes by short gaps.
constexpr std::int64_t short_gaps_mean = 1000;

constexpr std::size_t block_start = sizeof Listing::text - listing_block_size;

char* block_of(Listing& listing) { return listing.text + block_start; }

void write_block(Listing& listing) {
    write_text(listing.out, {block_of(listing), listing.used});
    listing.used = 0;
}

// The lines that fit in the block after its first `used` bytes, whatever
// their digits, so that none is checked on its own; where none does, the
// block is written out first and `used` starts again from 0. The caller
// keeps `used` apart from the listing while it adds lines.
std::size_t lines_fitting(Listing& listing, std::size_t& used) {
    const std::size_t fit = (listing_block_size - used) / line_room;
    if (fit > 0) return fit;
    listing.used = used;
    write_block(listing);
    used = 0;
    return listing_block_size / line_room;
}

// Eight bytes to memory, the lowest first, on either byte order.
void store_lowest_first(char* at, std::uint64_t bytes) {
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    std::memcpy(at, &bytes, sizeof bytes);
}

// Eight bytes from memory, the lowest first, on either byte order.
std::uint64_t load_lowest_first(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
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
// significant in the lowest byte, looked up four at a time, in fewer
// instructions than splitting them by reciprocals. Wrong, but within the
// table, for a larger value.
std::uint64_t eight_digits_lowest_first(std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    return four_digits[value - high * 10000] |
           std::uint64_t{four_digits[std::min<std::uint32_t>(high, 9999)]} << 32;
}

// Powers of ten, for the number of digits.
constexpr std::uint32_t power_of_ten[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// A burger's decimal digits, kept to step from one burger to the next:
// the lowest eight as numbers 0 to 9, the least significant in the lowest
// byte; the two above them as characters, the higher in the lowest byte.
struct Decimal {
    std::uint64_t low;
    std::uint64_t high;
    std::size_t digits;
    std::uint32_t next_power;  // the least burger with more digits
};

Decimal decimal_of(std::uint32_t burger) {
    const auto bits = static_cast<std::uint32_t>(std::bit_width(burger));
    const std::uint32_t at_least = (bits * 1233) >> 12;  // digits - 1 or digits
    const std::size_t digits = at_least + (burger >= power_of_ten[at_least]);
    const std::uint32_t high = burger / 100000000;
    return {eight_digits_lowest_first(burger % 100000000), high / 10 | (high % 10) << 8 | 0x3030,
            digits, digits < most_digits ? power_of_ten[digits] : UINT32_MAX};
}

// A stepped burger's ten digits are stored whole, leading zeros and all,
// from as many bytes before its line: over the end of the line before it,
// which the last eight bytes of the suffix, stored after them, put back.
// That is the suffix of a line, or the empty line before the first, which
// ends as the suffix does, or the room before the block. Burgers of one
// digit, with nine zeros before them, are never stepped. It saves shifting
// the digits down past the zeros, or masking the zeros off, at every line.
constexpr std::size_t put_back = 8;
// The least burger that is stepped.
constexpr std::int32_t least_stepped = 10;
static_assert(console_text::blank_line == suffix.substr(suffix.size() - 1) &&
              put_back <= suffix.size() && put_back <= block_start &&
              least_stepped >= power_of_ten[most_digits - put_back - 1]);

// Steps `decimal` from the burger `last` to `burger` above it, adding the
// gap's digits to the lowest eight, a byte a digit, in one addition: each
// byte is biased by 246, so that a sum past 9 carries into the next, and
// the bias is taken back out of the bytes that did not carry, whose top
// bit it leaves set. Where the sum carries past the eight digits, or the
// burger has more digits than the last, or the gap more than eight, its
// digits are made afresh: some fifty times at most in a listing, besides
// the first burger of each block that the draw hands over. Where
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

// How the digits of each line are made: a burger of one digit is its own;
// the others are stepped from the last line's, by gaps of any length or
// of up to four digits.
enum class Lines { of_one_digit, stepped, stepped_by_short_gaps };

// Adds the line of each of `burgers` to the listing, writing its block
// whenever full.
template <Lines made>
void add_lines(Listing& listing, std::span<const std::int32_t> burgers) {
    char suffix_copy[copied] = {};
    std::memcpy(suffix_copy, suffix.data(), suffix.size());
    std::uint64_t suffix_end;
    std::memcpy(&suffix_end, suffix.data() + suffix.size() - put_back, put_back);
    // Made afresh at the first burger stepped to: no burger is below its
    // next power.
    Decimal decimal{};
    // Kept apart from the listing while its block is written, which could
    // otherwise be taken to overwrite them.
    std::int32_t last = listing.last;
    std::size_t used = listing.used;
    char* const block = block_of(listing);
    for (std::size_t at = 0; at < burgers.size();) {
        const std::size_t lines = std::min(lines_fitting(listing, used), burgers.size() - at);
        for (const std::int32_t burger : burgers.subspan(at, lines)) {
            char* const line = block + used;
            std::size_t size;
            if constexpr (made == Lines::of_one_digit) {
                *line = static_cast<char>('0' + burger);
                size = 1;
            } else {
                step<made == Lines::stepped_by_short_gaps>(decimal, static_cast<std::uint32_t>(last),
                                                            static_cast<std::uint32_t>(burger));
                store_whole(decimal, line, suffix_end);
                size = decimal.digits;
            }
            last = burger;
            std::memcpy(line + size, suffix_copy, copied);
            used += size + suffix.size();
        }
        at += lines;
    }
    listing.last = last;
    listing.used = used;
}

// Steps the number whose digits, as characters, are the first `digits`
// bytes of the words `text`, the lowest byte first, one up; all nines turn
// to all zeros.
void step_up(std::uint64_t (&text)[2], std::size_t digits) {
    for (std::size_t at = digits; at-- > 0;) {
        std::uint64_t& word = text[at / 8];
        const unsigned shift = 8 * (at % 8);
        if ((word >> shift & 0xFF) != '9') {
            word += std::uint64_t{1} << shift;
            return;
        }
        word -= std::uint64_t{'9' - '0'} << shift;
    }
}

// Adds the lines of the consecutive burgers `first` to `last`, all of
// `digits` digits, two or more. Each line's text is the line before's with
// its last digit one up, and at every tenth line its tens one up too: its
// first 16 bytes are kept in two words and stepped so, and its other 16,
// the rest of the suffix, are the same in every line of the run. Digits
// are made from a burger only for the first line.
void add_run(Listing& listing, std::uint32_t first, std::uint32_t last, std::size_t digits) {
    const std::size_t line_size = digits + suffix.size();
    char text[line_room] = {};
    std::to_chars(text, text + digits, first - first % 10);
    std::memcpy(text + digits, suffix.data(), suffix.size());
    // The first line of the ten that `first` is among, whose last digit is
    // a zero.
    std::uint64_t tens[2] = {load_lowest_first(text), load_lowest_first(text + 8)};
    const std::uint64_t rest[2] = {load_lowest_first(text + 16), load_lowest_first(text + 24)};
    // One up in the last digit, as an addition to each word: added to both,
    // rather than to the one picked by an index, the words stay in
    // registers.
    const std::uint64_t one = std::uint64_t{1} << 8 * ((digits - 1) % 8);
    const std::uint64_t one_low = digits <= 8 ? one : 0;
    const std::uint64_t one_high = digits <= 8 ? 0 : one;
    unsigned ones = first % 10;
    std::uint64_t low = tens[0] + ones * one_low;
    std::uint64_t high = tens[1] + ones * one_high;
    std::size_t used = listing.used;
    char* const block = block_of(listing);
    for (std::size_t left = std::size_t{last - first} + 1; left > 0;) {
        const std::size_t lines = std::min(lines_fitting(listing, used), left);
        for (std::size_t i = 0; i < lines; ++i) {
            char* const at = block + used;
            store_lowest_first(at, low);
            store_lowest_first(at + 8, high);
            store_lowest_first(at + 16, rest[0]);
            store_lowest_first(at + 24, rest[1]);
            used += line_size;
            if (++ones < 10) {
                low += one_low;
                high += one_high;
                continue;
            }
            ones = 0;
            step_up(tens, digits - 1);
            low = tens[0];
            high = tens[1];
        }
        left -= lines;
    }
    listing.used = used;
    listing.last = static_cast<std::int32_t>(last);
}

// Adds the lines of the consecutive burgers `first` to `last`, of two
// digits or more, a run for each number of digits.
void add_runs(Listing& listing, std::uint32_t first, std::uint32_t last) {
    for (std::size_t digits = 2; digits <= most_digits; ++digits) {
        const std::uint32_t past = digits < most_digits ? power_of_ten[digits] : UINT32_MAX;
        if (first >= past) continue;
        const std::uint32_t run_last = std::min(last, past - 1);
        add_run(listing, first, run_last, digits);
        if (run_last == last) return;
        first = run_last + 1;
    }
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

void list_burgers(std::span<const std::int32_t> burgers, void* taker) {
    Listing& listing = *static_cast<Listing*>(taker);
    const auto one_digit = static_cast<std::size_t>(
        std::ranges::lower_bound(burgers, least_stepped) - burgers.begin());
    add_lines<Lines::of_one_digit>(listing, burgers.first(one_digit));
    const auto rest = burgers.subspan(one_digit);
    if (rest.empty()) return;
    // Burgers are handed over ascending, each listed once: a span whose
    // ends are as far apart as its burgers are many is a run.
    const auto first = static_cast<std::uint32_t>(rest.front());
    const auto last = static_cast<std::uint32_t>(rest.back());
    if (last - first == rest.size() - 1) {
        add_runs(listing, first, last);
        return;
    }
    // Burgers short_gaps_mean apart or less on average are stepped by gaps
    // looked up as four digits, one look-up a line, and the rare longer
    // gaps made afresh; sparser ones by gaps split into eight digits, as
    // with four many would be made afresh.
    const std::int64_t gaps = std::int64_t{rest.back()} - listing.last;
    if (gaps <= short_gaps_mean * static_cast<std::int64_t>(rest.size())) {
        add_lines<Lines::stepped_by_short_gaps>(listing, rest);
    } else {
        add_lines<Lines::stepped>(listing, rest);
    }
}

void finish_listing(Listing& listing) {
    write_block(listing);
    write_text(listing.out, console_text::blank_line);
    write_text(listing.out, console_text::enter_ends);
}
