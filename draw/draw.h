// SPDX-License-Identifier: MIT
// The draw without replacement: takes the two counts, draws the burgers,
// and hands them to the caller in ascending order. The random source must
// already be seeded; the draw obtains the memory it needs and releases it
// before it returns.
//
// What the draw is: draw i (from 0) takes the k-th smallest burger not yet
// drawn, with k = draw_index(burger_total - i), one call per pick in pick
// order, so the burgers depend only on the seed and the two counts. Only
// the set of drawn burgers is listed, so the forms below are free to find
// that set in other orders; each gives the same burgers for the same seed
// and counts.
#pragma once

#include <cstdint>
#include <span>

// Takes the drawn burgers, ascending, a block at a time; `taker` is what
// the caller gave the draw.
using TakeBurgers = void (*)(std::span<const std::int32_t> burgers, void* taker);

// The forms of the draw.
enum class DrawForm {
    // Few picks: the indices are drawn up front and placed by halving the
    // range of burgers. 6 bytes a pick, whatever the total.
    halving,
    // The middle, and the most picks: one bit a burger says whether it is
    // drawn, with counts of the free ones to find the k-th; batches of draws
    // are placed by halving. About 15 bytes a hundred burgers, and 6 bytes
    // a draw of a batch (at most 2^20 of them).
    bitmap,
    // Most of the burgers picked: the draw is run backwards from its end,
    // tracking only the burgers left over. 4 to 16 bytes a burger left
    // over.
    leftovers,
};

// The form that serves the counts in the least time within their memory
// bound (4 MiB + 16 bytes for each pick or left-over burger, whichever are
// fewer). Requires 1 <= pick_count <= burger_total.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total);

// Draws pick_count of the burgers 1 to burger_total in the form the rule
// chooses, and hands them to `take` in ascending order. Gives false, having
// handed over nothing, when the memory the form needs cannot be had.
// Requires 1 <= pick_count <= burger_total.
bool draw_picks(std::int32_t pick_count, std::int32_t burger_total,
                TakeBurgers take, void* taker);

// Each form, in a file of its own, with the contract of draw_picks(); any
// of them serves any valid counts, and the rule only chooses between them.
bool draw_by_halving(std::int32_t pick_count, std::int32_t burger_total,
                     TakeBurgers take, void* taker);
bool draw_on_bitmap(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker);
bool draw_leftovers(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker);
