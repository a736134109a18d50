// SPDX-License-Identifier: MIT
// What the tool should write, built for every test in one place from the
// UTF-8 wording, which cp932() encodes: the prompts, the listing of given
// burgers, and a comparison that names the first line where a text written
// differs from the one expected, for texts held whole or taken as they
// come, holding neither whole.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Both prompts, as a listing follows them.
std::string both_prompts_text();

// The listing of `burgers`: an empty line, a line a burger, an empty line
// and the closing line.
std::string listing_text(std::span<const std::int32_t> burgers);

// A whole run that lists `burgers`: both prompts, then the listing.
std::string listed_dialogue(std::span<const std::int32_t> burgers);

// The lines of `burgers`, without the empty lines around them.
std::string listing_lines(std::span<const std::int32_t> burgers);

// The listing's end: its empty line and the closing line.
std::string listing_end_text();

// Gives the next piece of an expected text into `piece` (emptied first),
// or false when the text is whole.
using ExpectedPieces = std::function<bool(std::string& piece)>;

// A whole run listing `burgers`, a few thousand lines a piece.
ExpectedPieces listed_dialogue_pieces(std::vector<std::int32_t> burgers);

// A whole run listing every burger from 1 to `burger_total` but those in
// `left_over` (ascending), a few thousand lines a piece.
ExpectedPieces dense_dialogue_pieces(std::int32_t burger_total,
                                     std::vector<std::int32_t> left_over);

// Compares what a tool writes, as it comes, with an expected text given in
// pieces, holding neither whole.
class StreamComparison {
  public:
    explicit StreamComparison(ExpectedPieces expected) : expected_(std::move(expected)) {}

    void take(std::string_view bytes);

    // Empty when everything taken is the whole expected text; else the
    // number of the first line that differs, that line of each text made
    // readable, and both texts' lengths. Called after the last take().
    std::string difference();

  private:
    bool more();
    void keep_expected_line();

    ExpectedPieces expected_;
    std::string pending_;  // the expected text given and not yet compared, from at_
    std::size_t at_ = 0;
    bool ended_ = false;
    bool only_counting_ = false;  // past the differing line: only the length is wanted
    std::size_t expected_size_ = 0;  // bytes of the expected text given so far
    std::size_t written_size_ = 0;   // bytes taken
    std::size_t line_number_ = 1;    // of the line being compared
    std::string line_;               // its bytes alike in both texts so far
    bool differs_ = false;
    // Each text's line that differs, to its line end where it has one.
    std::string written_line_;
    std::string expected_line_;
    bool written_line_ended_ = false;
    bool expected_line_ended_ = false;
};

// `bytes` on one line, for a failure to name an input: as readable() shows
// them, with line ends and the other control characters escaped too.
std::string readable_input(std::string_view bytes, std::size_t shown = 60);

// Empty when `written` is `expected`; else where and how they differ, as
// StreamComparison::difference() says it: for texts held whole, in place
// of comparing two long strings.
std::string text_difference(std::string_view written, std::string_view expected);
