// SPDX-License-Identifier: MIT
// Runs the built burger-draw as a user would and checks its bytes, its
// console wait and its exit status. The clock is pinned with faketime.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cp932.h"
#include "plain_draw.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* epoch = "1970-01-01 00:00:00";

// Long enough for any run but the largest listings, even under the
// sanitizers on a slow machine; short enough that a run that hangs fails
// at once.
constexpr auto run_deadline = 5s;

// The emulator that runs the tool on another architecture, word by word,
// or nothing on the machine's own.
constexpr const char* emulator[] = {BURGER_DRAW_EMULATOR nullptr};

enum class Input { file, closed, open_pipe };
enum class Output { pipe, full_device, closed };

struct ToolRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it did not exit by itself
};

// Starts the tool in place of this (child) process: with its clock stopped
// at `fake_time` (UTC), or on the real clock when there is none, and its
// memory capped at `memory_cap` bytes when that is not 0.
[[noreturn]] void exec_tool(const char* fake_time, rlim_t memory_cap = 0) {
    const char* caller_options = std::getenv("ASAN_OPTIONS");
    std::string sanitizer_options = caller_options != nullptr ? caller_options : "";
    if (fake_time != nullptr) {
        setenv("TZ", "UTC", 1);
        setenv("FAKETIME", fake_time, 1);
        setenv("LD_PRELOAD", FAKETIME_LIBRARY, 1);
        // AddressSanitizer's allocator reads the monotonic clock, while it
        // holds its lock, to time giving memory back to the system. The
        // clock-pinning library's clock_gettime, not yet set up at that
        // first call, asks dlsym, whose error path calls malloc: it waits
        // for that lock for ever, before main. Never giving memory back
        // keeps the allocator off the clock. Set last, it overrides
        // whatever the caller set.
        sanitizer_options += ":allocator_release_to_os_interval_ms=-1";
    }
    // A shortage of memory must reach the tool as a null pointer, the way
    // it does without the sanitizers.
    sanitizer_options += ":allocator_may_return_null=1";
    if (memory_cap != 0) {
#if defined(BURGER_DRAW_SANITIZED)
        // The sanitizers' shadow memory takes more address space than any
        // cap: their own limit on an allocation stands in for it.
        sanitizer_options +=
            ":max_allocation_size_mb=" + std::to_string(memory_cap >> 20);
#else
        const rlimit limit{memory_cap, memory_cap};
        setrlimit(RLIMIT_AS, &limit);
#endif
    }
    setenv("ASAN_OPTIONS", sanitizer_options.c_str(), 1);
    // Under an emulator the tool is started through it, as CTest starts
    // the tests; the emulator hands the environment, and with it the
    // clock-pinning library, to the tool.
    std::vector<const char*> command(std::begin(emulator), std::end(emulator) - 1);
    command.push_back(BURGER_DRAW_PATH);
    command.push_back(nullptr);
    execvp(command[0], const_cast<char* const*>(command.data()));
    _exit(127);
}

using Sink = std::function<void(std::string_view)>;

