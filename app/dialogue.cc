// SPDX-License-Identifier: MIT
#include "app/dialogue.h"

#include <cstdlib>
#include <ctime>

#include "app/console.h"
#include "app/console_texts.h"
#include "app/count_input.h"
#include "app/listing.h"
#include "draw/draw.h"
#include "random/random_source.h"

namespace {

std::string_view refusal_for_read(CountRead result) {
    switch (result) {
        case CountRead::ok:
            return {};
        case CountRead::not_a_number:
            return console_text::not_an_integer_refusal;
        case CountRead::out_of_range:
            return console_text::out_of_range_refusal;
    }
    return console_text::not_an_integer_refusal;
}

// The seed is the clock's seconds modulo 2^32, so the clock must be read
// whole: with a 32-bit time_t every second from 2038-01-19 03:14:08 UTC
// reads as the same error.
static_assert(sizeof(std::time_t) >= 8,
              "the calendar clock must be read in 64 bits (_TIME_BITS=64)");

// Every path ends here. A listing or refusal that did not reach standard
// output must not end in a status that says it did.
[[noreturn]] void end_process() {
    if (!output_reached()) {
        write_text(stderr, console_text::write_failed);
        std::exit(1);
    }
    std::exit(0);
}

// Holds the console open: at an interactive console the rest of the line
// that held the last number is thrown away and a fresh Enter is awaited;
// from a file or a pipe the next unread character ends the wait. Returns at
// once when standard input has ended.
void wait_for_enter() {
    std::fflush(stdout);
    // Ended input stays ended: some C runtimes read a console again after
    // its end-of-input key.
    if (std::feof(stdin)) {
        return;
    }
    // A console hands over input a line at a time, so what is buffered and
    // unread there is the rest of the line that held the last number.
    if (input_is_console()) {
        int c = std::getchar();
        while (c != '\n' && c != EOF) {
            c = std::getchar();
        }
        if (c == EOF) {
            return;
        }
    }
    std::getchar();
}

// Writes `first_line` and the two closing lines of every refusal, waits for
// Enter and ends the process. Memory already held is left to the exit.
[[noreturn]] void refuse_and_exit(std::string_view first_line) {
    write_text(stdout, first_line);
    write_text(stdout, console_text::forced_end);
    write_text(stdout, console_text::press_enter);
    wait_for_enter();
    end_process();
}

}  // namespace

std::string_view read_counts(std::FILE* in, std::FILE* out,
                             std::int32_t& pick_count,
                             std::int32_t& burger_total) {
    write_text(out, console_text::pick_count_prompt);
    std::fflush(out);
    if (const auto refusal = refusal_for_read(read_count(in, pick_count));
        !refusal.empty()) {
        return refusal;
    }
    write_text(out, console_text::burger_total_prompt);
    std::fflush(out);
    return refusal_for_read(read_count(in, burger_total));
}

std::string_view refusal_for_counts(std::int32_t pick_count,
                                    std::int32_t burger_total) {
    if (burger_total < pick_count) {
        return console_text::too_many_refusal;
    }
    if (pick_count < 0) {
        return console_text::negative_pick_refusal;
    }
    if (pick_count == 0) {
        return console_text::zero_pick_refusal;
    }
    return {};
}

void run_draw_dialogue() {
    seed_random(static_cast<std::uint32_t>(std::time(nullptr)));

    std::int32_t pick_count = 0;
    std::int32_t burger_total = 0;
    if (const auto refusal =
            read_counts(stdin, stdout, pick_count, burger_total);
        !refusal.empty()) {
        refuse_and_exit(refusal);
    }
    if (const auto refusal = refusal_for_counts(pick_count, burger_total);
        !refusal.empty()) {
        refuse_and_exit(refusal);
    }

    Listing& listing = start_listing(stdout);
    if (!draw_picks(pick_count, burger_total, list_burgers, &listing)) {
        refuse_and_exit(console_text::zero_pick_refusal);
    }
    finish_listing(listing);

    wait_for_enter();
    end_process();
}
