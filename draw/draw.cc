// SPDX-License-Identifier: MIT
#include "draw/draw.h"

#include "draw/forms.h"

namespace {

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

// Room past which the halving gives way to the bitmap at any share of the
// burgers: some 54 million picks. The bitmap holds at most some 450 MiB,
// at the largest total; the halving must keep within the draw's ceiling
// of 600 MiB, with the 4 MiB that the bound allows besides.
constexpr std::uint64_t halving_room_limit = std::uint64_t{1} << 29;
static_assert(halving_room_limit + 4 * mebibyte <= 600 * mebibyte);

}  // namespace

// The rule. Each form's time a pick, alone on the same counts, is in
// bench/RESULTS.md (bench/draw_forms); the boundaries come from there.
// - At most half the burgers picked: the halving, in 10 bytes a pick. Its
//   time grows with the log of the picks, the bitmap's with the log of the
//   burgers, so the halving is the faster up to an eighth of the burgers or
//   up to 2^23 picks; past both, the bitmap. Past its room limit, the
//   bitmap at any share.
// - More picked: the leftovers, in 4 to 16 bytes a burger left over, while
//   at most a thirty-second of the burgers are left over; past that the
//   bitmap, which is then the faster.
// The eighth, the 2^23 picks and the thirty-second tune speed only: any
// values give the same burgers. They must keep each shape within the
// memory bound, which the tests hold every form the rule chooses to.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total) {
    const std::int32_t leftover_count = burger_total - pick_count;
    if (pick_count <= leftover_count) {
        constexpr std::int32_t halving_picks = std::int32_t{1} << 23;
        const bool halving_faster =
            pick_count <= burger_total / 8 || pick_count <= halving_picks;
        return halving_faster &&
                       halving_room_bytes(pick_count, burger_total) <= halving_room_limit
                   ? DrawForm::halving
                   : DrawForm::bitmap;
    }
    return leftover_count <= burger_total / 32 ? DrawForm::leftovers : DrawForm::bitmap;
}

bool draw_in_form(DrawForm form, std::int32_t pick_count, std::int32_t burger_total,
                  TakeBurgers take, void* taker) {
    switch (form) {
        case DrawForm::halving:
            return draw_by_halving(pick_count, burger_total, take, taker);
        case DrawForm::bitmap:
            return draw_on_bitmap(pick_count, burger_total, take, taker);
        case DrawForm::leftovers:
            return draw_leftovers(pick_count, burger_total, take, taker);
    }
    return false;
}

std::uint64_t form_room_bytes(DrawForm form, std::int32_t pick_count,
                              std::int32_t burger_total) {
    switch (form) {
        case DrawForm::halving:
            return halving_room_bytes(pick_count, burger_total);
        case DrawForm::bitmap:
            return bitmap_room_bytes(pick_count, burger_total);
        case DrawForm::leftovers:
            return leftovers_room_bytes(pick_count, burger_total);
    }
    return 0;
}

bool draw_picks(std::int32_t pick_count, std::int32_t burger_total,
                TakeBurgers take, void* taker) {
    return draw_in_form(choose_draw_form(pick_count, burger_total), pick_count,
                        burger_total, take, taker);
}
