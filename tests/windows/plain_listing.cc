// SPDX-License-Identifier: MIT
// The listing the tool should write for a clock value and two counts, as
// the plain oracles draw it: one burger number a line, ascending.
// Usage: plain_listing SECONDS PICK_COUNT BURGER_TOTAL
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "plain_draw.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plain_listing SECONDS PICK_COUNT BURGER_TOTAL\n");
        return 2;
    }
    const auto seconds = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto pick_count = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
    const auto burger_total = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10));
    // The shifting pool holds every burger; past a small total the walking
    // draw, which holds only the picks, stands in for it.
    auto burgers = burger_total <= 100000
                       ? shifting_pool_draw(seconds, burger_total, pick_count)
                       : walking_draw(seconds, burger_total, pick_count);
    std::sort(burgers.begin(), burgers.end());
    for (const std::int32_t burger : burgers) std::printf("%d\n", burger);
    return 0;
}
