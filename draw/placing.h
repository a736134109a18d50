// SPDX-License-Identifier: MIT
// Placing a run of draws, which the sparse form and the leftovers do:
// takes the draws' indices in draw order, each the index of its burger
// among those still free when it was drawn, and gives the positions the
// draws took among the burgers free before the run, ascending. Time grows
// with draws * log(draws), whatever the number of free burgers; the caller
// provides the room, 10 bytes a draw (draw/cut.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/cut.h"

// `room` holds at least `draws` draws, their indices in draw order in the
// first `draws` entries of room.draws; `free_burgers` were free before the
// first draw. Leaves in those entries the positions of the drawn burgers
// among the free ones, counting from 1, in ascending order; the rest of
// the room is scratch. The path is the processor's for so many draws
// (draw/processor.h).
void place_draws(const DrawRoom& room, std::size_t draws, std::uint32_t free_burgers);