// Reads `fds` until each has ended or `deadline` has passed, handing what
// each gives to its sink.
void drain(std::vector<std::pair<int, Sink>> fds,
           std::chrono::steady_clock::time_point deadline) {
    while (!fds.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> polled;
        for (const auto& [fd, text] : fds) polled.push_back({fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), 100) <= 0) continue;
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0) continue;
            char block[65536];
            const ssize_t got = read(polled[i].fd, block, sizeof block);
            if (got > 0) {
                fds[i].second({block, static_cast<std::size_t>(got)});
            } else {
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// Waits for `pid` until `deadline`; kills it past that.
int wait_exit(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct RunOptions {
    const char* fake_time = epoch;  // the clock, or the real one when null
    Input input = Input::file;
    Output output = Output::pipe;
    rlim_t memory_cap = 0;  // bytes, or none when 0
    std::chrono::seconds deadline = run_deadline;
    // Takes standard output as it comes, in place of ToolRun::out.
    Sink out_sink = nullptr;
};

// Runs the tool on `input` and fails the calling test, naming the input and
// what the tool wrote, when it has not ended within the deadline.
ToolRun run_tool(const std::string& input, const RunOptions& options = {}) {
    const Input input_kind = options.input;
    char input_path[] = "/tmp/burger-draw-input-XXXXXX";
    const int input_fd = mkstemp(input_path);
    EXPECT_GE(input_fd, 0);
    EXPECT_EQ(write(input_fd, input.data(), input.size()),
              static_cast<ssize_t>(input.size()));
    unlink(input_path);
    lseek(input_fd, 0, SEEK_SET);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    EXPECT_EQ(pipe(in_pipe), 0);
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(err_pipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        switch (input_kind) {
            case Input::file: dup2(input_fd, 0); break;
            case Input::closed: close(0); break;
            case Input::open_pipe: dup2(in_pipe[0], 0); break;
        }
        switch (options.output) {
            case Output::pipe: dup2(out_pipe[1], 1); break;
            case Output::full_device: dup2(open("/dev/full", O_WRONLY), 1); break;
            case Output::closed: close(1); break;
        }
        dup2(err_pipe[1], 2);
        for (const int fd : {input_fd, in_pipe[0], in_pipe[1], out_pipe[0],
                             out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        exec_tool(options.fake_time, options.memory_cap);
    }
    close(input_fd);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (input_kind == Input::open_pipe) {
        // The pipe stays open: only what was written may end the wait.
        EXPECT_EQ(write(in_pipe[1], input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
    }
    ToolRun run;
    const auto end_by = std::chrono::steady_clock::now() + options.deadline;
    const Sink to_out = [&run](std::string_view bytes) { run.out += bytes; };
    const Sink to_err = [&run](std::string_view bytes) { run.err += bytes; };
    drain({{out_pipe[0], options.out_sink ? options.out_sink : to_out},
           {err_pipe[0], to_err}},
          end_by);
    run.status = wait_exit(pid, end_by);
#if defined(BURGER_DRAW_SANITIZED)
    // Where a shortage is given back as a null pointer the sanitizers say
    // so on standard error; the tool itself writes nothing there.
    static const std::regex shortage_warning(
        "==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n");
    run.err = std::regex_replace(run.err, shortage_warning, "");
#endif
    if (std::chrono::steady_clock::now() >= end_by) {
        ADD_FAILURE() << "burger-draw did not end within " << options.deadline.count()
                      << " s on the input " << readable(input, 80)
                      << "; it wrote " << readable(run.out)
                      << " and on standard error " << readable(run.err);
    }
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    return run;
}

std::string listing(const std::vector<std::int32_t>& burgers) {
    std::string text = "選ぶバーガーの個数を入力\n全バーガーの数を入力\n\n";
    for (const std::int32_t burger : burgers) {
        text += std::to_string(burger) + "番目のバーガー\n";
    }
    return cp932(text + "\nEnterキーで終了します\n");
}

std::vector<std::int32_t> every_burger(std::int32_t burger_total) {
    std::vector<std::int32_t> burgers(static_cast<std::size_t>(burger_total));
    std::iota(burgers.begin(), burgers.end(), 1);
    return burgers;
}

std::string refusal(const std::string& prompts, const std::string& first_line) {
    return cp932(prompts + first_line +
                 "よって強制終了します\nEnterキーを押してください\n");
}

const std::string both_prompts = "選ぶバーガーの個数を入力\n全バーガーの数を入力\n";
const std::string first_prompt = "選ぶバーガーの個数を入力\n";

TEST(EndToEnd, ListsTheDrawnBurgersInAscendingOrder) {
    struct Case {
        std::string input;
        std::vector<std::int32_t> burgers;
    };
    const Case cases[] = {
        {"3\n10\n", {1, 7, 10}},
        {"3 10\n", {1, 7, 10}},
        {"  +3\r\n\r\n  10\r\n", {1, 7, 10}},
        {"5\n5\n", {1, 2, 3, 4, 5}},
        {"1\n1\n", {1}},
        {"1\n2147483647\n", {347}},
        // Longer than the writer's block of text.
        {"100000\n100000\n", every_burger(100000)},
        {std::string(1 << 20, ' ') + "3\n10\n", {1, 7, 10}},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.input);
        EXPECT_EQ(run.out, listing(c.burgers)) << c.input;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0) << c.input;
    }
}

TEST(EndToEnd, RefusesCountsItCannotServe) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::string too_many = "選ぶ個数が全バーガーの数を超えています\n";
    const std::string zero = "選ぶ個数の値が0ではいけません\n";
    const std::string negative = "選ぶ個数の値が負ではいけません\n";
    const std::string unreadable = "整数を読み取れませんでした\n";
    const std::string out_of_range = "入力された数が範囲外です\n";
    const Case cases[] = {
        {"6\n5\n", refusal(both_prompts, too_many)},
        {"1\n0\n", refusal(both_prompts, too_many)},
        {"-3\n-5\n", refusal(both_prompts, too_many)},
        {"0\n0\n", refusal(both_prompts, zero)},
        {"0\n5\n", refusal(both_prompts, zero)},
        {"-1\n5\n", refusal(both_prompts, negative)},
        {"-2147483648\n2147483647\n", refusal(both_prompts, negative)},
        {"-5\n-3\n", refusal(both_prompts, negative)},
        {"", refusal(first_prompt, unreadable)},
        {"\n\n\n", refusal(first_prompt, unreadable)},
        {"abc\n10\n", refusal(first_prompt, unreadable)},
        {"3\n", refusal(both_prompts, unreadable)},
        {"3x\n10\n", refusal(both_prompts, unreadable)},
        {"3\n-\n", refusal(both_prompts, unreadable)},
        {"2147483648\n10\n", refusal(first_prompt, out_of_range)},
        {"3\n99999999999999999999999999\n", refusal(both_prompts, out_of_range)},
        {"3\n-2147483649\n", refusal(both_prompts, out_of_range)},
        {std::string(1 << 20, '9') + "\n5\n", refusal(first_prompt, out_of_range)},
        {" \t\v\f\r\n", refusal(first_prompt, unreadable)},
        {std::string(100000, '\n'), refusal(first_prompt, unreadable)},
        {std::string("\0\0\0", 3), refusal(first_prompt, unreadable)},
        {std::string("3\0 10\n", 6), refusal(both_prompts, unreadable)},
        {"--1\n", refusal(first_prompt, unreadable)},
        {"+-1\n", refusal(first_prompt, unreadable)},
        {"0x10\n5\n", refusal(both_prompts, unreadable)},
        {"1e3\n", refusal(both_prompts, unreadable)},
        {"3.5\n10\n", refusal(both_prompts, unreadable)},
        {"\x82\x52\n\x82\x50\x82\x4f\n", refusal(first_prompt, unreadable)},
        {"３\n１０\n", refusal(first_prompt, unreadable)},
        {"-2147483648\n-2147483648\n", refusal(both_prompts, negative)},
        {"2147483647\n-2147483648\n", refusal(both_prompts, too_many)},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.input);
        EXPECT_EQ(run.out, c.expected) << c.input;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0) << c.input;
    }
}

// Compares what the tool writes, as it comes, with the listing of every
// burger from 1 to `burger_total` but those left over, so that a listing of
// hundreds of megabytes is never held whole.
class ListingCheck {
  public:
    ListingCheck(std::int32_t burger_total, std::vector<std::int32_t> left_over)
        : burger_total_(burger_total), left_over_(std::move(left_over)),
          suffix_(cp932("番目のバーガー\n")),
          pending_(cp932("選ぶバーガーの個数を入力\n全バーガーの数を入力\n\n")) {}

    void take(std::string_view bytes) {
        if (!difference_.empty()) return;
        while (pending_.size() - at_ < bytes.size() && next_ <= burger_total_ + 1) {
            list_more();
        }
        const std::string_view expected = std::string_view(pending_).substr(at_, bytes.size());
        if (expected != bytes) {
            difference_ = "at byte " + std::to_string(seen_) + " the tool wrote " +
                          readable(bytes, 80) + " where the listing has " +
                          readable(expected, 80);
            return;
        }
        at_ += bytes.size();
        seen_ += bytes.size();
    }

    // Whether the tool wrote the whole listing and nothing else.
    testing::AssertionResult whole() const {
        if (!difference_.empty()) return testing::AssertionFailure() << difference_;
        if (next_ <= burger_total_ + 1 || at_ != pending_.size()) {
            return testing::AssertionFailure()
                   << "the tool stopped after " << seen_ << " bytes of the listing";
        }
        return testing::AssertionSuccess();
    }

  private:
    void list_more() {
        pending_.erase(0, at_);
        at_ = 0;
        for (int lines = 0; lines < 4096 && next_ <= burger_total_; ++lines, ++next_) {
            if (left_at_ < left_over_.size() && left_over_[left_at_] == next_) {
                ++left_at_;
                continue;
            }
            pending_ += std::to_string(next_) + suffix_;
        }
        if (next_ == burger_total_ + 1) {
            pending_ += cp932("\nEnterキーで終了します\n");
            ++next_;
        }
    }

    std::int32_t burger_total_;
    std::vector<std::int32_t> left_over_;
    std::string suffix_;
    std::string pending_;
    std::size_t at_ = 0;
    std::int32_t next_ = 1;
    std::size_t left_at_ = 0;
    std::size_t seen_ = 0;
    std::string difference_;
};

// Below the address space (under the sanitizers, the allocation size) that
// 16 bytes a pick would need for 10^7 picks, the dense draws are served in
// full; a draw whose form needs more than the cap is refused, whatever the
// form.
TEST(EndToEnd, InLittleMemoryDenseDrawsAreServedAndLargerOnesRefused) {
#if defined(BURGER_DRAW_UNDER_EMULATOR)
    GTEST_SKIP() << "qemu-user ignores the address-space limit that the tool is run "
                    "under, so no cap holds it there; the caps are tested where the "
                    "tool runs natively (amd64, i386)";
#endif
    constexpr rlim_t cap = rlim_t{32} << 20;
    constexpr std::int32_t total = 10000000;
    for (const std::int32_t leftover_count : {0, 3}) {
        const std::int32_t pick_count = total - leftover_count;
        ListingCheck check(total, left_over_burgers(0, total, pick_count));
        const ToolRun run = run_tool(
            std::to_string(pick_count) + "\n" + std::to_string(total) + "\n",
            {.memory_cap = cap,
             .deadline = 60s,
             .out_sink = [&check](std::string_view bytes) { check.take(bytes); }});
        EXPECT_TRUE(check.whole()) << pick_count << " of " << total;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
    // The halving, the bitmap and the leftovers, each past the cap.
    for (const std::string input :
         {"100000000\n2147483647\n", "1000000000\n2147483647\n",
          "2100000000\n2147483647\n"}) {
        const ToolRun run = run_tool(input, {.memory_cap = cap});
        EXPECT_EQ(run.out, refusal(both_prompts, "選ぶ個数の値が0ではいけません\n"))
            << input;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0) << input;
    }
}

// However little address space the tool has, it either cannot start at
// all (the kernel or the loader cannot map it: no text, and no status 0)
// or it lists the burgers or refuses for want of memory, and ends with 0.
TEST(EndToEnd, UnderAnyAddressSpaceLimitItListsOrRefuses) {
#if defined(BURGER_DRAW_UNDER_EMULATOR) || defined(BURGER_DRAW_SANITIZED)
    GTEST_SKIP() << "needs the tool to run natively under an address-space limit, which "
                    "neither an emulator nor the sanitizers' shadow memory allows";
#endif
    const std::string listed = listing({1, 7, 10});
    const std::string refused = refusal(both_prompts, "選ぶ個数の値が0ではいけません\n");
    int listings = 0;
    int refusals = 0;
    for (rlim_t cap = rlim_t{1} << 20; cap <= rlim_t{12} << 20; cap += rlim_t{64} << 10) {
        const ToolRun run = run_tool("3\n10\n", {.memory_cap = cap});
        if (run.status != 0 && run.out.empty()) continue;
        listings += run.out == listed;
        refusals += run.out == refused;
        EXPECT_TRUE(run.status == 0 && (run.out == listed || run.out == refused))
            << "under " << (cap >> 10) << " KiB: status " << run.status << ", wrote "
            << readable(run.out) << " and on standard error " << readable(run.err);
    }
    // Both ends were reached: the limits ran from too little to enough.
    EXPECT_GT(refusals, 0);
    EXPECT_GT(listings, 0);
}

// Whatever the bytes, the dialogue is whole: the first prompt, then a
// listing or a refusal, all of it code page 932, then status 0.
TEST(EndToEnd, RandomBytesGiveAWholeDialogue) {
    std::mt19937 bytes(20261218);
    const std::string first = cp932(first_prompt);
    const std::string listing_end = cp932("Enterキーで終了します\n");
    const std::string refusal_end = cp932("Enterキーを押してください\n");
    for (int i = 0; i < 40; ++i) {
        std::string input(bytes() % 64, '\0');
        for (auto& byte : input) {
            byte = static_cast<char>(bytes());
        }
        const ToolRun run = run_tool(input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.substr(0, first.size()), first);
        const bool ends_well =
            run.out.ends_with(listing_end) || run.out.ends_with(refusal_end);
        EXPECT_TRUE(ends_well) << run.out;
        EXPECT_TRUE(is_cp932(run.out));
    }
}

TEST(EndToEnd, ClosedInputIsRefusedAsUnreadable) {
    const ToolRun run = run_tool("", {.input = Input::closed});
    EXPECT_EQ(run.out, refusal(first_prompt, "整数を読み取れませんでした\n"));
    EXPECT_EQ(run.status, 0);
}

TEST(EndToEnd, ListingFollowsTheClock) {
    struct Case {
        const char* when;
        std::uint32_t seconds;
        std::int32_t burger_total;
        std::int32_t pick_count;
    };
    const Case cases[] = {
        {"2026-12-18 12:00:00", 1797595200u, 100, 40},
        {"2038-01-19 03:14:08", 2147483648u, 5000, 4999},
        {"2040-06-01 00:00:00", 2222121600u, 100, 40},
        {"2106-02-07 06:28:15", 4294967295u, 2147483647, 1000},
    };
    for (const auto& c : cases) {
        auto burgers = walking_draw(c.seconds, c.burger_total, c.pick_count);
        std::sort(burgers.begin(), burgers.end());
        const ToolRun run = run_tool(std::to_string(c.pick_count) + "\n" +
                                         std::to_string(c.burger_total) + "\n",
                                     {.fake_time = c.when});
        EXPECT_EQ(run.out, listing(burgers)) << c.when;
        EXPECT_EQ(run.status, 0) << c.when;
    }
}

TEST(EndToEnd, FailedWriteEndsWithStatusOne) {
    // The real clock here: the clock-pinning library would take the closed
    // standard output's descriptor for a file of its own.
    for (const Output output : {Output::full_device, Output::closed}) {
        for (const std::string input : {"3\n10\n", "6\n5\n"}) {
            const ToolRun run = run_tool(input, {.fake_time = nullptr, .output = output});
            EXPECT_EQ(run.status, 1) << input;
            EXPECT_EQ(run.err, cp932("出力に書き込めませんでした\n")) << input;
        }
    }
}

TEST(EndToEnd, FromAPipeTheLineEndAfterTheLastNumberEndsTheWait) {
    const ToolRun run = run_tool("3\n10\n", {.input = Input::open_pipe});
    EXPECT_EQ(run.out, listing({1, 7, 10}));
    EXPECT_EQ(run.status, 0);
}

// A run of the tool that a test types into, reading what the tool writes
// as it comes.
struct Session {
    pid_t pid = -1;
    int keyboard = -1;  // where typed keys go
    int screen = -1;    // where the tool's output is read
    std::string seen;   // what the tool has written so far

    ~Session() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(keyboard);
        if (screen != keyboard) close(screen);
    }
};

