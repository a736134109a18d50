// SPDX-License-Identifier: MIT
// A preload that stops the calendar clock for the tool under test where
// libfaketime cannot: on 32-bit glibc targets built with a 64-bit time_t,
// time() and clock_gettime() are the C library's __time64 and
// __clock_gettime64, which libfaketime 0.9.10 does not answer. Takes the
// clock from FAKETIME in libfaketime's absolute form, "YYYY-MM-DD
// HH:MM:SS", read as UTC; any other clock than the calendar one runs on.
// Only the end-to-end tests load it, and only on such targets.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

std::time_t pinned_seconds() {
    static const std::time_t seconds = [] {
        const char* const setting = std::getenv("FAKETIME");
        std::tm when{};
        const char* const end =
            setting != nullptr ? strptime(setting, "%Y-%m-%d %H:%M:%S", &when) : nullptr;
        if (end == nullptr || *end != '\0') {
            constexpr char complaint[] =
                "pinned_clock64: FAKETIME must be \"YYYY-MM-DD HH:MM:SS\"\n";
            (void)!write(STDERR_FILENO, complaint, sizeof complaint - 1);
            _exit(125);
        }
        return timegm(&when);
    }();
    return seconds;
}

}  // namespace

extern "C" std::time_t __time64(std::time_t* result) {
    const std::time_t seconds = pinned_seconds();
    if (result != nullptr) *result = seconds;
    return seconds;
}

extern "C" int __clock_gettime64(clockid_t clock, timespec* now) {
    if (clock != CLOCK_REALTIME) {
        using ClockGettime = int (*)(clockid_t, timespec*);
        static const auto real =
            reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "__clock_gettime64"));
        return real(clock, now);
    }
    now->tv_sec = pinned_seconds();
    now->tv_nsec = 0;
    return 0;
}
