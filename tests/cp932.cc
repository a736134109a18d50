// SPDX-License-Identifier: MIT
#include "cp932.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

#if defined(_WIN32)
// Converts through UTF-16 with Windows' own tables; gives false when a
// character has no place in the target, or the bytes are not well formed.
bool convert(UINT to, UINT from, std::string_view text, std::string& converted) {
    converted.clear();
    // An empty text must succeed here, since MultiByteToWideChar fails on a length of zero and
    // that would read as malformed input.
    if (text.empty()) return true;
    const int size = static_cast<int>(text.size());
    // One UTF-16 unit for each source byte is enough: neither encoding yields more units than it
    // has bytes.
    std::wstring wide(text.size(), L'\0');
    const int units = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size,
                                          wide.data(), size);
    if (units <= 0) return false;
    converted.assign(text.size() * 4, '\0');
    BOOL defaulted = FALSE;
    // UTF-8 as the target accepts neither the flag nor the `defaulted` pointer, and the call would
    // fail with them. For code page 932 they turn look-alike and default characters into a
    // failure.
    const int bytes = WideCharToMultiByte(to, to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                          wide.data(), units, converted.data(),
                                          static_cast<int>(converted.size()), nullptr,
                                          to == CP_UTF8 ? nullptr : &defaulted);
    if (bytes <= 0 || defaulted) return false;
    converted.resize(static_cast<std::size_t>(bytes));
    return true;
}
constexpr UINT utf8_encoding = CP_UTF8;
constexpr UINT cp932_encoding = 932;
#else
// Converts `text` with iconv; gives false when iconv cannot.
bool convert(const char* to, const char* from, std::string_view text,
             std::string& converted) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string in(text);
    // The added 16 keeps the buffer non-empty for an empty text.
    std::string out(in.size() * 4 + 16, '\0');
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out.data();
    std::size_t out_left = out.size();
    const std::size_t result =
        iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    // Keeps only what was written: 3 bytes of UTF-8 for one kana get 28 bytes of room, 2 are used,
    // 26 are left, so the size becomes 2.
    out.resize(out.size() - out_left);
    // Assigned on failure too, so `converted` may then hold just the part before the bad bytes.
    converted = out;
    return result != static_cast<std::size_t>(-1);
}
constexpr const char* utf8_encoding = "UTF-8";
constexpr const char* cp932_encoding = "CP932";
#endif

}  // namespace

std::string cp932(std::string_view utf8) {
    std::string bytes;
    if (!convert(cp932_encoding, utf8_encoding, utf8, bytes)) {
        // The precision bounds the print, as a string_view need not end in a null.
        std::fprintf(stderr, "the code page 932 encoder cannot take \"%.*s\"\n",
                     static_cast<int>(utf8.size()), utf8.data());
        std::abort();
    }
    return bytes;
}

bool is_cp932(std::string_view bytes) {
    std::string utf8;
    return convert(utf8_encoding, cp932_encoding, bytes, utf8);
}

std::string readable(std::string_view bytes, std::size_t shown) {
    const std::string_view head = bytes.substr(0, shown);
    std::string text;
    if (!convert(utf8_encoding, cp932_encoding, head, text)) {
        // Drops whatever the failed conversion left behind before the escaped form is built.
        text.clear();
        for (const char c : head) {
            // Where char is signed, 0x82 would otherwise be negative and print as ffffff82.
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7F) {
                text += c;
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                text += escaped;
            }
        }
    }
    // Compares the whole length: with `shown` at 400, 401 bytes get the dots and 400 do not.
    if (bytes.size() > shown) text += "...";
    return "\"" + text + "\"";
}
