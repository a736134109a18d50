// SPDX-License-Identifier: MIT
// What the tool should write, built for every test in one place from the
// UTF-8 wording, which cp932() encodes: the prompts, the listing of given
// burgers, and a comparison that takes a text of any length as it comes,
// holding neither it nor the expected text whole.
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
// pieces.
class StreamComparison {
  public:
    explicit StreamComparison(ExpectedPieces expected) : expected_(std::move(expected)) {}

    void take(std::string_view bytes);

    // Empty when everything taken is the whole expected text; else where
    // and how it differs.
    std::string difference();

  private:
    bool more();

    ExpectedPieces expected_;
    std::string pending_;
    std::size_t at_ = 0;
    std::size_t seen_ = 0;
    bool ended_ = false;
    std::string difference_;
};
