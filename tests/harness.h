// SPDX-License-Identifier: MIT
// Runs the built burger-draw as a user would, for the end-to-end tests:
// with its standard input from a file, a pipe or a pseudo-terminal, its
// clock pinned (libfaketime, or the tests' own preload where that cannot
// serve), its address space capped when asked, and under the emulator of a
// cross build. Every run has a deadline: one that does not end in time is
// killed, and the test is told what the tool was waiting for.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A second the tool's calendar clock is stopped at: as the clock-pinning
// library reads it (UTC), and the seed it gives the draw.
struct PinnedClock {
    const char* when;
    std::uint32_t seconds;
};

// Every run is pinned to the epoch unless it says otherwise: the seed is 0,
// for which 3 of 10 lists burgers 1, 7 and 10.
inline constexpr PinnedClock epoch{"1970-01-01 00:00:00", 0};

// Long enough for any run but the largest listings, even under the
// sanitizers on a slow machine; short enough that a run that hangs fails
// at once.
inline constexpr std::chrono::seconds run_deadline{5};

enum class Input { file, closed, open_pipe };
enum class Output { pipe, full_device, closed };

using Sink = std::function<void(std::string_view)>;

struct RunOptions {
    std::optional<PinnedClock> clock = epoch;  // none: the real clock
    Input input = Input::file;
    Output output = Output::pipe;
    rlim_t memory_cap = 0;  // bytes of address space, or none when 0
    std::chrono::seconds deadline = run_deadline;
    // Takes standard output as it comes, in place of ToolRun::out.
    Sink out_sink = nullptr;
    // Standard output's pipe is closed once this many bytes have been read
    // from it, as by a reader that stops early (burger-draw | head).
    std::size_t out_read_limit = SIZE_MAX;
};

struct ToolRun {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when it ended by a signal
    int signal = 0;   // the signal that ended it, or 0
};

// Runs the tool on `input` into `run`. Fails, saying why, when the run
// could not be set up or did not end within its deadline, naming the
// input and what the tool wrote.
testing::AssertionResult run_tool(const std::string& input, ToolRun& run,
                                  const RunOptions& options = {});

// Whether `run` served its dialogue: wrote `expected`, nothing on standard
// error, and ended with status 0. Else how it did not, its text by the
// first line that differs (text_difference()).
testing::AssertionResult served(const ToolRun& run, std::string_view expected);

// The same for a run whose text was compared as it came: `difference` is
// what the comparison found (StreamComparison::difference()).
testing::AssertionResult served_as_compared(const ToolRun& run, const std::string& difference);

// A run of the tool that a test types into, reading what it writes as it
// comes. Ended, if still running, when it goes.
struct Session {
    pid_t pid = -1;
    int keyboard = -1;  // where typed keys go
    int screen = -1;    // where the tool's output is read
    std::string seen;   // what the tool has written so far

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();
};

// Starts the tool at the epoch on a pseudo-terminal: keys typed reach its
// standard input, and its output comes back on the same terminal.
testing::AssertionResult start_at_terminal(Session& session);

// Starts the tool at the epoch with standard input on a pseudo-terminal
// and standard output into a pipe, as `burger-draw | iconv` is run.
testing::AssertionResult start_from_terminal_into_pipe(Session& session);

// Reads what the tool writes until `wanted` (UTF-8, compared as code page
// 932) has appeared, for a few seconds at the most.
testing::AssertionResult shows(Session& session, const std::string& wanted);

testing::AssertionResult type(Session& session, const std::string& keys);

// Whether the session's tool is still running, not having ended.
bool still_running(const Session& session);

// Waits for the session's tool to end, a few seconds at the most, and
// gives its exit status, or -1 when it did not end by itself.
int exit_status(Session& session);
