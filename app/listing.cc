// SPDX-License-Identifier: MIT
#include "app/listing.h"

#include <charconv>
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
constexpr std::size_t longest_number = 11;  // -2147483648
// Bytes copied for a line's number and its suffix: whole 16-byte words,
// which cost less than copies of the exact size; the block keeps room for
// what they write past the line.
constexpr std::size_t copied = 16;
static_assert(suffix.size() <= copied && longest_number <= copied);
constexpr std::size_t line_room = 2 * copied;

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

void format(Digits& digits, std::int32_t burger) {
    char text[longest_number];
    const auto size = static_cast<std::size_t>(
        std::to_chars(text, text + longest_number, burger).ptr - text);
    std::memcpy(digits.head, text, size - 1);
    digits.head_size = size - 1;
    digits.last = text[size - 1];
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

void list_burgers(std::span<const std::int32_t> burgers, void* taker) {
    Listing& listing = *static_cast<Listing*>(taker);
    char suffix_copy[copied] = {};
    std::memcpy(suffix_copy, suffix.data(), suffix.size());
    // Kept apart from the listing while its block is written, which could
    // otherwise be taken to overwrite them.
    Digits digits = listing.digits;
    std::int32_t last = listing.last;
    std::size_t used = listing.used;
    for (const std::int32_t burger : burgers) {
        // Ascending burgers a few apart are most of a dense listing.
        if (last != 0 && burger - last <= 9) {
            count_up(digits, burger - last);
        } else {
            format(digits, burger);
        }
        last = burger;
        if (listing_block_size - used < line_room) {
            listing.used = used;
            write_block(listing);
            used = 0;
        }
        char* const line = listing.block + used;
        std::memcpy(line, digits.head, copied);
        line[digits.head_size] = digits.last;
        std::memcpy(line + digits.head_size + 1, suffix_copy, copied);
        used += digits.head_size + 1 + suffix.size();
    }
    listing.digits = digits;
    listing.last = last;
    listing.used = used;
}

void finish_listing(Listing& listing) {
    write_block(listing);
    write_text(listing.out, console_text::blank_line);
    write_text(listing.out, console_text::enter_ends);
}
