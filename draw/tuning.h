// SPDX-License-Identifier: MIT
// The draw's tuning knobs, in one place. Each tunes speed only: any value
// that keeps its constraint gives the same burgers for the same seed and
// counts. The tests that straddle the rule's, the placing's and the
// leftovers' boundaries build their cases from these names; doc/design.md
// lists, for each knob, the tests that reach it. Re-measure a change with
// bench/run, which times the whole tool against the build before it
// (`bench/run 5 <revision>`), and build/bench/bench/draw_forms, which times
// each form alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tuning {

// --- The rule between the forms (draw/draw.cc) ---

// The sparse form serves at most a sparse_share-th of the burgers picked;
// past that, up to half, the bitmap. The leftovers serve all but at most a
// leftovers_share-th, but for more than leftovers_ahead_of_bitmap left
// over where the bitmap's room keeps within the memory bound; from there
// down to half, the bitmap. Any shares and counts keep the burgers; the
// memory bound, which the tests hold every chosen shape to, limits them.
inline constexpr std::int32_t sparse_share = 8;
inline constexpr std::int32_t leftovers_share = 32;
inline constexpr std::int32_t leftovers_ahead_of_bitmap = std::int32_t{1} << 22;

// --- The placing of a run of draws (draw/placing.cc) ---

// Runs of at most this many draws are settled by insertion.
inline constexpr std::size_t few_draws = 8;
// A range at most this many 64-bit words wide is settled as bits.
inline constexpr std::size_t leaf_words = 4;
inline constexpr std::uint32_t leaf_width = 64 * leaf_words;
// A range of up to sixteen leaves is settled in their words, with no cut,
// once it holds at least this many draws.
inline constexpr std::size_t parted_leaf_draws = 64;
inline constexpr std::uint32_t parted_width = 16 * leaf_width;
// A range of sixteen parts of sixteen pieces, each piece at most 255
// burgers (its count fits a byte, and its bits a leaf), is settled in the
// pieces' words, with no cut, once it holds at least this many draws.
inline constexpr std::uint32_t widest_piece = UINT8_MAX;
inline constexpr std::uint32_t pieced_width = 16 * 16 * widest_piece;
inline constexpr std::size_t pieced_leaf_draws = 512;
static_assert(widest_piece <= leaf_width, "a piece must fit the words of one leaf");

// --- The processor (draw/processor.cc) ---

// Runs of fewer draws take the plain path without asking the processor
// what it offers: the asking costs far more than such a run saves by a
// faster path.
inline constexpr std::size_t probe_draws = 4096;

// --- The bitmap (draw/bitmap.cc) ---

// Words in a node of the lowest level of the tree: each draw of a node
// finds its word among them in 16-bit lanes, so a node holds at most 32768
// burgers; a multiple of sixteen, as the words are found in groups of
// sixteen.
inline constexpr std::size_t node_words = 512;
static_assert(node_words * 64 <= 32768 && node_words % 16 == 0);
// Draws taken at once: a bitmap_batch_share-th of the burgers, within the
// clamps. Its room, 10 bytes a draw, counts toward the memory bound.
inline constexpr std::size_t bitmap_batch_share = 32;
inline constexpr std::size_t bitmap_smallest_batch = std::size_t{1} << 12;
inline constexpr std::size_t bitmap_largest_batch = std::size_t{1} << 24;
// A root of two children draws and cuts its batch this many draws at a
// time, while they are in the cache.
inline constexpr std::size_t two_children_chunk = 4096;
// At most one burger in this many picked, the listing writes each word's
// lowest bits one by one rather than every byte through a table.
inline constexpr std::uint64_t sparse_bits_share = 16;
// Those lowest bits: this many are written whether the word has them or
// not, and only the rest in a loop whose end a branch waits on.
inline constexpr unsigned lowest_bits_written_whole = 4;

// --- The leftovers (draw/leftovers.cc) ---

// Up to this many left over, each draw put back moves their places
// directly; past it, through a tree or a batch at a time. A multiple
// of eight, as their places are moved in whole vectors of eight.
inline constexpr std::size_t few_left_over = 512;
static_assert(few_left_over % 8 == 0, "the places are moved eight at a time");
// Those draws are taken back this many at a time: enough that setting
// the generator's lanes up is a small part of a run, few enough that the
// run's indices stay in the nearest cache.
inline constexpr std::size_t undone_run = 4096;
// Gaps between left-over burgers at least this long are handed over in
// blocks of their own, which the listing writes fastest; shorter ones
// share blocks, which saves handing over many small ones.
inline constexpr std::uint32_t own_blocks_gap = 64;
// Up to this many left over, and more than few_left_over, the draws are
// put back through a tree of the left-over burgers' places
// (draw/places_tree.cc); past it, a batch at a time. The plain path's
// nodes, plain C++, reach less far than AVX2's, which reach past where
// the rule gives the largest total to the bitmap.
inline constexpr std::size_t most_left_over_in_tree = std::size_t{1} << 25;
inline constexpr std::size_t most_left_over_in_plain_tree = std::size_t{1} << 19;
// The tree's draws put back at once: as many as the burgers left over,
// within the clamps; enough that each node of the level above the leaves
// has a few. Their room, 9 bytes a draw, the tree's, about 5 bytes a
// burger left over, and the gaps' 4 must keep within the memory bound.
inline constexpr std::size_t tree_smallest_run = std::size_t{1} << 16;
inline constexpr std::size_t tree_largest_run = std::size_t{1} << 20;
// A batch is an eighth more than the burgers left over, within the clamps.
// Its room, 10 bytes a draw, and the gaps' 4 a left-over burger must keep
// within the 16 bytes a left-over burger of the memory bound.
inline constexpr std::size_t leftovers_smallest_batch = std::size_t{1} << 12;
inline constexpr std::size_t leftovers_largest_batch = std::size_t{1} << 22;

}  // namespace tuning
