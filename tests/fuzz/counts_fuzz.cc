// Feeds any bytes to the count reading and the choice of refusal, and checks
// them against "%d" as std::from_chars reads it.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/console_texts.h"
#include "app/dialogue.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first line of the refusal for the count at `at`, or an empty view
// with `value` set; moves `at` past what "%d" reads.
std::string_view expected_count(std::string_view text, std::size_t& at,
                                std::int32_t& value) {
    while (at < text.size() && is_space(text[at])) ++at;
    const std::size_t sign = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digits = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    if (at == digits) return console_text::not_an_integer_refusal;
    const std::size_t from = text[sign] == '-' ? sign : digits;
    const auto result =
        std::from_chars(text.data() + from, text.data() + at, value);
    if (result.ec == std::errc::result_out_of_range) {
        return console_text::out_of_range_refusal;
    }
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

    const std::string_view stream = text;
    std::size_t at = 0;
    std::int32_t expected_pick = 0;
    std::int32_t expected_total = 0;
    std::string expected_out(console_text::pick_count_prompt);
    std::string_view expected_refusal =
        expected_count(stream, at, expected_pick);
    if (expected_refusal.empty()) {
        expected_out += console_text::burger_total_prompt;
        expected_refusal = expected_count(stream, at, expected_total);
    }
    require(refusal == expected_refusal, "refusal of a count read");
    require(std::string_view(written) == expected_out, "prompts written");
    if (!refusal.empty()) return 0;
    require(pick_count == expected_pick, "pick count");
    require(burger_total == expected_total, "burger total");

    const std::string_view counts_refusal =
        refusal_for_counts(pick_count, burger_total);
    require(counts_refusal.empty() == (pick_count >= 1 && pick_count <= burger_total),
            "counts served exactly when 1 <= pick_count <= burger_total");
    if (burger_total < pick_count) {
        require(counts_refusal == console_text::too_many_refusal, "too many");
    } else if (pick_count < 0) {
        require(counts_refusal == console_text::negative_pick_refusal, "negative");
    } else if (pick_count == 0) {
        require(counts_refusal == console_text::zero_pick_refusal, "zero");
    }
    return 0;
}
