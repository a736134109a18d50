// SPDX-License-Identifier: MIT
// Runs the built burger-draw as a user would (tests/harness.h) and checks
// its bytes, its console wait and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cp932.h"
#include "draw/forms.h"
#include "expected_text.h"
#include "harness.h"
#include "plain_draw.h"
#include "random/random_source.h"
#include "same_text.h"

namespace {

using namespace std::chrono_literals;

std::string counts(std::int64_t pick_count, std::int64_t burger_total) {
    return std::to_string(pick_count) + "\n" + std::to_string(burger_total) + "\n";
}

std::string refusal(const std::string& prompts, const std::string& first_line) {
    return cp932(prompts + first_line +
                 "よって強制終了します\nEnterキーを押してください\n");
}

const std::string both_prompts = "選ぶバーガーの個数を入力\n全バーガーの数を入力\n";
const std::string first_prompt = "選ぶバーガーの個数を入力\n";
const std::string zero_refusal = "選ぶ個数の値が0ではいけません\n";

TEST(EndToEnd, ListsTheDrawnBurgersInAscendingOrder) {
    struct Case {
        std::int32_t pick_count;
        std::int32_t burger_total;
    };
    const Case cases[] = {
        {3, 10},
        {5, 5},
        {1, 1},
        {1, 2147483647},
        // Longer than the writer's block of text.
        {100000, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick_count) + " of " + std::to_string(c.burger_total));
        ToolRun run;
        ASSERT_TRUE(run_tool(counts(c.pick_count, c.burger_total), run));
        EXPECT_TRUE(served(run, listed_dialogue(plainly_listed(epoch.seconds, c.pick_count,
                                                               c.burger_total))));
    }
}

// One input for each refusal, and for each count it can be refused at;
// every other way of typing counts is held by the count reader's tests
// (count_input_test.cc).
TEST(EndToEnd, RefusesCountsItCannotServe) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::string too_many = "選ぶ個数が全バーガーの数を超えています\n";
    const std::string negative = "選ぶ個数の値が負ではいけません\n";
    const std::string unreadable = "整数を読み取れませんでした\n";
    const std::string out_of_range = "入力された数が範囲外です\n";
    const Case cases[] = {
        {"6\n5\n", refusal(both_prompts, too_many)},
        {"0\n5\n", refusal(both_prompts, zero_refusal)},
        {"-1\n5\n", refusal(both_prompts, negative)},
        {"abc\n10\n", refusal(first_prompt, unreadable)},
        {"3x\n10\n", refusal(both_prompts, unreadable)},
        {"2147483648\n10\n", refusal(first_prompt, out_of_range)},
        {"3\n-2147483649\n", refusal(both_prompts, out_of_range)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(readable_input(c.input));
        ToolRun run;
        ASSERT_TRUE(run_tool(c.input, run));
        EXPECT_TRUE(served(run, c.expected));
    }
}

// Runs the counts under `cap` bytes of address space, comparing what the
// tool writes with `expected` as it streams. Fails only when the run could
// not be made or did not end; `unlisted` is left empty when the tool served
// the dialogue expected (served()), and otherwise says how it did not.
testing::AssertionResult run_capped(std::int32_t pick_count, std::int32_t burger_total,
                                    rlim_t cap, ExpectedPieces expected,
                                    std::string& unlisted) {
    StreamComparison comparison(std::move(expected));
    ToolRun run;
    if (auto ran = run_tool(counts(pick_count, burger_total), run,
                            {.memory_cap = cap,
                             .deadline = 60s,
                             .out_sink = [&](std::string_view bytes) { comparison.take(bytes); }});
        !ran) {
        return ran;
    }
    const auto listed = served_as_compared(run, comparison.difference());
    unlisted = listed ? "" : std::to_string(pick_count) + " of " + std::to_string(burger_total) +
                                 " under " + std::to_string(cap >> 10) + " KiB: " +
                                 listed.message();
    return testing::AssertionSuccess();
}

