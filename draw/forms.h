// SPDX-License-Identifier: MIT
// The forms of the draw, in one table, for the draw itself, its tests, its
// fuzzer and its benchmark; the dialogue needs only draw/draw.h. Every form
// serves any valid counts (1 <= pick_count <= burger_total) with the
// contract of draw_picks() but for its memory bound, and gives the same
// burgers for the same seed and counts: the rule only chooses the form
// that is fastest within the memory bound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw.h"

enum class DrawForm : std::uint8_t {
    // Few picks: every index is drawn up front and all are placed at once
    // among the burgers. 10 bytes a pick, whatever the total.
    sparse,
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

// Each form, in a file of its own: its draw, and the bytes it obtains for
// the counts, counted from the same sizes it asks for, in 64 bits, since a
// form the rule would not choose may ask for more than a 32-bit address
// space holds.
bool draw_sparse(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                 void* taker);
std::uint64_t sparse_room_bytes(std::int32_t pick_count, std::int32_t burger_total);
bool draw_on_bitmap(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                    void* taker);
std::uint64_t bitmap_room_bytes(std::int32_t pick_count, std::int32_t burger_total);
bool draw_leftovers(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                    void* taker);
std::uint64_t leftovers_room_bytes(std::int32_t pick_count, std::int32_t burger_total);

struct FormEntry {
    DrawForm form;
    const char* name;
    bool (*draw)(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                 void* taker);
    std::uint64_t (*room_bytes)(std::int32_t pick_count, std::int32_t burger_total);
};

inline constexpr FormEntry draw_forms[] = {
    {DrawForm::sparse, "sparse", draw_sparse, sparse_room_bytes},
    {DrawForm::bitmap, "bitmap", draw_on_bitmap, bitmap_room_bytes},
    {DrawForm::leftovers, "leftovers", draw_leftovers, leftovers_room_bytes},
};

constexpr const FormEntry& form_entry(DrawForm form) {
    return draw_forms[static_cast<std::size_t>(form)];
}

// The most the sparse form may obtain, whatever the share of burgers
// picked: past it the bitmap serves. It keeps the draw's ceiling of 600
// MiB, with the 4 MiB besides that the memory bound allows; some 54
// million picks.
inline constexpr std::uint64_t sparse_room_limit = std::uint64_t{1} << 29;

// The form that serves the counts in the least time within the memory
// bound of draw_picks().
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total);
