// SPDX-License-Identifier: MIT
#include "draw/forms.h"
#include "draw/placing.h"
#include "draw/room.h"
#include "random/random_source.h"

// How the halving works. Every index is drawn up front, draw i taking
// draw_index(burger_total - i), and all of them are placed at once among
// the burgers, every one of which was free before the first draw: the
// places are the burgers themselves. Its time grows with P log P and its
// room with the picks only, whatever the total.

namespace {

using Entry = std::uint32_t;

}  // namespace

std::uint64_t halving_room_bytes(std::int32_t pick_count, std::int32_t) {
    return std::uint64_t{placing_room(static_cast<std::size_t>(pick_count))} * sizeof(Entry);
}

bool draw_by_halving(std::int32_t pick_count, std::int32_t burger_total,
                     TakeBurgers take, void* taker) {
    const auto picks = static_cast<std::size_t>(pick_count);
    const std::size_t entries = placing_room(picks);
    const Room<Entry> room = obtain_room<Entry>(entries);
    if (!room) return false;
    const std::span<Entry> draws(room.get(), entries);
    draw_indices(draws.first(picks), burger_total);
    // Every burger was free before the first draw: the positions are the
    // burgers themselves.
    place_draws(draws, picks, static_cast<Entry>(burger_total));
    // Burgers are below 2^31: the same bits as signed entries.
    take({reinterpret_cast<const std::int32_t*>(draws.data()), picks}, taker);
    return true;
}