// Whether the tool lists the counts in full under `cap` bytes of address
// space, compared with `expected` as it streams.
testing::AssertionResult lists_in_full(std::int32_t pick_count, std::int32_t burger_total,
                                       rlim_t cap, ExpectedPieces expected) {
    std::string unlisted;
    if (auto ran = run_capped(pick_count, burger_total, cap, std::move(expected), unlisted);
        !ran) {
        return ran;
    }
    if (!unlisted.empty()) return testing::AssertionFailure() << unlisted;
    return testing::AssertionSuccess();
}

// The burgers the tool lists for `clock`, drawn here, in memory unbounded.
std::vector<std::int32_t> drawn_here(std::int32_t pick_count, std::int32_t burger_total,
                                     const PinnedClock& clock = epoch) {
    std::vector<std::int32_t> burgers;
    seed_random(clock.seconds);
    EXPECT_TRUE(draw_picks(pick_count, burger_total,
                           [](std::span<const std::int32_t> block, void* all) {
                               auto& kept = *static_cast<std::vector<std::int32_t>*>(all);
                               kept.insert(kept.end(), block.begin(), block.end());
                           },
                           &burgers));
    return burgers;
}

// The least address space, to 64 KiB, in which the tool lists `burgers`
// for the counts in full: found by halving between 1 MiB, too little for
// anything, and `enough`, in which it must list. Fails when a run does not
// end, or does not list in `enough`.
testing::AssertionResult least_room_that_lists(std::int32_t pick_count,
                                               std::int32_t burger_total,
                                               const std::vector<std::int32_t>& burgers,
                                               rlim_t enough, rlim_t& least) {
    if (auto lists = lists_in_full(pick_count, burger_total, enough,
                                   listed_dialogue_pieces(burgers));
        !lists) {
        return lists;
    }
    rlim_t too_little = rlim_t{1} << 20;
    while (enough - too_little > (rlim_t{64} << 10)) {
        const rlim_t cap = too_little + (enough - too_little) / 2;
        std::string unlisted;
        if (auto ran = run_capped(pick_count, burger_total, cap,
                                  listed_dialogue_pieces(burgers), unlisted);
            !ran) {
            return ran;
        }
        (unlisted.empty() ? enough : too_little) = cap;
    }
    least = enough;
    return testing::AssertionSuccess();
}

// Less address space (under the sanitizers, a smaller allocation) than 16
// bytes a pick would need for 10^7 picks.
constexpr rlim_t little_memory = rlim_t{32} << 20;

// Skip a test of memory caps where none holds the tool.
#if defined(BURGER_DRAW_UNDER_EMULATOR)
#define SKIP_WITHOUT_MEMORY_CAPS()                                                        \
    GTEST_SKIP() << "qemu-user ignores the address-space limit that the tool is run "   \
                    "under, so no cap holds it there; the caps are tested where the "   \
                    "tool runs natively (amd64, i386)"
#else
#define SKIP_WITHOUT_MEMORY_CAPS() static_cast<void>(0)
#endif
// Skip a test that needs the address-space limit itself, not the sanitizers'
// limit on an allocation that stands in for it.
#if defined(BURGER_DRAW_UNDER_EMULATOR) || defined(BURGER_DRAW_SANITIZED)
#define SKIP_WITHOUT_ADDRESS_SPACE_LIMITS()                                                 \
    GTEST_SKIP() << "needs the tool to run natively under an address-space limit, which " \
                    "neither an emulator nor the sanitizers' shadow memory allows"
#else
#define SKIP_WITHOUT_ADDRESS_SPACE_LIMITS() static_cast<void>(0)
#endif

// The dense draws, all or all but a few picked, hold little whatever the
// total, and are served in full in little memory.
TEST(EndToEnd, InLittleMemoryDenseDrawsAreServed) {
    SKIP_WITHOUT_MEMORY_CAPS();
    constexpr std::int32_t total = 10000000;
    for (const std::int32_t leftover_count : {0, 3}) {
        const std::int32_t pick_count = total - leftover_count;
        SCOPED_TRACE(std::to_string(pick_count) + " of " + std::to_string(total));
        EXPECT_TRUE(lists_in_full(
            pick_count, total, little_memory,
            dense_dialogue_pieces(total, left_over_burgers(epoch.seconds, total, pick_count))));
    }
}