// Reads what the tool writes until `wanted` (UTF-8, compared as code page
// 932) has appeared, for a few seconds at the most.
testing::AssertionResult shows(Session& session, const std::string& wanted) {
    const std::string bytes = cp932(wanted);
    const auto deadline = std::chrono::steady_clock::now() + run_deadline;
    while (session.seen.find(bytes) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd polled{session.screen, POLLIN, 0};
        if (poll(&polled, 1, 100) <= 0) continue;
        char block[4096];
        const ssize_t got = read(session.screen, block, sizeof block);
        if (got <= 0) break;
        session.seen.append(block, static_cast<std::size_t>(got));
    }
    if (session.seen.find(bytes) != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "waited for " << readable(bytes) << "; the tool wrote only "
           << readable(session.seen);
}

void type(Session& session, const std::string& keys) {
    ASSERT_EQ(write(session.keyboard, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
}

// At a terminal the rest of the line that held the last number is thrown
// away: only a fresh Enter ends the wait.
TEST(EndToEnd, AtATerminalAFreshEnterEndsTheWait) {
    Session session;
    session.pid = forkpty(&session.keyboard, nullptr, nullptr, nullptr);
    ASSERT_GE(session.pid, 0);
    if (session.pid == 0) exec_tool(epoch);
    session.screen = session.keyboard;

    ASSERT_TRUE(shows(session, "選ぶバーガーの個数を入力"));
    type(session, "3 10 and more\n");
    ASSERT_TRUE(shows(session, "Enterキーで終了します"));
    EXPECT_NE(session.seen.find(cp932("10番目のバーガー")), std::string::npos);

    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(waitpid(session.pid, nullptr, WNOHANG), 0)
        << "ended without a fresh Enter";

    type(session, "\n");
    EXPECT_EQ(wait_exit(session.pid, std::chrono::steady_clock::now() + run_deadline), 0);
}

// Typed at a terminal, written to a pipe (as through iconv): each prompt,
// and the listing before the wait, must reach the pipe before the tool
// reads, or the person typing sees nothing until the end.
TEST(EndToEnd, FromATerminalIntoAPipeEachTextComesBeforeItsRead) {
    int terminal = -1;
    int tool_terminal = -1;
    ASSERT_EQ(openpty(&terminal, &tool_terminal, nullptr, nullptr, nullptr), 0);
    int out_pipe[2];
    ASSERT_EQ(pipe(out_pipe), 0);
    Session session;
    session.pid = fork();
    ASSERT_GE(session.pid, 0);
    if (session.pid == 0) {
        dup2(tool_terminal, 0);
        dup2(out_pipe[1], 1);
        for (const int fd : {terminal, tool_terminal, out_pipe[0], out_pipe[1]}) {
            close(fd);
        }
        exec_tool(epoch);
    }
    close(tool_terminal);
    close(out_pipe[1]);
    session.keyboard = terminal;
    session.screen = out_pipe[0];

    ASSERT_TRUE(shows(session, "選ぶバーガーの個数を入力\n"));
    type(session, "3\n");
    ASSERT_TRUE(shows(session, "全バーガーの数を入力\n"));
    type(session, "10\n");
    ASSERT_TRUE(shows(session, "Enterキーで終了します\n"));
    EXPECT_EQ(session.seen, listing({1, 7, 10}));

    type(session, "\n");
    EXPECT_EQ(wait_exit(session.pid, std::chrono::steady_clock::now() + run_deadline), 0);
}

}  // namespace
