#include "cp932.h"

#include <iconv.h>

#include <gtest/gtest.h>

std::string cp932(std::string_view utf8) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no CP932 encoder";
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string in(utf8);
    std::string out(in.size() * 2 + 16, '\0');
    char* in_at = in.data();
    std::size_t in_left = in.size();
    char* out_at = out.data();
    std::size_t out_left = out.size();
    const std::size_t converted =
        iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    EXPECT_NE(converted, static_cast<std::size_t>(-1)) << "cannot encode " << utf8;
    out.resize(out.size() - out_left);
    return out;
}
