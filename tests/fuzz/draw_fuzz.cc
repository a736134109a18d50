// Draws with any seed and counts up to a few thousand and checks the draw
// against the shifting pool, and the ordering against std::sort.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/draw.h"
#include "plain_draw.h"
#include "random/random_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    std::uint32_t seconds = 0;
    std::uint16_t total_word = 0;
    std::uint16_t pick_word = 0;
    std::memcpy(&seconds, data, 4);
    std::memcpy(&total_word, data + 4, 2);
    std::memcpy(&pick_word, data + 6, 2);
    const std::int32_t burger_total = total_word % 4000 + 1;
    const std::int32_t pick_count = pick_word % burger_total + 1;

    seed_random(seconds);
    std::vector<std::uint64_t> pool(pool_entries(static_cast<std::size_t>(pick_count)));
    std::vector<std::int32_t> picks(static_cast<std::size_t>(pick_count));
    draw_picks(pool, burger_total, picks);
    if (picks != shifting_pool_draw(seconds, burger_total, pick_count)) {
        std::fprintf(stderr, "draw differs: seed %u, %d of %d\n", seconds,
                     pick_count, burger_total);
        std::abort();
    }
    std::vector<std::int32_t> sorted = picks;
    std::sort(sorted.begin(), sorted.end());
    order_picks(picks);
    if (picks != sorted) {
        std::fprintf(stderr, "ordering differs\n");
        std::abort();
    }
    return 0;
}
