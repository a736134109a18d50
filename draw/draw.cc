// SPDX-License-Identifier: MIT
#include "draw/draw.h"

// The rule, from the time each form takes a pick (measured on one core for
// totals from 10^6 to 2^31 - 1, bench/draw_forms):
// - At most half the burgers picked: the halving, 30 to 80 ns a pick, as
//   fast as the bitmap or faster at every total, and 6 bytes a pick. Past
//   2^29 bytes of room (some 89 million picks), the bitmap instead: 90 to
//   110 ns a pick at the largest totals, in some 300 MiB.
// - More picked: the leftovers while no more than a thirty-second of the
//   burgers are left over, 4 to 60 ns a pick, faster than the bitmap, in
//   4 to 16 bytes a left-over burger; past that the bitmap, which is then
//   the faster and always within 16 bytes a left-over burger.
DrawForm choose_draw_form(std::int32_t pick_count, std::int32_t burger_total) {
    const std::int32_t leftover_count = burger_total - pick_count;
    if (pick_count <= leftover_count) {
        constexpr std::int64_t halving_room_limit = std::int64_t{1} << 29;
        return 6 * std::int64_t{pick_count} <= halving_room_limit ? DrawForm::halving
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