// Each form refuses a draw that needs more memory than it can have, as it
// refuses nothing to pick. In each, one block alone needs more than the
// cap, which under the sanitizers limits an allocation, not the whole:
// the leftovers' gaps, 4 bytes a burger left over, are 40 MB.
TEST(EndToEnd, InLittleMemoryADrawThatNeedsMoreIsRefused) {
    SKIP_WITHOUT_MEMORY_CAPS();
    struct Case {
        std::int32_t pick_count;
        DrawForm form;
    };
    for (const Case c : {Case{50000000, DrawForm::sparse}, Case{1000000000, DrawForm::bitmap},
                         Case{2137483647, DrawForm::leftovers}}) {
        SCOPED_TRACE(std::to_string(c.pick_count) + " of 2147483647");
        ASSERT_EQ(choose_draw_form(c.pick_count, 2147483647), c.form);
        ASSERT_GT(form_entry(c.form).room_bytes(c.pick_count, 2147483647), little_memory);
        ToolRun run;
        ASSERT_TRUE(run_tool(counts(c.pick_count, 2147483647), run, {.memory_cap = little_memory}));
        EXPECT_TRUE(served(run, refusal(both_prompts, zero_refusal)));
    }
}

// Each form serves the largest of its shapes that a test can list, in the
// address space of the tool's own base and the memory bound: at most
// 4 MiB and 16 bytes for each pick or burger left over, whichever are
// fewer, and never above 600 MiB.
TEST(EndToEnd, EachFormServesItsLargestShapesWithinTheMemoryBound) {
    SKIP_WITHOUT_ADDRESS_SPACE_LIMITS();
    // The base: the least address space in which the tool lists 1 of 1.
    rlim_t base = 0;
    ASSERT_TRUE(least_room_that_lists(1, 1, {1}, rlim_t{64} << 20, base));

    struct Case {
        std::int32_t pick_count;
        std::int32_t burger_total;
        DrawForm form;
    };
    // Where each form's memory comes nearest its bound: the bitmap just past
    // the leftovers' share, the leftovers at half a million left over; the
    // sparse form, at 10 bytes a pick, is nowhere near it.
    const Case cases[] = {
        {8388608, 2147483647, DrawForm::sparse},
        {4063231, 4194304, DrawForm::bitmap},
        {15500000, 16000000, DrawForm::leftovers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick_count) + " of " + std::to_string(c.burger_total));
        ASSERT_EQ(choose_draw_form(c.pick_count, c.burger_total), c.form);
        const auto fewer = static_cast<rlim_t>(std::min(c.pick_count, c.burger_total - c.pick_count));
        const rlim_t bound = std::min((rlim_t{4} << 20) + 16 * fewer, rlim_t{600} << 20);
        EXPECT_TRUE(lists_in_full(c.pick_count, c.burger_total, base + bound,
                                  listed_dialogue_pieces(drawn_here(c.pick_count,
                                                                    c.burger_total))));
    }
}

// However little address space the tool has, it either cannot start at
// all (the kernel or the loader cannot map it: no text, and no status 0)
// or it lists the burgers or refuses for want of memory, and ends with 0.
TEST(EndToEnd, UnderAnyAddressSpaceLimitItListsOrRefuses) {
    SKIP_WITHOUT_ADDRESS_SPACE_LIMITS();
    const std::string listed = listed_dialogue(plainly_listed(epoch.seconds, 3, 10));
    const std::string refused = refusal(both_prompts, zero_refusal);
    int listings = 0;
    int refusals = 0;
    for (rlim_t cap = rlim_t{1} << 20; cap <= rlim_t{12} << 20; cap += rlim_t{64} << 10) {
        ToolRun run;
        ASSERT_TRUE(run_tool("3\n10\n", run, {.memory_cap = cap}));
        if (run.status != 0 && run.out.empty()) continue;
        SCOPED_TRACE("under " + std::to_string(cap >> 10) + " KiB");
        const bool lists = run.out == listed;
        listings += lists;
        refusals += run.out == refused;
        EXPECT_TRUE(served(run, lists ? listed : refused));
    }
    // Both ends were reached: the limits ran from too little to enough.
    EXPECT_GT(refusals, 0);
    EXPECT_GT(listings, 0);
}

