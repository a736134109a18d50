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
// bench/RESULTS.md (bench/draw_forms); the boundaries come from there and
// from runs of the whole tool.
// - At most half the burgers picked: the halving, in 10 bytes a pick, up to
//   an eighth of the burgers; past that, and past its room limit at any
//   share, the bitmap. The halving's time grows with the log of the picks,
//   the bitmap's with the log of the burgers, so with few picks the halving
//   is the faster. Past an eighth the two draw about as fast alone, but
//   every byte the halving holds is fresh memory, whose first touch costs
//   time here, and the bitmap holds under half a byte a burger. Timed as
//   bench/run times the tool, in turn with shuf (each the median of four to
//   six rounds), 5*10^6 of 10^7 took 0.13 of shuf's time on the bitmap
//   against 0.16 by the halving, 2.5*10^6 of 10^7 0.14 against 0.15, and
//   8*10^6 of 3*10^7 0.12 against 0.16: the halving served them all while
//   it took every shape up to 2^23 picks.
// - More picked: the leftovers, in 4 to 16 bytes a burger left over, while
//   at most a thirty-second of the burgers are left over; past that the
//   bitmap, which is then the faster.
// The eighth and the thirty-second tune speed only: any values give the
// same burgers. They must keep each shape within the memory bound, which
// the tests hold every form the rule chooses to.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total) {
    const std::int32_t leftover_count = burger_total - pick_count;
    if (pick_count <= leftover_count) {
        return pick_count <= burger_total / 8 &&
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
