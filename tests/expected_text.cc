// SPDX-License-Identifier: MIT
#include "expected_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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

namespace {

// The most of a line that a difference shows.
constexpr std::size_t line_shown = 200;

// Appends to `line` what `bytes` holds up to its first line end, no more
// than a byte past what is shown, and sets `ended` when the line end is
// there. Gives how much of `bytes` the line takes, its line end included.
std::size_t add_to_line(std::string& line, bool& ended, std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    ended = end != std::string_view::npos;
    const std::size_t size = ended ? end : bytes.size();
    const std::size_t room = line.size() > line_shown ? 0 : line_shown + 1 - line.size();
    line.append(bytes.substr(0, std::min(size, room)));
    return ended ? end + 1 : size;
}

// Whether more of a line may yet come: it has not ended, and is not yet
// longer than is shown.
bool open_line(const std::string& line, bool ended) {
    return !ended && line.size() <= line_shown;
}

// A line of a text, for a difference; a line that is still open when the
// text has ended is where the text ends.
std::string shown_line(const std::string& line, bool ended) {
    return readable(line, line_shown) + (open_line(line, ended) ? " (the text ends there)" : "");
}

}  // namespace

bool StreamComparison::more() {
    std::string piece;
    if (ended_ || !expected_(piece)) {
        ended_ = true;
        return false;
    }
    expected_size_ += piece.size();
    if (!only_counting_) {
        pending_.erase(0, at_);
        at_ = 0;
        pending_ += piece;
    }
    return true;
}

// Takes the expected text's line that differs, from where the two differ.
void StreamComparison::keep_expected_line() {
    expected_line_ = line_;
    do {
        at_ += add_to_line(expected_line_, expected_line_ended_,
                           std::string_view(pending_).substr(at_));
    } while (open_line(expected_line_, expected_line_ended_) && more());
    only_counting_ = true;
}

void StreamComparison::take(std::string_view bytes) {
    written_size_ += bytes.size();
    if (differs_) {
        if (open_line(written_line_, written_line_ended_)) {
            add_to_line(written_line_, written_line_ended_, bytes);
        }
        return;
    }
    while (pending_.size() - at_ < bytes.size() && more()) {
    }
    const std::string_view expected = std::string_view(pending_).substr(at_);
    const auto alike = static_cast<std::size_t>(
        std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end()).first -
        bytes.begin());
    at_ += alike;
    // The lines alike are counted, and the open one's bytes kept.
    std::string_view same = bytes.substr(0, alike);
    if (const std::size_t last_end = same.rfind('\n'); last_end != std::string_view::npos) {
        line_number_ += static_cast<std::size_t>(std::ranges::count(same, '\n'));
        line_.clear();
        same.remove_prefix(last_end + 1);
    }
    bool ended = false;
    add_to_line(line_, ended, same);
    if (alike == bytes.size()) return;
    differs_ = true;
    written_line_ = line_;
    add_to_line(written_line_, written_line_ended_, bytes.substr(alike));
    keep_expected_line();
}

std::string StreamComparison::difference() {
    if (!differs_) {
        while (pending_.size() == at_ && more()) {
        }
        if (pending_.size() == at_) return {};
        // The written text ended where the expected one goes on.
        differs_ = true;
        written_line_ = line_;
        keep_expected_line();
    }
    while (more()) {
    }
    return "line " + std::to_string(line_number_) + " differs: written " +
           shown_line(written_line_, written_line_ended_) + ", expected " +
           shown_line(expected_line_, expected_line_ended_) + "; " +
           std::to_string(written_size_) + " bytes written, " +
           std::to_string(expected_size_) + " expected";
}

std::string readable_input(std::string_view bytes, std::size_t shown) {
    std::string escaped;
    for (const char c : bytes.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            case '\t': escaped += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\x%02x", byte);
                    escaped += code;
                } else {
                    escaped += c;
                }
        }
    }
    std::string text = readable(escaped, escaped.size());
    if (bytes.size() > shown) text.insert(text.size() - 1, "...");
    return text;
}

std::string text_difference(std::string_view written, std::string_view expected) {
    StreamComparison comparison([expected, given = false](std::string& piece) mutable {
        piece.assign(given ? std::string_view() : expected);
        return !std::exchange(given, true);
    });
    comparison.take(written);
    return comparison.difference();
}