// A form that obtains several blocks of memory: just below the least
// address space in which it lists, each block in turn is the one that
// cannot be had, the last of them first. Each shortage is refused.
TEST(EndToEnd, EachBlockOfMemoryThatCannotBeHadIsRefused) {
    SKIP_WITHOUT_ADDRESS_SPACE_LIMITS();
    const std::string refused = refusal(both_prompts, zero_refusal);
    struct Case {
        std::int32_t pick_count;
        std::int32_t burger_total;
        DrawForm form;
    };
    // Each block large enough to be mapped on its own, and the listing
    // short.
    for (const Case c : {Case{2031615, 2097152, DrawForm::bitmap},
                         Case{2031616, 2097152, DrawForm::leftovers}}) {
        SCOPED_TRACE(std::to_string(c.pick_count) + " of " + std::to_string(c.burger_total));
        ASSERT_EQ(choose_draw_form(c.pick_count, c.burger_total), c.form);
        const std::vector<std::int32_t> burgers = drawn_here(c.pick_count, c.burger_total);
        rlim_t least = 0;
        ASSERT_TRUE(least_room_that_lists(c.pick_count, c.burger_total, burgers,
                                          rlim_t{16} << 20, least));
        for (rlim_t cap = least - (rlim_t{2} << 20); cap < least; cap += rlim_t{64} << 10) {
            ToolRun run;
            ASSERT_TRUE(run_tool(counts(c.pick_count, c.burger_total), run, {.memory_cap = cap}));
            if (run.status != 0 && run.out.empty()) continue;
            EXPECT_TRUE(served(run, refused)) << "under " << (cap >> 10) << " KiB";
        }
    }
}

// Whatever the bytes, the dialogue is whole: the first prompt, then a
// listing or a refusal, all of it code page 932, then status 0.
TEST(EndToEnd, RandomBytesGiveAWholeDialogue) {
    std::mt19937 bytes(20261218);
    const std::string first = cp932(first_prompt);
    const std::string listing_end = listing_end_text();
    const std::string refusal_end = cp932("Enterキーを押してください\n");
    for (int i = 0; i < 40; ++i) {
        std::string input(bytes() % 64, '\0');
        for (auto& byte : input) {
            byte = static_cast<char>(bytes());
        }
        SCOPED_TRACE(readable_input(input));
        ToolRun run;
        ASSERT_TRUE(run_tool(input, run));
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with(first)) << readable(run.out);
        const bool ends_well =
            run.out.ends_with(listing_end) || run.out.ends_with(refusal_end);
        EXPECT_TRUE(ends_well) << readable(run.out);
        EXPECT_TRUE(is_cp932(run.out)) << readable(run.out);
    }
}

TEST(EndToEnd, ClosedInputIsRefusedAsUnreadable) {
    // The real clock here: the clock-pinning library would take the closed
    // standard input's descriptor for a file of its own, which the tool
    // would then read.
    ToolRun run;
    ASSERT_TRUE(run_tool("", run, {.clock = std::nullopt, .input = Input::closed}));
    EXPECT_TRUE(served(run, refusal(first_prompt, "整数を読み取れませんでした\n")));
}

// The seed is the clock's seconds modulo 2^32, on every side of 2^31 and
// past 2^32, where a 32-bit clock would have failed.
TEST(EndToEnd, ListingFollowsTheClock) {
    struct Case {
        PinnedClock clock;
        std::int32_t pick_count;
        std::int32_t burger_total;
    };
    const Case cases[] = {
        {{"2026-12-18 12:00:00", 1797595200u}, 40, 100},
        {{"2038-01-19 03:14:07", 2147483647u}, 40, 100},
        {{"2038-01-19 03:14:08", 2147483648u}, 4999, 5000},
        {{"2040-06-01 00:00:00", 2222121600u}, 40, 100},
        {{"2106-02-07 06:28:15", 4294967295u}, 1000, 2147483647},
        // 2106-02-07 06:28:16 is 2^32 seconds: the seed of the epoch again.
        {{"2106-02-07 06:28:17", 1u}, 40, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clock.when) + " UTC, " + std::to_string(c.pick_count) +
                     " of " + std::to_string(c.burger_total));
        ToolRun run;
        ASSERT_TRUE(run_tool(counts(c.pick_count, c.burger_total), run, {.clock = c.clock}));
        EXPECT_TRUE(served(run, listed_dialogue(plainly_listed(c.clock.seconds, c.pick_count,
                                                               c.burger_total))));
    }
}

