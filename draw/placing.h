// SPDX-License-Identifier: MIT
// Placing a run of draws, which every form of the draw does: takes the
// draws' indices in draw order, each the index of its burger among those
// still free when it was drawn, and gives the positions the draws took
// among the burgers free before the run, ascending. Time grows with
// draws * log(draws), whatever the number of free burgers; the caller
// provides the room, some 10 bytes a draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Entries of room that placing `draws` draws needs.
std::size_t placing_room(std::size_t draws);

// `room` holds placing_room(draws) entries, the draws' indices in draw
// order in the first `draws`; `free_burgers` were free before the first
// draw. Leaves in those entries the positions of the drawn burgers among
// the free ones, counting from 1, in ascending order; the rest of `room`
// is scratch.
void place_draws(std::span<std::uint32_t> room, std::size_t draws,
                 std::uint32_t free_burgers);
