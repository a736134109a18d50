// SPDX-License-Identifier: MIT
#include "app/console_texts.h"

#include <gtest/gtest.h>

#include "cp932.h"

namespace {

struct TextCase {
    std::string_view bytes;
    std::string_view utf8;
    std::size_t size;
};

const TextCase text_cases[] = {
    {console_text::pick_count_prompt, "選ぶバーガーの個数を入力\n", 25},
    {console_text::burger_total_prompt, "全バーガーの数を入力\n", 21},
    {console_text::too_many_refusal, "選ぶ個数が全バーガーの数を超えています\n", 39},
    {console_text::zero_pick_refusal, "選ぶ個数の値が0ではいけません\n", 30},
    {console_text::negative_pick_refusal, "選ぶ個数の値が負ではいけません\n", 31},
    {console_text::not_an_integer_refusal, "整数を読み取れませんでした\n", 27},
    {console_text::out_of_range_refusal, "入力された数が範囲外です\n", 25},
    {console_text::forced_end, "よって強制終了します\n", 21},
    {console_text::press_enter, "Enterキーを押してください\n", 26},
    {console_text::blank_line, "\n", 1},
    // The listing line is the number, then this; with "%d" in front it
    // is the 17-byte line format.
    {console_text::listing_line_suffix, "番目のバーガー\n", 15},
    {console_text::enter_ends, "Enterキーで終了します\n", 22},
    {console_text::write_failed, "出力に書き込めませんでした\n", 27},
};

TEST(ConsoleTexts, AreTheCp932BytesOfTheirWording) {
    for (const auto& c : text_cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(readable(c.bytes), readable(cp932(c.utf8)));
    }
}

// Their lengths, known apart from the encoder that the wording is checked
// with.
TEST(ConsoleTexts, HaveTheirKnownLengths) {
    for (const auto& c : text_cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(c.bytes.size(), c.size);
    }
}

}  // namespace