// A listing or a refusal that cannot be written is reported: status 1,
// and 出力に書き込めませんでした on standard error.
TEST(EndToEnd, FailedWriteIsReportedWithStatusOne) {
    // The real clock here: the clock-pinning library would take the closed
    // standard output's descriptor for a file of its own.
    for (const Output output : {Output::full_device, Output::closed}) {
        for (const std::string input : {"3\n10\n", "6\n5\n"}) {
            SCOPED_TRACE(readable_input(input) + (output == Output::closed ? " into a closed output"
                                                                     : " into /dev/full"));
            ToolRun run;
            ASSERT_TRUE(run_tool(input, run, {.clock = std::nullopt, .output = output}));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(readable(run.err), readable(cp932("出力に書き込めませんでした\n")));
        }
    }
}

// A reader that stops early (burger-draw | head) ends the tool by SIGPIPE,
// as it ends coreutils' tools: the rest of the listing is wanted by no
// one, and there is no fault to report. The listing is many times what the
// pipe holds.
TEST(EndToEnd, AReaderThatStopsEarlyEndsItBySigpipe) {
    ToolRun run;
    ASSERT_TRUE(run_tool(counts(1000000, 1000000), run, {.out_read_limit = 4096}))
        << "waited for the tool to end once its standard output's reader had gone";
    EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status << ", on standard error "
                                   << readable(run.err);
}

TEST(EndToEnd, FromAPipeTheLineEndAfterTheLastNumberEndsTheWait) {
    ToolRun run;
    ASSERT_TRUE(run_tool("3\n10\n", run, {.input = Input::open_pipe}))
        << "waited for the line end after 10, in a pipe left open, to end the wait";
    EXPECT_TRUE(served(run, listed_dialogue(plainly_listed(epoch.seconds, 3, 10))));
}

// At a terminal the rest of the line that held the last number is thrown
// away: only a fresh Enter ends the wait.
TEST(EndToEnd, AtATerminalAFreshEnterEndsTheWait) {
    Session session;
    ASSERT_TRUE(start_at_terminal(session));
    ASSERT_TRUE(shows(session, "選ぶバーガーの個数を入力"));
    ASSERT_TRUE(type(session, "3 10 and more\n"));
    ASSERT_TRUE(shows(session, "Enterキーで終了します"));

    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(still_running(session)) << "ended without a fresh Enter";

    ASSERT_TRUE(type(session, "\n"));
    EXPECT_EQ(exit_status(session), 0);
}

// Typed at a terminal, written to a pipe (as through iconv): each prompt,
// and the listing before the wait, must reach the pipe before the tool
// reads, or the person typing sees nothing until the end; and all that
// reaches the pipe is the dialogue.
TEST(EndToEnd, FromATerminalIntoAPipeEachTextComesBeforeItsRead) {
    Session session;
    ASSERT_TRUE(start_from_terminal_into_pipe(session));
    ASSERT_TRUE(shows(session, "選ぶバーガーの個数を入力\n"));
    ASSERT_TRUE(type(session, "3\n"));
    ASSERT_TRUE(shows(session, "全バーガーの数を入力\n"));
    ASSERT_TRUE(type(session, "10\n"));
    ASSERT_TRUE(shows(session, "Enterキーで終了します\n"));
    EXPECT_TRUE(same_text(session.seen, listed_dialogue(plainly_listed(epoch.seconds, 3, 10))));
}

}  // namespace
