// SPDX-License-Identifier: MIT
#include "app/count_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReadCase {
    std::string input;
    CountRead result;
    std::int32_t count;    // when ok
    int next;              // the first character left unread, or EOF
};

TEST(ReadCount, ReadsAsPercentDDoes) {
    const ReadCase cases[] = {
        {"3\n", CountRead::ok, 3, '\n'},
        {" \t\r\n\v\f 42 ", CountRead::ok, 42, ' '},
        {"+7", CountRead::ok, 7, EOF},
        {"-0", CountRead::ok, 0, EOF},
        {"007x", CountRead::ok, 7, 'x'},
        {"3x", CountRead::ok, 3, 'x'},
        {"3.5", CountRead::ok, 3, '.'},
        {"0x10", CountRead::ok, 0, 'x'},
        {"1e3", CountRead::ok, 1, 'e'},
        {"2147483647", CountRead::ok, 2147483647, EOF},
        {"-2147483648", CountRead::ok, INT32_MIN, EOF},
        {"2147483648", CountRead::out_of_range, 0, EOF},
        {"-2147483649", CountRead::out_of_range, 0, EOF},
        {"4294967296", CountRead::out_of_range, 0, EOF},
        {"-21474836480", CountRead::out_of_range, 0, EOF},
        {"-18446744073709551617", CountRead::out_of_range, 0, EOF},
        {std::string(100000, '9') + "\n", CountRead::out_of_range, 0, '\n'},
        {"", CountRead::not_a_number, 0, EOF},
        {"  \n\n", CountRead::not_a_number, 0, EOF},
        {"abc", CountRead::not_a_number, 0, 'a'},
        {"-", CountRead::not_a_number, 0, EOF},
        {"--1", CountRead::not_a_number, 0, '-'},
        {"+-1", CountRead::not_a_number, 0, '-'},
        {"- 1", CountRead::not_a_number, 0, ' '},
        {std::string("\0" "5", 2), CountRead::not_a_number, 0, '\0'},
        // Full-width 3 in code page 932.
        {"\x82\x52", CountRead::not_a_number, 0, 0x82},
    };
    for (const auto& c : cases) {
        std::string input = c.input;
        std::FILE* in = fmemopen(input.data(), input.size(), "r");
        ASSERT_NE(in, nullptr);
        std::int32_t count = -99;
        EXPECT_EQ(read_count(in, count), c.result) << c.input.substr(0, 30);
        EXPECT_EQ(count, c.result == CountRead::ok ? c.count : -99)
            << c.input.substr(0, 30);
        EXPECT_EQ(std::getc(in), c.next) << c.input.substr(0, 30);
        std::fclose(in);
    }
}

}  // namespace
