// SPDX-License-Identifier: MIT
// Draws with any seed and counts up to 140000 burgers, in every form and
// the one the rule chooses, on every path this processor runs, and checks
// each against a plain draw: the shifting pool up to 4000 burgers, the
// ranked tree past that, where the bitmap's root has two to five children
// of a full node each.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/forms.h"
#include "draw/processor.h"
#include "plain_draw.h"
#include "random/random_source.h"

namespace {

void append(std::span<const std::int32_t> burgers, void* taker) {
    auto& all = *static_cast<std::vector<std::int32_t>*>(taker);
    all.insert(all.end(), burgers.begin(), burgers.end());
}

void fail(const char* what, const char* path, std::uint32_t seconds, std::int32_t pick_count,
          std::int32_t burger_total) {
    std::fprintf(stderr, "draw differs in %s on the %s path: seed %u, %d of %d\n", what, path,
                 seconds, pick_count, burger_total);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12) return 0;
    std::uint32_t seconds = 0;
    std::uint32_t total_word = 0;
    std::uint32_t pick_word = 0;
    std::memcpy(&seconds, data, 4);
    std::memcpy(&total_word, data + 4, 4);
    std::memcpy(&pick_word, data + 8, 4);
    // Most inputs stay small, where the draw is quick to check; one in
    // eight reaches the larger totals.
    const std::uint32_t largest = (total_word >> 29) == 0 ? 140000 : 4000;
    const auto burger_total = static_cast<std::int32_t>(total_word % largest + 1);
    const auto pick_count = static_cast<std::int32_t>(pick_word % static_cast<std::uint32_t>(burger_total) + 1);

    auto expected = burger_total <= 4000
                        ? shifting_pool_draw(seconds, burger_total, pick_count)
                        : ranked_tree_draw(seconds, burger_total, pick_count);
    std::sort(expected.begin(), expected.end());
    for (const NamedPath& named : named_paths) {
        if (!processor_runs(named.path)) continue;
        pin_path_for_test(named.path);
        for (const FormEntry& form : draw_forms) {
            seed_random(seconds);
            std::vector<std::int32_t> burgers;
            if (!form.draw(pick_count, burger_total, append, &burgers) || burgers != expected) {
                fail(form.name, named.name, seconds, pick_count, burger_total);
            }
        }
        seed_random(seconds);
        std::vector<std::int32_t> burgers;
        if (!draw_picks(pick_count, burger_total, append, &burgers) || burgers != expected) {
            fail("the form the rule chooses", named.name, seconds, pick_count, burger_total);
        }
    }
    pin_path_for_test(std::nullopt);
    return 0;
}
