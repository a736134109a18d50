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

// The listing's text is written a block of this many bytes at a time, so
// that a long listing takes few writes; the block is held whole beside the
// draw. It tunes speed only: any size of a line's room or more writes the
// same bytes. Re-measured by bench/run, or the listing alone by
// build/bench/bench/floors --benchmark_filter=listing (bench/run builds it;
// or configure with -DBURGER_DRAW_BENCHMARKS=ON).
inline constexpr std::size_t listing_block_size = std::size_t{1} << 20;

// A listing being written. There is one, in app/listing.cc's static
// storage: its block is too large for the stack.
struct Listing;

// Starts the listing to `out` with its empty line; nothing is written yet.
// Gives the listing, which the burgers are then added to.
Listing& start_listing(std::FILE* out);

// Adds a line for each burger; a TakeBurgers for the draw, with the
// Listing as its taker.
void list_burgers(std::span<const std::int32_t> burgers, void* listing);

// Writes what is left of the listing, then its empty line and the closing
// line.
void finish_listing(Listing& listing);
