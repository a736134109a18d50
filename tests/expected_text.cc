// SPDX-License-Identifier: MIT
#include "expected_text.h"

#include <algorithm>

#include "cp932.h"

namespace {

constexpr std::size_t lines_a_piece = 4096;

const std::string& line_suffix() {
    static const std::string suffix = cp932("番目のバーガー\n");
    return suffix;
}

// Gives `head`, then the lines of `next_burgers` until it gives none, then
// the listing's end.
ExpectedPieces pieces(std::string head,
                      std::function<std::vector<std::int32_t>()> next_burgers) {
    enum class Part { head, lines, done };
    return [head = std::move(head), next_burgers = std::move(next_burgers),
            part = Part::head](std::string& piece) mutable {
        piece.clear();
        switch (part) {
            case Part::head:
                piece = head;
                part = Part::lines;
                return true;
            case Part::lines:
                if (const auto burgers = next_burgers(); !burgers.empty()) {
                    piece = listing_lines(burgers);
                    return true;
                }
                piece = listing_end_text();
                part = Part::done;
                return true;
            case Part::done:
                return false;
        }
        return false;
    };
}

// Both prompts, and the listing's first, empty line.
std::string dialogue_head() {
    std::string text = both_prompts_text();
    text += '\n';
    return text;
}

}  // namespace

std::string both_prompts_text() {
    return cp932("選ぶバーガーの個数を入力\n全バーガーの数を入力\n");
}

std::string listing_lines(std::span<const std::int32_t> burgers) {
    std::string text;
    for (const std::int32_t burger : burgers) text += std::to_string(burger) + line_suffix();
    return text;
}

std::string listing_end_text() { return cp932("\nEnterキーで終了します\n"); }

std::string listing_text(std::span<const std::int32_t> burgers) {
    // Appended, not added up from "\n": GCC 12 warns wrongly of an overlap
    // in the sum (its bug 105329).
    std::string text = "\n";
    text += listing_lines(burgers);
    text += listing_end_text();
    return text;
}

std::string listed_dialogue(std::span<const std::int32_t> burgers) {
    return both_prompts_text() + listing_text(burgers);
}

ExpectedPieces listed_dialogue_pieces(std::vector<std::int32_t> burgers) {
    return pieces(dialogue_head(), [burgers = std::move(burgers), at = std::size_t{0}]() mutable {
        const std::size_t count = std::min(lines_a_piece, burgers.size() - at);
        std::vector<std::int32_t> piece(burgers.begin() + static_cast<std::ptrdiff_t>(at),
                                        burgers.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
        return piece;
    });
}

ExpectedPieces dense_dialogue_pieces(std::int32_t burger_total,
                                     std::vector<std::int32_t> left_over) {
    return pieces(dialogue_head(),
                  [burger_total, left_over = std::move(left_over), next = std::int64_t{1},
                   left_at = std::size_t{0}]() mutable {
                      std::vector<std::int32_t> piece;
                      for (; piece.size() < lines_a_piece && next <= burger_total; ++next) {
                          if (left_at < left_over.size() && left_over[left_at] == next) {
                              ++left_at;
                              continue;
                          }
                          piece.push_back(static_cast<std::int32_t>(next));
                      }
                      return piece;
                  });
}

bool StreamComparison::more() {
    pending_.erase(0, at_);
    at_ = 0;
    std::string piece;
    if (ended_ || !expected_(piece)) {
        ended_ = true;
        return false;
    }
    pending_ += piece;
    return true;
}

void StreamComparison::take(std::string_view bytes) {
    if (!difference_.empty()) return;
    while (pending_.size() - at_ < bytes.size() && more()) {
    }
    const std::string_view expected = std::string_view(pending_).substr(at_, bytes.size());
    if (expected != bytes) {
        difference_ = "at byte " + std::to_string(seen_) + " the tool wrote " +
                      readable(bytes, 80) + " where the expected text has " +
                      readable(expected, 80);
        return;
    }
    at_ += bytes.size();
    seen_ += bytes.size();
}

std::string StreamComparison::difference() {
    if (!difference_.empty()) return difference_;
    while (pending_.size() == at_ && more()) {
    }
    if (pending_.size() != at_) {
        return "the tool stopped after " + std::to_string(seen_) +
               " bytes, where the expected text goes on with " +
               readable(std::string_view(pending_).substr(at_), 80);
    }
    return {};
}
