// SPDX-License-Identifier: MIT
#include "app/console.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstring>

namespace {

bool output_write_failed = false;

// The console behind a standard handle, or none for a file, a pipe or a
// device such as NUL.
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

constexpr UINT japanese_code_page = 932;

// Whether `byte` opens a two-byte character of code page 932.
bool opens_two_bytes(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// Decodes `size` bytes of whole code page 932 characters and writes them
// to the console as characters.
bool write_characters(HANDLE console, const char* bytes, std::size_t size) {
    // A character of one or two bytes is one UTF-16 unit.
    wchar_t characters[4096];
    const int decoded = MultiByteToWideChar(japanese_code_page, 0, bytes, static_cast<int>(size),
                                            characters, static_cast<int>(std::size(characters)));
    if (decoded <= 0) return size == 0;
    const wchar_t* left = characters;
    auto left_count = static_cast<DWORD>(decoded);
    while (left_count > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, left, left_count, &written, nullptr) || written == 0) {
            return false;
        }
        left += written;
        left_count -= written;
    }
    return true;
}

}  // namespace

bool input_is_console() { return console_handle(STD_INPUT_HANDLE) != nullptr; }

// What a person reads at a console is characters, which the console draws
// from bytes in its own code page: code page 932 bytes would read rightly
// only on code page 932. So at a console the texts are decoded as code page
// 932 and written as characters, whatever the console's code page; line
// ends go as CR LF, and a block is cut only between two characters. To a
// file or a pipe the bytes go unchanged, through the text stream.
void write_text(std::FILE* out, std::string_view text) {
    const HANDLE console = console_of(out);
    if (console == nullptr) {
        std::fwrite(text.data(), 1, text.size(), out);
        return;
    }
    std::fflush(out);
    char block[4096];
    std::size_t used = 0;
    bool written = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = opens_two_bytes(text[at]) && at + 1 < text.size() ? 2 : 1;
        if (used + 2 > sizeof block) {
            written = write_characters(console, block, used) && written;
            used = 0;
        }
        if (text[at] == '\n') block[used++] = '\r';
        std::memcpy(block + used, text.data() + at, size);
        used += size;
        at += size;
    }
    written = write_characters(console, block, used) && written;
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
