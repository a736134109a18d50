#include "draw/draw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <utility>

#include "random/random_source.h"

// How the draw works. The draws' indices are known before any burger is
// chosen: draw i takes index k_i = draw_index(burger_total - i), the k_i-th
// burger still in the pool. The draws are then placed by halving the range
// of burgers: in draw order, a draw lands in the lower half when its index
// is below the number of lower burgers still in the pool at that moment;
// otherwise it lands in the upper half, with its index counted among the
// upper burgers. Each half, with its draws still in draw order, is the same
// problem again, until a range holds so few draws that insertion settles it.
// Each pass over the draws is a straight scan with one running count, so
// neither a pool of every burger nor any search is needed.
//
// Measured for 10^7 of 10^7 on one core: this halving 0.8 s; a merge sort
// over draw order that lifts each index past the burgers drawn before it,
// 1.0 s (its merge waits on every comparison); a bitmap of the burgers with
// a Fenwick tree over 512-bit blocks, one search per draw, 1.5 s; a pool of
// every burger, shifted at each draw, about 44 s for 10^6 of 10^6. The
// halving needs 12 bytes a pick whatever the total.

namespace {

// A draw being placed: its index among the burgers of its range still in
// the pool when it was drawn << 32 | its draw number.
using Entry = std::uint64_t;

constexpr std::uint64_t index_of(Entry draw) { return draw >> 32; }
constexpr std::size_t number_of(Entry draw) { return draw & 0xFFFFFFFF; }
constexpr Entry lifted(Entry draw, std::uint64_t by) { return draw + (by << 32); }

// Ranges with this few draws are settled by insertion, which costs less
// than halving.
constexpr std::size_t few_draws = 32;

// Settles the draws of a range whose burgers were all in the pool before
// them: each earlier draw at or below a draw's index lifts it by one.
// Leaves `run` sorted by burger, each index now the burger's offset.
void settle_by_insertion(std::span<Entry> run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        Entry draw = run[i];
        std::size_t at = 0;
        while (at < i && index_of(run[at]) <= index_of(draw)) {
            draw = lifted(draw, 1);
            ++at;
        }
        std::copy_backward(run.begin() + at, run.begin() + i,
                           run.begin() + i + 1);
        run[at] = draw;
    }
}

// Splits `run`, in draw order, into the draws landing below `lower_width`
// and those landing above it, each side kept in draw order and the upper
// side's indices counted among the upper burgers. The side named by
// `lower_stays` is gathered at the front of `run`, the other in `away`,
// which needs one entry more than it receives. Gives the number of lower
// draws.
std::size_t split(std::span<Entry> run, std::uint64_t lower_width,
                  std::span<Entry> away, bool lower_stays) {
    std::uint64_t lower_free = lower_width;
    std::size_t stayed = 0;
    std::size_t moved = 0;
    // Without branches: which half a draw lands in is a coin toss. A mask
    // rather than a conditional, which the optimiser may turn into a jump.
    for (const Entry draw : run) {
        const bool lower = index_of(draw) < lower_free;
        const Entry upper_mask = Entry{0} - !lower;
        const Entry placed = draw - ((lower_free << 32) & upper_mask);
        run[stayed] = placed;
        away[moved] = placed;
        stayed += lower == lower_stays;
        moved += lower != lower_stays;
        lower_free -= lower;
    }
    return lower_width - lower_free;
}

std::size_t count_lower(std::span<const Entry> run, std::uint64_t lower_width) {
    std::uint64_t lower_free = lower_width;
    for (const Entry draw : run) lower_free -= index_of(draw) < lower_free;
    return lower_width - lower_free;
}

// Places the draws of `run`, in draw order, all of which landed among the
// `width` burgers from `first` on, into `picks`. `spare` holds at least
// half as many entries as the whole draw, plus one.
void place(std::span<Entry> run, std::uint64_t first, std::uint64_t width,
           std::span<Entry> spare, std::span<std::int32_t> picks) {
    if (run.size() <= few_draws) {
        settle_by_insertion(run);
        for (const Entry draw : run) {
            picks[number_of(draw)] =
                static_cast<std::int32_t>(first + index_of(draw) + 1);
        }
        return;
    }
    const std::uint64_t lower_width = width / 2;
    std::size_t lower_count = 0;
    // Below the top of the draw the spare room takes either side; at the
    // top a first count says which side is small enough for it.
    const std::size_t room = spare.size() - 1;
    if (run.size() <= room ||
        run.size() - count_lower(run, lower_width) <= room) {
        lower_count = split(run, lower_width, spare, true);
        std::copy_n(spare.begin(), run.size() - lower_count,
                    run.begin() + lower_count);
    } else {
        lower_count = split(run, lower_width, spare, false);
        std::copy_backward(run.begin(), run.begin() + (run.size() - lower_count),
                           run.end());
        std::copy_n(spare.begin(), lower_count, run.begin());
    }
    place(run.first(lower_count), first, lower_width, spare, picks);
    place(run.subspan(lower_count), first + lower_width, width - lower_width,
          spare, picks);
}

}  // namespace

// The draws, and spare room for half of them plus the one entry that
// split() writes past the side it moves away.
std::size_t pool_entries(std::size_t pick_count) {
    return pick_count + pick_count / 2 + 1;
}

void draw_picks(std::span<std::uint64_t> pool, std::int32_t burger_total,
                std::span<std::int32_t> picks) {
    const std::span<Entry> draws = pool.first(picks.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::int32_t remaining = burger_total - static_cast<std::int32_t>(i);
        draws[i] = (Entry(draw_index(remaining)) << 32) | i;
    }
    place(draws, 0, static_cast<std::uint64_t>(burger_total),
          pool.subspan(picks.size()), picks);
}

// A least-significant-digit radix sort, a byte a pass, passing over the
// bytes that all picks share (the high ones, below a large total): for 10^7
// picks 0.18 s against 0.82 s for std::sort. Short arrays, or no memory for
// the second array, take std::sort.
void order_picks(std::span<std::int32_t> picks) {
    constexpr std::size_t radix_from = 1024;
    std::unique_ptr<std::uint32_t[]> spare;
    if (picks.size() >= radix_from) {
        spare.reset(new (std::nothrow) std::uint32_t[picks.size()]);
    }
    if (!spare) {
        std::sort(picks.begin(), picks.end());
        return;
    }
    // With the sign bit flipped, keys sort as unsigned in signed order.
    constexpr std::uint32_t sign = 0x80000000u;
    const std::span<std::uint32_t> keys(
        reinterpret_cast<std::uint32_t*>(picks.data()), picks.size());
    std::array<std::array<std::size_t, 256>, 4> counts{};
    for (auto& key : keys) {
        key ^= sign;
        for (int digit = 0; digit < 4; ++digit) {
            ++counts[digit][(key >> (8 * digit)) & 0xFF];
        }
    }
    std::span<std::uint32_t> from = keys;
    std::span<std::uint32_t> to(spare.get(), picks.size());
    for (int digit = 0; digit < 4; ++digit) {
        auto& start = counts[digit];
        const int shift = 8 * digit;
        if (start[(from[0] >> shift) & 0xFF] == from.size()) continue;
        std::size_t next = 0;
        for (auto& count : start) next += std::exchange(count, next);
        for (const std::uint32_t key : from) to[start[(key >> shift) & 0xFF]++] = key;
        std::swap(from, to);
    }
    if (from.data() != keys.data()) std::copy(from.begin(), from.end(), keys.begin());
    for (auto& key : keys) key ^= sign;
}
