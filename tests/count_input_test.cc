// SPDX-License-Identifier: MIT
// The counts as the dialogue takes them: each count read as "%d" reads it
// (read_count()), the two in turn after their prompts (read_counts()), and
// the refusal of counts that were read (refusal_for_counts()). Every way of
// typing a count is held here; the end-to-end tests run one of each
// refusal and each way through the dialogue.
#include "app/count_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/console_texts.h"
#include "app/dialogue.h"
#include "cp932.h"
#include "expected_text.h"

namespace {

// Where read_count() is to leave a count it did not read.
constexpr std::int32_t unread = -99;

struct ReadCase {
    std::string input;
    CountRead result;
    std::int32_t count;  // when ok
    int next;            // the first character left unread, or EOF
};

const ReadCase read_cases[] = {
    {"3\n", CountRead::ok, 3, '\n'},
    {" \t\r\n\v\f 42 ", CountRead::ok, 42, ' '},
    {std::string(1 << 20, ' ') + "3", CountRead::ok, 3, EOF},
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
    {"99999999999999999999999999", CountRead::out_of_range, 0, EOF},
    {"-18446744073709551617", CountRead::out_of_range, 0, EOF},
    {std::string(100000, '9') + "\n", CountRead::out_of_range, 0, '\n'},
    {"", CountRead::not_a_number, 0, EOF},
    {"  \n\n", CountRead::not_a_number, 0, EOF},
    {" \t\v\f\r\n", CountRead::not_a_number, 0, EOF},
    {std::string(100000, '\n'), CountRead::not_a_number, 0, EOF},
    {"abc", CountRead::not_a_number, 0, 'a'},
    {"-", CountRead::not_a_number, 0, EOF},
    {"--1", CountRead::not_a_number, 0, '-'},
    {"+-1", CountRead::not_a_number, 0, '-'},
    {"- 1", CountRead::not_a_number, 0, ' '},
    {std::string("\0" "5", 2), CountRead::not_a_number, 0, '\0'},
    // Full-width 3, in code page 932 and in UTF-8.
    {"\x82\x52", CountRead::not_a_number, 0, 0x82},
    {"３", CountRead::not_a_number, 0, 0xEF},
};

struct Read {
    CountRead result;
    std::int32_t count;  // as read_count() left it, from `unread`
    int next;
};

// Reads a count of `input`, and the character after it.
Read read_of(const std::string& input) {
    std::string bytes = input;
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
    if (in == nullptr) {
        ADD_FAILURE() << "fmemopen failed";
        return {};
    }
    Read read{CountRead::ok, unread, EOF};
    read.result = read_count(in, read.count);
    read.next = std::getc(in);
    std::fclose(in);
    return read;
}

TEST(ReadCount, ReadsAsPercentDDoes) {
    for (const auto& c : read_cases) {
        SCOPED_TRACE(readable_input(c.input));
        const Read read = read_of(c.input);
        EXPECT_EQ(read.result, c.result);
        if (c.result == CountRead::ok) {
            EXPECT_EQ(read.count, c.count);
        }
    }
}

TEST(ReadCount, SetsTheCountOnlyWhenItReadsOne) {
    for (const auto& c : read_cases) {
        if (c.result == CountRead::ok) continue;
        SCOPED_TRACE(readable_input(c.input));
        EXPECT_EQ(read_of(c.input).count, unread);
    }
}

TEST(ReadCount, LeavesTheFirstCharacterPastTheNumberUnread) {
    for (const auto& c : read_cases) {
        SCOPED_TRACE(readable_input(c.input));
        EXPECT_EQ(read_of(c.input).next, c.next);
    }
}

struct CountsCase {
    std::string input;
    int asked;                 // the counts prompted for: 1 or 2
    std::string_view refusal;  // empty when both counts are read
    std::int32_t pick_count = 0;  // when both are read
    std::int32_t burger_total = 0;
};

const CountsCase counts_cases[] = {
    {"3\n10\n", 2, {}, 3, 10},
    {"3 10\n", 2, {}, 3, 10},
    {"  +3\r\n\r\n  10\r\n", 2, {}, 3, 10},
    {"-5\n-3\n", 2, {}, -5, -3},
    {"", 1, console_text::not_an_integer_refusal},
    {"\n\n\n", 1, console_text::not_an_integer_refusal},
    {"abc\n10\n", 1, console_text::not_an_integer_refusal},
    {std::string("\0\0\0", 3), 1, console_text::not_an_integer_refusal},
    {"\x82\x52\n\x82\x50\x82\x4f\n", 1, console_text::not_an_integer_refusal},
    {"2147483648\n10\n", 1, console_text::out_of_range_refusal},
    {"3\n", 2, console_text::not_an_integer_refusal},
    {"3\n-\n", 2, console_text::not_an_integer_refusal},
    {std::string("3\0 10\n", 6), 2, console_text::not_an_integer_refusal},
    // The second count is read from the first character that the first
    // left unread.
    {"3x\n10\n", 2, console_text::not_an_integer_refusal},
    {"0x10\n5\n", 2, console_text::not_an_integer_refusal},
    {"1e3\n", 2, console_text::not_an_integer_refusal},
    {"3.5\n10\n", 2, console_text::not_an_integer_refusal},
    {"3\n99999999999999999999999999\n", 2, console_text::out_of_range_refusal},
};

struct CountsRead {
    std::string_view refusal;
    std::int32_t pick_count = 0;
    std::int32_t burger_total = 0;
    std::string prompts;  // what was written
};

CountsRead counts_of(const std::string& input) {
    std::string bytes = input;
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
    char* written = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&written, &size);
    if (in == nullptr || out == nullptr) {
        ADD_FAILURE() << "fmemopen or open_memstream failed";
        return {};
    }
    CountsRead read;
    read.refusal = read_counts(in, out, read.pick_count, read.burger_total);
    std::fclose(out);
    std::fclose(in);
    read.prompts.assign(written, size);
    std::free(written);
    return read;
}

