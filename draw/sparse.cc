// SPDX-License-Identifier: MIT
#include "draw/cut.h"
#include "draw/forms.h"
#include "draw/placing.h"
#include "draw/processor.h"
#include "random/random_source.h"

// How the sparse form works. Every index is drawn up front, draw i taking
// draw_index(burger_total - i), and all of them are placed at once among
// the burgers, every one of which was free before the first draw: the
// positions placing gives are the burgers themselves. Its time grows with
// P log P and its room with the picks only, whatever the total.

std::uint64_t sparse_room_bytes(std::int32_t pick_count, std::int32_t) {
    return draw_room_bytes(static_cast<std::size_t>(pick_count));
}

bool draw_sparse(std::int32_t pick_count, std::int32_t burger_total, TakeBurgers take,
                 void* taker) {
    const auto picks = static_cast<std::size_t>(pick_count);
    const DrawRoom room = obtain_draw_room(picks);
    if (!room) return false;
    const std::span<std::uint32_t> draws = room.draws_of(picks);
    draw_indices(draws, burger_total, index_lanes(path_for(picks)));
    place_draws(room, picks, static_cast<std::uint32_t>(burger_total));
    // Burgers are below 2^31: the same bits as signed entries, which may
    // be read through each other.
    take({reinterpret_cast<const std::int32_t*>(draws.data()), picks}, taker);
    return true;
}
