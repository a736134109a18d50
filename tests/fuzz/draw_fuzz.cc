// SPDX-License-Identifier: MIT
// Draws with any seed and counts up to a few thousand, in every form, and
// checks each against the shifting pool.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/forms.h"
#include "plain_draw.h"
#include "random/random_source.h"

namespace {

void append(std::span<const std::int32_t> burgers, void* taker) {
    auto& all = *static_cast<std::vector<std::int32_t>*>(taker);
    all.insert(all.end(), burgers.begin(), burgers.end());
}

}  // namespace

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

    auto expected = shifting_pool_draw(seconds, burger_total, pick_count);
    std::sort(expected.begin(), expected.end());
    // Each form, and the one the rule chooses.
    for (const DrawForm form : {DrawForm::halving, DrawForm::bitmap, DrawForm::leftovers,
                                choose_draw_form(pick_count, burger_total)}) {
        seed_random(seconds);
        std::vector<std::int32_t> burgers;
        if (!draw_in_form(form, pick_count, burger_total, append, &burgers) ||
            burgers != expected) {
            std::fprintf(stderr, "draw differs in form %d: seed %u, %d of %d\n",
                         static_cast<int>(form), seconds, pick_count, burger_total);
            std::abort();
        }
    }
    return 0;
}
