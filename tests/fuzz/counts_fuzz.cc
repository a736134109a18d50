// SPDX-License-Identifier: MIT
// Feeds any bytes to the count reading and the choice of refusal, and
// checks them against a reading of the same bytes by the C library itself:
// white space as isspace() knows it, then the number as strtol() reads it.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/console_texts.h"
#include "app/dialogue.h"

namespace {

// Reads the count at `at` as C's strtol does and moves `at` past it. Gives
// the first line of the refusal for an unreadable count, or an empty view
// with `value` set. `text` ends in a NUL, which no number reaches past.
std::string_view expected_count(const std::string& text, std::size_t& at,
                                std::int32_t& value) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const char* const start = text.c_str() + at;
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(start, &end, 10);
    if (end == start) return console_text::not_an_integer_refusal;
    at += static_cast<std::size_t>(end - start);
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX) {
        return console_text::out_of_range_refusal;
    }
    value = static_cast<std::int32_t>(read);
    return {};
}

// The refusal for counts that were read, as the tool's users are told:
// more to pick than there are is refused before anything else; then a
// negative number to pick; then nothing to pick.
std::string_view expected_refusal(std::int32_t pick_count, std::int32_t burger_total) {
    if (pick_count > burger_total) return console_text::too_many_refusal;
    if (pick_count < 0) return console_text::negative_pick_refusal;
    if (pick_count == 0) return console_text::zero_pick_refusal;
    return {};
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* in = fmemopen(text.data(), size, "r");
    char written[128] = {};
    std::FILE* out = fmemopen(written, sizeof written, "w");
    require(in != nullptr && out != nullptr, "fmemopen");

    std::int32_t pick_count = 0;
    std::int32_t burger_total = 0;
    const std::string_view refusal =
        read_counts(in, out, pick_count, burger_total);
    std::fclose(out);
    std::fclose(in);

    std::size_t at = 0;
    std::int32_t expected_pick = 0;
    std::int32_t expected_total = 0;
    std::string expected_out(console_text::pick_count_prompt);
    std::string_view expected = expected_count(text, at, expected_pick);
    if (expected.empty()) {
        expected_out += console_text::burger_total_prompt;
        expected = expected_count(text, at, expected_total);
    }
    require(refusal == expected, "refusal of a count read");
    require(std::string_view(written) == expected_out, "prompts written");
    if (!refusal.empty()) return 0;
    require(pick_count == expected_pick, "pick count");
    require(burger_total == expected_total, "burger total");
    require(refusal_for_counts(pick_count, burger_total) ==
                expected_refusal(pick_count, burger_total),
            "refusal of the counts");
    return 0;
}
