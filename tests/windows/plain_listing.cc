// SPDX-License-Identifier: MIT
// What the tool should write, for a clock value and two counts, when it
// lists: the whole dialogue, its burgers drawn by the plain oracles, its
// texts encoded by Windows' own code page 932 tables. Written as a text
// stream, as the tool writes to a file: CR LF line ends.
// Usage: plain_listing SECONDS PICK_COUNT BURGER_TOTAL
#include <cstdio>
#include <cstdlib>

#include "expected_text.h"
#include "plain_draw.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plain_listing SECONDS PICK_COUNT BURGER_TOTAL\n");
        return 2;
    }
    const auto seconds = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto pick_count = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
    const auto burger_total = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10));
    const std::vector<std::int32_t> burgers = plainly_listed(seconds, pick_count, burger_total);
    const std::string text = listed_dialogue(burgers);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
