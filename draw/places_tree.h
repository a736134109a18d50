// SPDX-License-Identifier: MIT
// The leftovers' way of putting their draws back when the burgers left over
// are too many to move side by side at every draw, and too few for batches
// placed among the burgers to pay: the places of the left-over burgers,
// in a tree of sixteen children a node, through which the draws go down a
// run at a time. Takes the counts of a draw, with at least one burger left
// over, whose generator stands where its last draw left it, and `gaps`,
// one more than the burgers left over; gives in `gaps` the drawn burgers
// below each left-over burger, and above the last. Obtains its own room,
// places_tree_bytes() of it; false where it cannot be had.
#pragma once

#include <cstdint>
#include <span>

std::uint64_t places_tree_bytes(std::int32_t pick_count, std::int32_t burger_total);

bool put_back_in_tree(std::int32_t pick_count, std::int32_t burger_total,
                      std::span<std::uint32_t> gaps);
