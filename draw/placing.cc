// SPDX-License-Identifier: MIT
#include "draw/placing.h"

#include <algorithm>

// How draws are placed. Each draw's index says which of the burgers still
// free it takes, k-th smallest; the indices are all known before any burger
// is found. The range of burgers is halved: in draw order, a draw lands in
// the lower half when its index is below the number of lower burgers still
// free at that moment; otherwise it lands in the upper half, with its index
// counted among the upper burgers. Each half, with its draws still in draw
// order, is the same problem again, until a range holds so few draws that
// insertion settles it. The lower half's draws are gathered before the
// upper half's, so when every range is settled the draws stand in
// ascending order of burger.
//
// Measured for 10^7 of 10^7 on one core: this placing 0.8 s; a merge sort
// over draw order that lifts each index past the burgers drawn before it,
// 1.0 s (its merge waits on every comparison); a bitmap of the burgers with
// a Fenwick tree over 512-bit blocks, one search per draw, 1.5 s.

namespace {

// A draw being placed: its index among the burgers of its range still free
// when it was drawn; once its range is settled, its burger.
using Entry = std::uint32_t;

// Ranges with this few draws are settled by insertion, which costs less
// than halving. It tunes speed only: any value places the same burgers.
constexpr std::size_t few_draws = 32;

// Settles the draws of a range whose burgers were all free before them:
// each earlier draw at or below a draw's index lifts it by one. Leaves
// `run` ascending, each index now the burger's offset in the range.
void settle_by_insertion(std::span<Entry> run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        Entry draw = run[i];
        std::size_t at = 0;
        while (at < i && run[at] <= draw) {
            ++draw;
            ++at;
        }
        std::copy_backward(run.begin() + at, run.begin() + i,
                           run.begin() + i + 1);
        run[at] = draw;
    }
}

// Splits `run`, in draw order, into the draws landing below `lower_width`
// and those landing above it, each side kept in draw order and the upper
// side's indices counted among the upper burgers. The side named by
// `lower_stays` is gathered at the front of `run`, the other in `away`,
// which needs one entry more than it receives. Gives the number of lower
// draws.
std::size_t split(std::span<Entry> run, Entry lower_width, std::span<Entry> away,
                  bool lower_stays) {
    Entry lower_free = lower_width;
    std::size_t stayed = 0;
    std::size_t moved = 0;
    // Without branches: which half a draw lands in is a coin toss. A mask
    // rather than a conditional, which the optimiser may turn into a jump.
    for (const Entry draw : run) {
        const bool lower = draw < lower_free;
        const Entry upper_mask = Entry{0} - !lower;
        const Entry placed = draw - (lower_free & upper_mask);
        run[stayed] = placed;
        away[moved] = placed;
        stayed += lower == lower_stays;
        moved += lower != lower_stays;
        lower_free -= lower;
    }
    return lower_width - lower_free;
}

std::size_t count_lower(std::span<const Entry> run, Entry lower_width) {
    Entry lower_free = lower_width;
    for (const Entry draw : run) lower_free -= draw < lower_free;
    return lower_width - lower_free;
}

// Places the draws of `run`, in draw order, all of which landed among the
// `width` burgers after `before`, and leaves their burgers in `run`,
// ascending. `spare` holds at least half as many entries as the whole
// draw, plus one.
void place(std::span<Entry> run, Entry before, Entry width, std::span<Entry> spare) {
    if (run.size() <= few_draws) {
        settle_by_insertion(run);
        for (Entry& draw : run) draw += before + 1;
        return;
    }
    const Entry lower_width = width / 2;
    std::size_t lower_count = 0;
    // Below the top of the draw the spare room takes either side; at the
    // top a first count says which side is small enough for it.
    const std::size_t room = spare.size() - 1;
    if (run.size() <= room || run.size() - count_lower(run, lower_width) <= room) {
        lower_count = split(run, lower_width, spare, true);
        std::copy_n(spare.begin(), run.size() - lower_count,
                    run.begin() + lower_count);
    } else {
        lower_count = split(run, lower_width, spare, false);
        std::copy_backward(run.begin(), run.begin() + (run.size() - lower_count),
                           run.end());
        std::copy_n(spare.begin(), lower_count, run.begin());
    }
    place(run.first(lower_count), before, lower_width, spare);
    place(run.subspan(lower_count), before + lower_width, width - lower_width, spare);
}

}  // namespace

// The draws, and spare room for half of them plus the one entry that
// split() writes past the side it moves away.
std::size_t placing_room(std::size_t draws) { return draws + draws / 2 + 1; }

void place_draws(std::span<std::uint32_t> room, std::size_t draws,
                 std::uint32_t free_burgers) {
    place(room.first(draws), 0, free_burgers, room.subspan(draws));
}
