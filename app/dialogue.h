// SPDX-License-Identifier: MIT
// The tool's console dialogue, from the first prompt to the end of the
// process: seed the random source from the clock, ask for the two counts,
// refuse counts that cannot be served, draw the burgers and list them in
// ascending order, and hold the console open until Enter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// Runs the whole dialogue on standard input and output and ends the process:
// status 0, or 1 when a write to standard output failed.
[[noreturn]] void run_draw_dialogue();

// Writes the prompt for each count to `out` and reads it from `in`; stops at
// the first count that cannot be read. Gives the first line of the refusal
// for that count, or an empty view when both counts were read.
std::string_view read_counts(std::FILE* in, std::FILE* out,
                             std::int32_t& pick_count,
                             std::int32_t& burger_total);

// Gives the first line of the refusal for counts that cannot be served, or
// an empty view when they can.
std::string_view refusal_for_counts(std::int32_t pick_count,
                                    std::int32_t burger_total);