TEST(ReadCounts, ReadsThePickCountThenTheTotal) {
    for (const auto& c : counts_cases) {
        if (!c.refusal.empty()) continue;
        SCOPED_TRACE(readable_input(c.input));
        const CountsRead read = counts_of(c.input);
        EXPECT_EQ(read.refusal, "");
        EXPECT_EQ(read.pick_count, c.pick_count);
        EXPECT_EQ(read.burger_total, c.burger_total);
    }
}

TEST(ReadCounts, RefusesTheFirstCountItCannotRead) {
    for (const auto& c : counts_cases) {
        SCOPED_TRACE(readable_input(c.input));
        EXPECT_EQ(readable(counts_of(c.input).refusal), readable(c.refusal));
    }
}

// The total is asked for only once the pick count has been read.
TEST(ReadCounts, PromptsForEachCountItReads) {
    const std::string first(console_text::pick_count_prompt);
    const std::string both = first + std::string(console_text::burger_total_prompt);
    for (const auto& c : counts_cases) {
        SCOPED_TRACE(readable_input(c.input));
        EXPECT_EQ(readable(counts_of(c.input).prompts), readable(c.asked == 2 ? both : first));
    }
}

struct RefusalCase {
    std::int32_t pick_count;
    std::int32_t burger_total;
    std::string_view refusal;  // empty when the counts are served
};

// More to pick than there are is refused before a negative pick count, and
// that before nothing to pick.
TEST(RefusalForCounts, NamesTheFirstReasonTheCountsCannotBeServed) {
    const RefusalCase cases[] = {
        {3, 10, {}},
        {5, 5, {}},
        {1, 1, {}},
        {1, 2147483647, {}},
        {2147483647, 2147483647, {}},
        {6, 5, console_text::too_many_refusal},
        {1, 0, console_text::too_many_refusal},
        {-3, -5, console_text::too_many_refusal},
        {2147483647, -2147483648, console_text::too_many_refusal},
        {-1, 5, console_text::negative_pick_refusal},
        {-5, -3, console_text::negative_pick_refusal},
        {-2147483648, 2147483647, console_text::negative_pick_refusal},
        {-2147483648, -2147483648, console_text::negative_pick_refusal},
        {0, 5, console_text::zero_pick_refusal},
        {0, 0, console_text::zero_pick_refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pick_count) + " of " + std::to_string(c.burger_total));
        EXPECT_EQ(readable(refusal_for_counts(c.pick_count, c.burger_total)),
                  readable(c.refusal));
    }
}

}  // namespace
