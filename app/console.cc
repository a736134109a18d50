// SPDX-License-Identifier: MIT
#include "app/console.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

namespace {

bool output_write_failed = false;

// The console behind a standard stream, or none for a file or a pipe.
HANDLE console_handle(DWORD standard_handle) {
    const HANDLE handle = GetStdHandle(standard_handle);
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

HANDLE console_of(std::FILE* out) {
    static const HANDLE output = console_handle(STD_OUTPUT_HANDLE);
    static const HANDLE error = console_handle(STD_ERROR_HANDLE);
    if (out == stdout) return output;
    if (out == stderr) return error;
    return nullptr;
}

bool write_console(HANDLE console, const char* bytes, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(console, bytes, size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace

bool input_is_console() { return _isatty(_fileno(stdin)) != 0; }

// At a console the bytes go straight to its handle: the C runtime's text
// mode may decode them in its own locale on the way, and a code page 932
// console would then show other characters.
void write_text(std::FILE* out, std::string_view text) {
    const HANDLE console = console_of(out);
    if (console == nullptr) {
        std::fwrite(text.data(), 1, text.size(), out);
        return;
    }
    std::fflush(out);
    char block[4096];
    DWORD used = 0;
    bool written = true;
    for (const char c : text) {
        if (used + 2 > sizeof block) {
            written = written && write_console(console, block, used);
            used = 0;
        }
        if (c == '\n') block[used++] = '\r';
        block[used++] = c;
    }
    written = written && write_console(console, block, used);
    if (!written && out == stdout) output_write_failed = true;
}

bool output_reached() {
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return flushed && !output_write_failed;
}
#else
#include <unistd.h>

bool input_is_console() { return isatty(STDIN_FILENO) == 1; }

void write_text(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
}

bool output_reached() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }
#endif
