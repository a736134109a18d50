// SPDX-License-Identifier: MIT
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "cp932.h"
#include "expected_text.h"

namespace {

using namespace std::chrono_literals;

// The emulator that runs the tool on another architecture, word by word,
// or nothing on the machine's own.
constexpr const char* emulator[] = {BURGER_DRAW_EMULATOR nullptr};

// Starts the tool in place of this (child) process: with its clock stopped
// at `clock` (UTC), or on the real clock when there is none, and its
// address space capped at `memory_cap` bytes when that is not 0.
[[noreturn]] void exec_tool(const std::optional<PinnedClock>& clock, rlim_t memory_cap) {
    const char* caller_options = std::getenv("ASAN_OPTIONS");
    std::string sanitizer_options = caller_options != nullptr ? caller_options : "";
    if (clock) {
        setenv("TZ", "UTC", 1);
        setenv("FAKETIME", clock->when, 1);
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
    // As a shell starts it: a signal ignored here would stay ignored.
    signal(SIGPIPE, SIG_DFL);
    // Under an emulator the tool is started through it, as CTest starts
    // the tests; the emulator hands the environment, and with it the
    // clock-pinning library, to the tool.
    std::vector<const char*> command(std::begin(emulator), std::end(emulator) - 1);
    command.push_back(BURGER_DRAW_PATH);
    command.push_back(nullptr);
    execvp(command[0], const_cast<char* const*>(command.data()));
    _exit(127);
}

// The descriptors of a run, closed when it goes.
struct Descriptors {
    std::vector<int> fds;

    // Closes `fd` now.
    void close_now(int fd) {
        fds.erase(std::find(fds.begin(), fds.end(), fd));
        close(fd);
    }

    ~Descriptors() {
        for (const int fd : fds) {
            if (fd >= 0) close(fd);
        }
    }
};

// A pipe that a run's output is read from, into its sink, for at most
// `limit` bytes.
struct Reader {
    int fd;
    Sink sink;
    std::size_t limit = SIZE_MAX;
};

// Reads each of `readers` until it has ended, or its limit is read and it
// is closed, or `deadline` has passed, handing what each gives to its sink.
void drain(std::vector<Reader> readers, Descriptors& held,
           std::chrono::steady_clock::time_point deadline) {
    while (!readers.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> polled;
        for (const Reader& reader : readers) polled.push_back({reader.fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), 100) <= 0) continue;
        for (std::size_t i = polled.size(); i-- > 0;) {
            if (polled[i].revents == 0) continue;
            Reader& reader = readers[i];
            char block[65536];
            const ssize_t got = read(reader.fd, block, std::min(sizeof block, reader.limit));
            if (got > 0) {
                reader.sink({block, static_cast<std::size_t>(got)});
                reader.limit -= static_cast<std::size_t>(got);
            }
            if (got <= 0 || reader.limit == 0) {
                if (reader.limit == 0) held.close_now(reader.fd);
                readers.erase(readers.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

// How a process ended, from its wait status.
struct Ending {
    int status = -1;  // exit status, or -1 when it ended by a signal
    int signal = 0;   // the signal that ended it, or 0
};

// libfaketime keeps a semaphore and shared memory named for each process
// whose clock it pins, and removes them as the process exits. A run ended
// by a signal, as the tests end some, leaves them in /dev/shm, and a later
// process with the same ID whose clock is pinned then fails to start, this
// suite's or anyone's. Removed here once the tool has been reaped.
void remove_pinned_clock_files(pid_t pid) {
    const std::string id = std::to_string(pid);
    sem_unlink(("/faketime_sem_" + id).c_str());
    shm_unlink(("/faketime_shm_" + id).c_str());
}

// Kills `pid` and reaps it.
void kill_and_reap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    remove_pinned_clock_files(pid);
}

// Waits for `pid` until `deadline`, and kills it past that.
Ending wait_exit(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill_and_reap(pid);
            return {-1, SIGKILL};
        }
        std::this_thread::sleep_for(10ms);
    }
    remove_pinned_clock_files(pid);
    if (WIFSIGNALED(raw)) return {-1, WTERMSIG(raw)};
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0};
}

}  // namespace

testing::AssertionResult run_tool(const std::string& input, ToolRun& run,
                                  const RunOptions& options) {
    run = {};
    char input_path[] = "/tmp/burger-draw-input-XXXXXX";
    int input_fd = mkstemp(input_path);
    if (input_fd < 0) return testing::AssertionFailure() << "no file for the input";
    unlink(input_path);
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    Descriptors held{{input_fd}};
    const bool made = pipe(in_pipe) == 0 && pipe(out_pipe) == 0 && pipe(err_pipe) == 0;
    held.fds.insert(held.fds.end(), {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1],
                                     err_pipe[0], err_pipe[1]});
    if (!made ||
        write(input_fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
        lseek(input_fd, 0, SEEK_SET) != 0) {
        return testing::AssertionFailure() << "could not set up the input";
    }
    const pid_t pid = fork();
    if (pid < 0) return testing::AssertionFailure() << "fork() failed";
    if (pid == 0) {
        switch (options.input) {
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
        for (const int fd : held.fds) close(fd);
        exec_tool(options.clock, options.memory_cap);
    }
    // Only the tool keeps these ends: the pipes end when it does.
    for (const int fd : {input_fd, in_pipe[0], out_pipe[1], err_pipe[1]}) held.close_now(fd);
    // The open pipe stays open: only what was written may end the wait.
    if (options.input == Input::open_pipe &&
        write(in_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        kill_and_reap(pid);
        return testing::AssertionFailure() << "could not write the input to the pipe";
    }
    const auto end_by = std::chrono::steady_clock::now() + options.deadline;
    const Sink to_out = [&run](std::string_view bytes) { run.out += bytes; };
    const Sink to_err = [&run](std::string_view bytes) { run.err += bytes; };
    drain({{out_pipe[0], options.out_sink ? options.out_sink : to_out, options.out_read_limit},
           {err_pipe[0], to_err}},
          held, end_by);
    const Ending ending = wait_exit(pid, end_by);
    run.status = ending.status;
    run.signal = ending.signal;
#if defined(BURGER_DRAW_SANITIZED)
    // Where a shortage is given back as a null pointer the sanitizers say
    // so on standard error; the tool itself writes nothing there.
    static const std::regex shortage_warning(
        "==[0-9]+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes\n");
    run.err = std::regex_replace(run.err, shortage_warning, "");
#endif
    if (std::chrono::steady_clock::now() >= end_by) {
        return testing::AssertionFailure()
               << "burger-draw did not end within " << options.deadline.count()
               << " s on the input " << readable_input(input, 80) << "; it wrote "
               << readable(run.out) << " and on standard error " << readable(run.err);
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult served(const ToolRun& run, std::string_view expected) {
    return served_as_compared(run, text_difference(run.out, expected));
}

testing::AssertionResult served_as_compared(const ToolRun& run, const std::string& difference) {
    if (difference.empty() && run.err.empty() && run.status == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << (difference.empty() ? "wrote the text expected" : difference) << "; status "
           << run.status << ", on standard error " << readable(run.err);
}

Session::~Session() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGKILL);
    if (pid > 0) {
        waitpid(pid, nullptr, 0);
        remove_pinned_clock_files(pid);
    }
    if (keyboard >= 0) close(keyboard);
    if (screen >= 0 && screen != keyboard) close(screen);
}

testing::AssertionResult start_at_terminal(Session& session) {
    session.pid = forkpty(&session.keyboard, nullptr, nullptr, nullptr);
    if (session.pid < 0) return testing::AssertionFailure() << "forkpty() failed";
    if (session.pid == 0) exec_tool(epoch, 0);
    session.screen = session.keyboard;
    return testing::AssertionSuccess();
}

testing::AssertionResult start_from_terminal_into_pipe(Session& session) {
    int terminal = -1;
    int tool_terminal = -1;
    if (openpty(&terminal, &tool_terminal, nullptr, nullptr, nullptr) != 0) {
        return testing::AssertionFailure() << "openpty() failed";
    }
    int out_pipe[2];
    if (pipe(out_pipe) != 0) {
        close(terminal);
        close(tool_terminal);
        return testing::AssertionFailure() << "pipe() failed";
    }
    session.keyboard = terminal;
    session.screen = out_pipe[0];
    session.pid = fork();
    if (session.pid == 0) {
        dup2(tool_terminal, 0);
        dup2(out_pipe[1], 1);
        for (const int fd : {terminal, tool_terminal, out_pipe[0], out_pipe[1]}) close(fd);
        exec_tool(epoch, 0);
    }
    close(tool_terminal);
    close(out_pipe[1]);
    if (session.pid < 0) return testing::AssertionFailure() << "fork() failed";
    return testing::AssertionSuccess();
}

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

testing::AssertionResult type(Session& session, const std::string& keys) {
    if (write(session.keyboard, keys.data(), keys.size()) !=
        static_cast<ssize_t>(keys.size())) {
        return testing::AssertionFailure() << "could not type " << readable(keys);
    }
    return testing::AssertionSuccess();
}

bool still_running(const Session& session) {
    return waitpid(session.pid, nullptr, WNOHANG) == 0;
}

int exit_status(Session& session) {
    const Ending ending = wait_exit(session.pid, std::chrono::steady_clock::now() + run_deadline);
    session.pid = -1;
    return ending.status;
}
