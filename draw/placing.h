// SPDX-License-Identifier: MIT
// Placing a run of draws, which every form of the draw does: takes the
// draws' indices in draw order, each the index of its burger among those
// still free when it was drawn, and gives the positions the draws took
// among the burgers free before the run, ascending. Time grows with
// draws * log(draws), whatever the number of free burgers; the caller
// provides the room, some 10 bytes a draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Entries of room that placing `draws` draws needs.
std::size_t placing_room(std::size_t draws);

// `room` holds placing_room(draws) entries, the draws' indices in draw
// order in the first `draws`; `free_burgers` were free before the first
// draw. Leaves in those entries the positions of the drawn burgers among
// the free ones, counting from 1, in ascending order; the rest of `room`
// is scratch.
void place_draws(std::span<std::uint32_t> room, std::size_t draws,
                 std::uint32_t free_burgers);

// Whether draws are placed here with AVX-512: on x86-64 processors that
// have it, where the system keeps its registers. The burgers are the same
// either way.
bool placing_uses_wide_lanes();

// A cut, for a form that keeps its own counts of the free burgers of each
// of sixteen parts, and places its draws in them itself.
inline constexpr std::size_t cut_parts = 16;

// Entries of scratch that a cut of `draws` draws needs.
std::size_t cut_notes_room(std::size_t draws);

// `from` holds draws in draw order, each the index of its burger among the
// free burgers of the parts when it was drawn; `part_free` the free burgers
// of each part, in order, before the first draw. Moves each draw to the
// part it lands in, into `to`, which holds as many entries: the parts
// ascending, draw order kept within each, and each index now counted among
// its part's free burgers. Gives in drawn_below[m] the draws that landed
// below part m, and in drawn_below[cut_parts] all of them. `from` and
// `notes`, of cut_notes_room() entries, are left as scratch.
void cut_draws(std::span<std::uint32_t> from, std::span<std::uint32_t> to,
               const std::uint32_t (&part_free)[cut_parts], std::span<std::uint32_t> notes,
               std::uint32_t (&drawn_below)[cut_parts + 1]);

// For a form that keeps its burgers as bits, in nodes of 512 words of 64:
// finds the word of each draw of `draws`, each the index of its burger
// among the node's free burgers when it was drawn, from the free burgers
// of each word before the first draw, `word_free`, each at most 64. The
// draws stay in draw order, each index now counted among its word's free
// burgers, and word_of[i] is the word draw i landed in; `word_of` holds as
// many entries as `draws`.
inline constexpr std::size_t node_words = 512;
void find_draw_words(std::span<std::uint32_t> draws,
                     std::span<const std::uint8_t, node_words> word_free,
                     std::span<std::uint16_t> word_of);
