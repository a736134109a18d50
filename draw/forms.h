// SPDX-License-Identifier: MIT
// The forms of the draw, for the draw itself, its tests and its benchmark;
// the dialogue needs only draw/draw.h. Every form serves any valid counts
// (1 <= pick_count <= burger_total) with the contract of draw_picks(), and
// gives the same burgers for the same seed and counts: the rule only
// chooses the one that is fastest within the memory bound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw.h"

enum class DrawForm {
    // Few picks: the indices are drawn up front and placed all at once.
    // 10 bytes a pick, whatever the total.
    halving,
    // The middle, and the most picks: one bit a burger says whether it is
    // drawn, with a tree of counts of the free ones to find the k-th;
    // batches of draws are cut down the tree at once. About 14 bytes a
    // hundred burgers, and 10 bytes a draw of a batch.
    bitmap,
    // Most of the burgers picked: the draw is run backwards from its end,
    // tracking only the burgers left over. 4 to 16 bytes a burger left
    // over.
    leftovers,
};

// The form that serves the counts in the least time within the memory
// bound of draw_picks().
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total);

// Draws in `form`, with the contract of draw_picks() but for its memory
// bound, which only the chosen form keeps.
bool draw_in_form(DrawForm form, std::int32_t pick_count, std::int32_t burger_total,
                  TakeBurgers take, void* taker);

// The bytes `form` obtains for the counts: the sizes it asks for, counted
// in 64 bits, since a form the rule would not choose may ask for more than
// a 32-bit address space holds.
std::uint64_t form_room_bytes(DrawForm form, std::int32_t pick_count,
                              std::int32_t burger_total);

// Each form, and the bytes it obtains, in a file of its own.
bool draw_by_halving(std::int32_t pick_count, std::int32_t burger_total,
                     TakeBurgers take, void* taker);
std::uint64_t halving_room_bytes(std::int32_t pick_count, std::int32_t burger_total);
bool draw_on_bitmap(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker);
std::uint64_t bitmap_room_bytes(std::int32_t pick_count, std::int32_t burger_total);
bool draw_leftovers(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker);
std::uint64_t leftovers_room_bytes(std::int32_t pick_count, std::int32_t burger_total);
