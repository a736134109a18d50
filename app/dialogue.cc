#include "app/dialogue.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <span>

#include "app/console.h"
#include "app/console_texts.h"
#include "app/count_input.h"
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

// The listing is formatted into one large block and written a block at a
// time: 10^7 picks make about 240 MB of text.
void write_listing(std::span<const std::int32_t> picks) {
    constexpr std::size_t block_size = std::size_t{1} << 20;
    constexpr std::size_t longest_number = 11;  // -2147483648
    constexpr std::size_t longest_line =
        longest_number + console_text::listing_line_suffix.size();
    static char block[block_size];

    write_text(stdout, console_text::blank_line);
    std::size_t used = 0;
    for (const std::int32_t pick : picks) {
        if (block_size - used < longest_line) {
            write_text(stdout, {block, used});
            used = 0;
        }
        char* const end = std::to_chars(block + used, block + block_size, pick).ptr;
        used = static_cast<std::size_t>(
            std::copy(console_text::listing_line_suffix.begin(),
                      console_text::listing_line_suffix.end(), end) -
            block);
    }
    write_text(stdout, {block, used});
    write_text(stdout, console_text::blank_line);
    write_text(stdout, console_text::enter_ends);
}

// Every path ends here. A listing or refusal that did not reach standard
// output must not end in a status that says it did.
[[noreturn]] void end_process() {
    if (!output_reached()) {
        write_text(stderr, console_text::write_failed);
        std::exit(1);
    }
    std::exit(0);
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

void refuse_and_exit(std::string_view first_line) {
    write_text(stdout, first_line);
    write_text(stdout, console_text::forced_end);
    write_text(stdout, console_text::press_enter);
    wait_for_enter();
    end_process();
}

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

    // Counts that were not refused are at least 1.
    const auto picks_size = static_cast<std::size_t>(pick_count);
    const std::size_t pool_size = pool_entries(picks_size);
    std::unique_ptr<std::uint64_t[]> pool(new (std::nothrow)
                                              std::uint64_t[pool_size]);
    std::unique_ptr<std::int32_t[]> picks(new (std::nothrow)
                                              std::int32_t[picks_size]);
    if (!pool || !picks) {
        refuse_and_exit(console_text::zero_pick_refusal);
    }

    const std::span<std::int32_t> pick_span(picks.get(), picks_size);
    draw_picks(std::span(pool.get(), pool_size), burger_total, pick_span);
    // The pool goes before the ordering takes memory of its own, so the
    // run never holds more than the draw needed.
    pool.reset();
    order_picks(pick_span);
    write_listing(pick_span);
    picks.reset();

    wait_for_enter();
    end_process();
}
