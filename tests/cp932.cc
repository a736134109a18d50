// SPDX-License-Identifier: MIT
#include "cp932.h"

#include <iconv.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Converts `text` with iconv; gives false when iconv cannot.
bool convert(const char* to, const char* from, std::string_view text,
             std::string& converted) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    std::string in(text);
    std::string out(in.size() * 4 + 16, '\0');
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out.data();
    std::size_t out_left = out.size();
    const std::size_t result =
        iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    out.resize(out.size() - out_left);
    converted = out;
    return result != static_cast<std::size_t>(-1);
}

}  // namespace

std::string cp932(std::string_view utf8) {
    std::string bytes;
    EXPECT_TRUE(convert("CP932", "UTF-8", utf8, bytes)) << "cannot encode " << utf8;
    return bytes;
}

bool is_cp932(std::string_view bytes) {
    std::string utf8;
    return convert("UTF-8", "CP932", bytes, utf8);
}

std::string readable(std::string_view bytes, std::size_t shown) {
    const std::string_view head = bytes.substr(0, shown);
    std::string text;
    if (!convert("UTF-8", "CP932", head, text)) {
        text.clear();
        for (const char c : head) {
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
    if (bytes.size() > shown) text += "...";
    return "\"" + text + "\"";
}
