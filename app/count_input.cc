// SPDX-License-Identifier: MIT
#include "app/count_input.h"

namespace {

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

CountRead read_count(std::FILE* in, std::int32_t& count) {
    // Ended input stays ended, even where the C runtime would read a
    // console again after its end-of-input key.
    if (std::feof(in)) {
        return CountRead::not_a_number;
    }
    int c = std::getc(in);
    while (is_space(c)) {
        c = std::getc(in);
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::getc(in);
    }
    if (!is_digit(c)) {
        if (c != EOF) {
            std::ungetc(c, in);
        }
        return CountRead::not_a_number;
    }
    // The magnitude is held in 64 bits and stops growing once it is past
    // any 32-bit count, so any number of digits is safe.
    constexpr std::int64_t past_range = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; is_digit(c); c = std::getc(in)) {
        if (magnitude < past_range) {
            magnitude = magnitude * 10 + (c - '0');
        }
    }
    if (c != EOF) {
        std::ungetc(c, in);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return CountRead::out_of_range;
    }
    count = static_cast<std::int32_t>(value);
    return CountRead::ok;
}
