// SPDX-License-Identifier: MIT
// The listing of the drawn burgers: an empty line, then one line a burger,
// its number in decimal followed by 番目のバーガー, then an empty line and
// the closing line. The lines are formatted into one large block and
// written a block at a time: 2^31 picks make about 50 GB of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

inline constexpr std::size_t listing_block_size = std::size_t{1} << 20;

// A listing being written to `out`. Large: keep it in static storage.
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

// Starts a listing to `out` with its empty line; nothing is written yet.
void start_listing(Listing& listing, std::FILE* out);

// Adds a line for each burger; a TakeBurgers for the draw, with the
// Listing as its taker.
void list_burgers(std::span<const std::int32_t> burgers, void* listing);

// Writes what is left of the listing, then its empty line and the closing
// line.
void finish_listing(Listing& listing);
