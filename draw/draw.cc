// SPDX-License-Identifier: MIT
#include "draw/draw.h"

#include <algorithm>

#include "draw/forms.h"
#include "draw/tuning.h"

namespace {

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;
static_assert(sparse_room_limit + 4 * mebibyte <= 600 * mebibyte);

// The most memory a draw may obtain: see draw_picks().
std::uint64_t room_bound(std::int32_t pick_count, std::int32_t burger_total) {
    const auto fewer = static_cast<std::uint64_t>(std::min(pick_count, burger_total - pick_count));
    return std::min(4 * mebibyte + 16 * fewer, 600 * mebibyte);
}

}  // namespace

// The sparse form's time grows with the log of the picks and the bitmap's
// with the log of the burgers, so with few picks the sparse form is the
// faster. Toward half the burgers picked they draw about as fast alone,
// but every byte the sparse form holds is fresh memory, whose first touch
// costs time, where the bitmap holds under half a byte a burger; so the
// bitmap takes over well before half. With most burgers picked, the
// leftovers track only the few left over, until so many are left that the
// bitmap is the faster again. The shares are in draw/tuning.h. Past some
// millions left over the leftovers put their draws back a batch at a
// time, slower than the bitmap draws, which then serves wherever its room
// keeps within the bound: at the largest totals. Up to there the
// leftovers serve even where the bitmap would fit, as the listing writes
// the runs of consecutive burgers they hand over faster.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total) {
    const std::int32_t leftover_count = burger_total - pick_count;
    if (pick_count <= leftover_count) {
        return pick_count <= burger_total / tuning::sparse_share &&
                       sparse_room_bytes(pick_count, burger_total) <= sparse_room_limit
                   ? DrawForm::sparse
                   : DrawForm::bitmap;
    }
    if (leftover_count > burger_total / tuning::leftovers_share) return DrawForm::bitmap;
    return leftover_count > tuning::leftovers_ahead_of_bitmap &&
                   bitmap_room_bytes(pick_count, burger_total) <=
                       room_bound(pick_count, burger_total)
               ? DrawForm::bitmap
               : DrawForm::leftovers;
}

bool draw_picks(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                void* taker) {
    return form_entry(choose_draw_form(pick_count, burger_total))
        .draw(pick_count, burger_total, take, taker);
}
