// SPDX-License-Identifier: MIT
// Every text the tool writes, as the code page 932 (Shift_JIS) bytes that a
// Japanese console shows. Each text is written whole and ends in one line
// end. The bytes are spelt out so that no source or run-time encoding can
// change them; ASCII stands as itself, split off where it follows a \x
// escape, since an escape takes in every hex digit after it.
#pragma once

#include <string_view>

namespace console_text {

// 選ぶバーガーの個数を入力 — enter the number of burgers to pick.
inline constexpr std::string_view pick_count_prompt =
    "\x91\x49\x82\xd4\x83\x6f\x81\x5b\x83\x4b\x81\x5b\x82\xcc\x8c\xc2\x90\x94"
    "\x82\xf0\x93\xfc\x97\xcd\n";

// 全バーガーの数を入力 — enter the total number of burgers.
inline constexpr std::string_view burger_total_prompt =
    "\x91\x53\x83\x6f\x81\x5b\x83\x4b\x81\x5b\x82\xcc\x90\x94\x82\xf0\x93\xfc"
    "\x97\xcd\n";

// 選ぶ個数が全バーガーの数を超えています — the number to pick exceeds the
// total number of burgers.
inline constexpr std::string_view too_many_refusal =
    "\x91\x49\x82\xd4\x8c\xc2\x90\x94\x82\xaa\x91\x53\x83\x6f\x81\x5b\x83\x4b"
    "\x81\x5b\x82\xcc\x90\x94\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc"
    "\x82\xb7\n";

// 選ぶ個数の値が0ではいけません — the number to pick must not be 0 (also
// the refusal when memory for the draw cannot be had).
inline constexpr std::string_view zero_pick_refusal =
    "\x91\x49\x82\xd4\x8c\xc2\x90\x94\x82\xcc\x92\x6c\x82\xaa"
    "0\x82\xc5\x82\xcd\x82\xa2\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";

// 選ぶ個数の値が負ではいけません — the number to pick must not be negative.
inline constexpr std::string_view negative_pick_refusal =
    "\x91\x49\x82\xd4\x8c\xc2\x90\x94\x82\xcc\x92\x6c\x82\xaa\x95\x89\x82\xc5"
    "\x82\xcd\x82\xa2\x82\xaf\x82\xdc\x82\xb9\x82\xf1\n";

// 整数を読み取れませんでした — no whole number could be read.
inline constexpr std::string_view not_an_integer_refusal =
    "\x90\xae\x90\x94\x82\xf0\x93\xc7\x82\xdd\x8e\xe6\x82\xea\x82\xdc\x82\xb9"
    "\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n";

// 入力された数が範囲外です — the number entered is out of range.
inline constexpr std::string_view out_of_range_refusal =
    "\x93\xfc\x97\xcd\x82\xb3\x82\xea\x82\xbd\x90\x94\x82\xaa\x94\xcd\x88\xcd"
    "\x8a\x4f\x82\xc5\x82\xb7\n";

// よって強制終了します — the tool is therefore ended (every refusal's
// second line).
inline constexpr std::string_view forced_end =
    "\x82\xe6\x82\xc1\x82\xc4\x8b\xad\x90\xa7\x8f\x49\x97\xb9\x82\xb5\x82\xdc"
    "\x82\xb7\n";

// Enterキーを押してください — please press the Enter key (every refusal's
// third line).
inline constexpr std::string_view press_enter =
    "Enter\x83\x4c\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe"
    "\x82\xb3\x82\xa2\n";

// An empty line, before and after the listing.
inline constexpr std::string_view blank_line = "\n";

// 番目のバーガー — burger number N: each listing line is the burger number
// in signed decimal followed by this.
inline constexpr std::string_view listing_line_suffix =
    "\x94\xd4\x96\xda\x82\xcc\x83\x6f\x81\x5b\x83\x4b\x81\x5b\n";

// Enterキーで終了します — Enter ends the tool (after the listing).
inline constexpr std::string_view enter_ends =
    "Enter\x83\x4c\x81\x5b\x82\xc5\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\n";

// 出力に書き込めませんでした — the output could not be written (on standard
// error, when a write to standard output failed).
inline constexpr std::string_view write_failed =
    "\x8f\x6f\x97\xcd\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9"
    "\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n";

}  // namespace console_text
