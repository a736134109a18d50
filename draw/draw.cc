#include "draw/draw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <utility>

#include "random/random_source.h"

// How the draw works. The draws' indices are known before any burger is
// chosen: draw i takes index k_i = draw_index(burger_total - i). What k_i
// means depends on the draws before it: it counts only the burgers still in
// the pool. So the draws are settled as a merge sort over draw order. A
// sorted run holds a stretch of consecutive draws, each as its coordinate
// among the burgers still in the pool when the stretch began, tagged with its
// draw number. Joining two neighbouring runs lifts each coordinate of the
// later one past the earlier run's burgers at or below it, which one merge
// pass does while it interleaves the two. The whole draw ends as one run
// whose coordinates are burger numbers minus one.
//
// Measured for 10^7 of 10^7 on one core: this merge 1.06 s; a bitmap of the
// burgers with a Fenwick tree over 512-bit blocks, one search per draw,
// 1.49 s; the bitmap fed by merged batches of 2^16 draws, 1.0 s, but its
// memory grows with burger_total; the shifting pool it replaces takes about
// 44 s for 10^6 of 10^6. The merge needs 12 bytes a pick whatever the total.

namespace {

// A draw in a sorted run: coordinate << 32 | draw number.
using Entry = std::uint64_t;

constexpr std::uint64_t coordinate(Entry entry) { return entry >> 32; }
constexpr Entry lifted(Entry entry, std::size_t by) {
    return entry + (Entry{by} << 32);
}

// Runs this short are sorted by insertion, which costs less than merging.
constexpr std::size_t short_run = 16;

void sort_short_run(std::span<Entry> run) {
    for (std::size_t i = 0; i < run.size(); ++i) {
        Entry draw = run[i];
        std::size_t at = 0;
        // Each earlier draw at or below this one's coordinate lifts it.
        while (at < i && coordinate(run[at]) <= coordinate(draw)) {
            draw = lifted(draw, 1);
            ++at;
        }
        std::copy_backward(run.begin() + at, run.begin() + i,
                           run.begin() + i + 1);
        run[at] = draw;
    }
}

// Sorts a stretch of draws, each given as its raw index; `spare` holds at
// least half of run.size() entries.
void sort_run(std::span<Entry> run, std::span<Entry> spare) {
    if (run.size() <= short_run) {
        sort_short_run(run);
        return;
    }
    const std::size_t half = run.size() / 2;
    sort_run(run.first(half), spare);
    sort_run(run.subspan(half), spare);

    std::copy_n(run.begin(), half, spare.begin());
    const std::span<const Entry> earlier = spare.first(half);
    std::size_t taken = 0;  // of the earlier run, all below the next later one
    std::size_t later = half;
    std::size_t out = 0;
    // Without branches (a mask, not a conditional, which the optimiser may
    // turn back into a jump): which side comes next is a coin toss.
    while (taken < half && later < run.size()) {
        const Entry a = earlier[taken];
        const Entry b = run[later];
        const bool take_earlier = coordinate(a) - taken <= coordinate(b);
        const Entry pick_earlier = Entry{0} - take_earlier;
        run[out++] = (a & pick_earlier) | (lifted(b, taken) & ~pick_earlier);
        taken += take_earlier;
        later += !take_earlier;
    }
    std::copy(earlier.begin() + taken, earlier.end(), run.begin() + out);
    for (; later < run.size(); ++later) {
        run[later] = lifted(run[later], half);
    }
}

}  // namespace

std::size_t pool_entries(std::size_t pick_count) {
    return pick_count + pick_count / 2;
}

void draw_picks(std::span<std::uint64_t> pool, std::int32_t burger_total,
                std::span<std::int32_t> picks) {
    const std::span<Entry> draws = pool.first(picks.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::int32_t remaining = burger_total - static_cast<std::int32_t>(i);
        draws[i] = (Entry(draw_index(remaining)) << 32) | i;
    }
    sort_run(draws, pool.subspan(picks.size()));
    for (const Entry draw : draws) {
        picks[draw & 0xFFFFFFFF] = static_cast<std::int32_t>(coordinate(draw)) + 1;
    }
}

// A least-significant-digit radix sort, a byte a pass, passing over the
// bytes that all picks share (the high ones, below a large total): for 10^7
// picks 0.1 s against 0.7 s for std::sort. Short arrays, or no memory for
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
