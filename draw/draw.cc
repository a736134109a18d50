// SPDX-License-Identifier: MIT
#include "draw/draw.h"

// The rule, from the time each form takes a pick without the listing
// (bench/draw_forms, one core, totals from 10^6 to 2^31 - 1; ns a pick,
// halving against bitmap, or leftovers against bitmap):
// - At most half the burgers picked: the halving, in 6 bytes a pick. Its
//   time grows with the log of the picks, the bitmap's with the log of its
//   batch (at most 2^20): the halving is the faster up to an eighth of the
//   burgers (at 10^8: 59 against 76 at a sixty-fourth, 70 against 69 at an
//   eighth) or up to 2^23 picks (71 against 72 for half of 10^7). Past
//   both, the bitmap (76 against 68 for half of 10^8), and past 2^29 bytes
//   of room (some 89 million picks) the bitmap at any share: at the
//   largest total some 300 MiB, where the halving takes 75 ns a pick
//   against 106 at 2^26 picks.
// - More picked: the leftovers while at most a thirty-second of the
//   burgers are left over (at 10^8: 64 against 66 at a thirty-second, 3.7
//   against 65 for 16 left over), in 4 to 16 bytes a left-over burger;
//   past that the bitmap (67 against 76 with a quarter left over), always
//   within 16 bytes a left-over burger.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total) {
    const std::int32_t leftover_count = burger_total - pick_count;
    if (pick_count <= leftover_count) {
        constexpr std::int64_t halving_room_limit = std::int64_t{1} << 29;
        constexpr std::int32_t halving_picks = std::int32_t{1} << 23;
        const bool halving_faster =
            pick_count <= burger_total / 8 || pick_count <= halving_picks;
        return halving_faster && 6 * std::int64_t{pick_count} <= halving_room_limit
                   ? DrawForm::halving
                   : DrawForm::bitmap;
    }
    return leftover_count <= burger_total / 32 ? DrawForm::leftovers : DrawForm::bitmap;
}

bool draw_picks(std::int32_t pick_count, std::int32_t burger_total,
                TakeBurgers take, void* taker) {
    switch (choose_draw_form(pick_count, burger_total)) {
        case DrawForm::halving:
            return draw_by_halving(pick_count, burger_total, take, taker);
        case DrawForm::bitmap:
            return draw_on_bitmap(pick_count, burger_total, take, taker);
        case DrawForm::leftovers:
            return draw_leftovers(pick_count, burger_total, take, taker);
    }
    return false;
}
