#include "random/random_source.h"

namespace {

RandomState random_state{0, 0};

// The 64-bit multiplier is 346 * 2^32 + 20021: the halves of the 32-bit
// seeding multiplier 22695477 (0x015A4E35), each widened to a whole word.
constexpr std::uint64_t step_multiplier = 0x0000015A00004E35;
constexpr std::uint32_t seed_multiplier = 22695477;

}  // namespace

void seed_random(std::uint32_t seconds) {
    random_state.high = 0;
    random_state.low = seconds * seed_multiplier + 1;
}

std::int32_t next_random31() {
    std::uint64_t state =
        (std::uint64_t{random_state.high} << 32) | random_state.low;
    state = state * step_multiplier + 1;
    random_state.low = static_cast<std::uint32_t>(state);
    random_state.high = static_cast<std::uint32_t>(state >> 32);
    return static_cast<std::int32_t>(random_state.high & 0x7FFFFFFF);
}

std::int32_t draw_index(std::int32_t n) {
    if (n == 0) {
        return 0;
    }
    return next_random31() % n;
}
