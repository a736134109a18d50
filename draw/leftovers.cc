// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "draw/cut.h"
#include "draw/forms.h"
#include "draw/placing.h"
#include "draw/places_tree.h"
#include "draw/processor.h"
#include "draw/room.h"
#include "draw/tuning.h"
#include "random/random_source.h"

// How the leftovers work. When most burgers are picked, the burgers left
// over are few, and the listing is every burger but them. They are found
// by running the draw backwards: the generator is moved to where the last
// draw left it, and each draw, last first, puts its burger back at its
// index among the burgers not yet drawn. After the last draw the left-over
// burgers stand at 0 to L - 1 of that order; putting a burger back at k
// moves every left-over burger at or above k up by one, and when every
// draw is back, a left-over burger's place is its number less one.
//
// With a few left over, each draw put back moves their places directly,
// all of them side by side. With more, the places are kept as gaps (the
// drawn burgers just below each left-over burger, and above the last),
// and the draws are put back a batch at a time: a batch is placed
// (draw/placing.h) among the burgers free before it, which says how many of
// the burgers present after the batch stand below each of its burgers, and
// one walk along the gaps then counts each burger into its gap, where a
// search for each draw on its own, in a tree of the gaps, waits on memory
// at every draw.

namespace {

using tuning::few_left_over;

// Draws put back at once: an eighth more than the burgers left over keeps
// the walk along the gaps to about one gap a draw, and the batch's room,
// 10 bytes a draw, within 12 bytes a left-over burger, which with the
// gaps' 4 is the memory bound. Placing takes time a draw that grows with
// the log of the batch, so batches are no larger; past the largest batch
// a draw's share of the walk grows again.
std::size_t batch_size(std::size_t leftover_count, std::size_t pick_count) {
    return std::min(pick_count,
                    std::clamp(leftover_count + leftover_count / 8,
                               tuning::leftovers_smallest_batch, tuning::leftovers_largest_batch));
}

// Hands 1 to burger_total to `take` but for the left-over burgers: the
// first stands above `gaps[0]` drawn burgers, each next above `gaps[t]`
// more, and `gaps` ends with the drawn burgers above the last. A long gap
// is handed over in blocks of its own, all consecutive, which the listing
// writes by stepping each line's text from the line before; short ones
// share blocks.
void hand_over(std::span<const std::uint32_t> gaps, TakeBurgers take,
               void* taker) {
    std::int32_t block[4096];
    std::size_t used = 0;
    // Counts past the last burger, which can be 2^31 - 1: unsigned.
    std::uint32_t burger = 1;
    for (const std::uint32_t gap : gaps) {
        const bool own_blocks = gap >= tuning::own_blocks_gap;
        if (own_blocks && used > 0) {
            take({block, used}, taker);
            used = 0;
        }
        // A gap's burgers are consecutive: filled a stretch at a time, in
        // a loop without a branch, which the compiler vectorises.
        for (std::uint32_t left = gap; left > 0;) {
            const auto stretch = static_cast<std::uint32_t>(
                std::min<std::size_t>(left, std::size(block) - used));
            for (std::uint32_t i = 0; i < stretch; ++i) {
                block[used + i] = static_cast<std::int32_t>(burger + i);
            }
            used += stretch;
            burger += stretch;
            left -= stretch;
            if (used == std::size(block)) {
                take({block, std::size(block)}, taker);
                used = 0;
            }
        }
        if (own_blocks && used > 0) {
            take({block, used}, taker);
            used = 0;
        }
        ++burger;  // the left-over burger, or past the last
    }
    take({block, used}, taker);
}

// Each place moves on its own, by the draws alone, so a group of vectors
// of places is put back through a whole run of draws while it stays in
// registers, its vectors' compares not waiting on each other: the places
// are not stored and loaded again at every draw, which a draw would wait
// on. Places is the vector of the build the caller is compiled for:
// 128 bits in the plain one (SSE2, NEON), 256 with AVX2; a wider one than
// the build has would be split into single lanes.
template <class Places, std::size_t vectors>
[[gnu::always_inline]] inline void put_back_vectors(std::span<const std::uint32_t> indices,
                                                    std::int32_t* places) {
    Places moved[vectors];
    std::memcpy(moved, places, sizeof moved);
    for (std::size_t i = indices.size(); i-- > 0;) {
        // place >= index, as a compare the vectors have; an index is
        // below 2^31.
        const auto below_index = static_cast<std::int32_t>(indices[i]) - 1;
        for (Places& vector : moved) vector -= vector > below_index;
    }
    std::memcpy(places, moved, sizeof moved);
}

// Puts back the draws of `indices`, latest first, each moving the places
// at or above its index up by one. `places` is whole vectors. Inlined
// into each of its callers, which the compiler builds for their own
// vectors.
template <class Places>
[[gnu::always_inline]] inline void put_back_run(std::span<const std::uint32_t> indices,
                                                std::span<std::int32_t> places) {
    constexpr std::size_t lanes = sizeof(Places) / sizeof(std::int32_t);
    std::size_t at = 0;
    for (; at + 8 * lanes <= places.size(); at += 8 * lanes) {
        put_back_vectors<Places, 8>(indices, &places[at]);
    }
    // The rest, fewer than eight vectors, as at most one group of four, of
    // two and of one: a group's time a draw is that of its compares, or of
    // one compare's latency, whichever is longer.
    if (places.size() - at >= 4 * lanes) {
        put_back_vectors<Places, 4>(indices, &places[at]);
        at += 4 * lanes;
    }
    if (places.size() - at >= 2 * lanes) {
        put_back_vectors<Places, 2>(indices, &places[at]);
        at += 2 * lanes;
    }
    if (at < places.size()) put_back_vectors<Places, 1>(indices, &places[at]);
}

using FourPlaces = std::int32_t __attribute__((vector_size(16)));

void put_back_run_plain(std::span<const std::uint32_t> indices, std::span<std::int32_t> places) {
    put_back_run<FourPlaces>(indices, places);
}

#if defined(__x86_64__)
using EightPlaces = std::int32_t __attribute__((vector_size(32)));

[[gnu::target("avx2")]] void put_back_run_avx2(std::span<const std::uint32_t> indices,
                                               std::span<std::int32_t> places) {
    put_back_run<EightPlaces>(indices, places);
}
#endif

// The draws from the last back to the first, each moving the places of
// the left-over burgers at or above its index. Gives the gaps in `gaps`.
// The indices are taken back a run at a time, which lets the generator
// step many states side by side.
void put_back_one_by_one(std::int32_t pick_count, std::int32_t burger_total,
                         std::span<std::uint32_t> gaps) {
    const std::size_t leftover_count = gaps.size() - 1;
    // Whole vectors of places, of four or of eight, the last filled out
    // with places of -1, which no index reaches.
    std::int32_t place_room[few_left_over];
    const std::span<std::int32_t> places(place_room, (leftover_count + 7) / 8 * 8);
    for (std::size_t t = 0; t < places.size(); ++t) {
        places[t] = t < leftover_count ? static_cast<std::int32_t>(t) : -1;
    }
    const IndexLanes lanes = index_lanes(path_for(static_cast<std::size_t>(pick_count)));
    std::uint32_t run[tuning::undone_run];
    for (std::int32_t end = pick_count; end > 0;) {
        const std::int32_t start = std::max(end - static_cast<std::int32_t>(std::size(run)), 0);
        const std::span<std::uint32_t> indices(run, static_cast<std::size_t>(end - start));
        undo_draw_indices(indices, burger_total - start, lanes);
#if defined(__x86_64__)
        if (lanes == IndexLanes::avx2) {
            put_back_run_avx2(indices, places);
        } else {
            put_back_run_plain(indices, places);
        }
#else
        put_back_run_plain(indices, places);
#endif
        end = start;
    }
    std::int32_t below = 0;
    for (std::size_t t = 0; t < leftover_count; ++t) {
        gaps[t] = static_cast<std::uint32_t>(places[t] - below);
        below = places[t] + 1;
    }
    gaps[leftover_count] = static_cast<std::uint32_t>(burger_total - below);
}

// Counts burgers put back into their gaps: the burger at `positions[p]`
// (from 1, ascending) among those free before the batch has position - 1
// - p of the burgers present after it below it.
void count_into_gaps(std::span<const std::uint32_t> positions,
                     std::span<std::uint32_t> gaps) {
    const std::size_t last = gaps.size() - 1;  // the gap above every left-over burger
    std::size_t gap = 0;
    std::uint32_t place = gaps[0];  // of left-over burger `gap`, before the batch
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const std::uint32_t below = positions[p] - 1 - static_cast<std::uint32_t>(p);
        while (gap < last && place < below) {
            ++gap;
            place += gaps[gap] + 1;
        }
        ++gaps[gap];
    }
}

// The draws from the last back to the first, a batch at a time. Gives
// the gaps in `gaps`; `room` holds a batch.
void put_back_by_batches(std::int32_t pick_count, std::int32_t burger_total,
                         std::span<std::uint32_t> gaps, const DrawRoom& room) {
    std::fill(gaps.begin(), gaps.end(), 0);
    for (std::int32_t end = pick_count; end > 0;) {
        const std::int32_t start = end - static_cast<std::int32_t>(
            std::min<std::size_t>(room.size, static_cast<std::size_t>(end)));
        const auto size = static_cast<std::size_t>(end - start);
        undo_draw_indices(room.draws_of(size), burger_total - start, index_lanes(path_for(size)));
        place_draws(room, size, static_cast<std::uint32_t>(burger_total - start));
        count_into_gaps(room.draws_of(size), gaps);
        end = start;
    }
}

// How the draws are put back: moving the places directly, through the
// tree of places, or a batch at a time. The tree's reach is the path's:
// its plain nodes fall behind the batches sooner than AVX2's.
enum class PutBack : std::uint8_t { one_by_one, in_tree, by_batches };

PutBack put_back_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto leftover_count = static_cast<std::size_t>(burger_total - pick_count);
    const bool plain_nodes =
        index_lanes(path_for(static_cast<std::size_t>(pick_count))) == IndexLanes::plain;
    const std::size_t most_in_tree =
        plain_nodes ? tuning::most_left_over_in_plain_tree : tuning::most_left_over_in_tree;
    return leftover_count <= few_left_over  ? PutBack::one_by_one
           : leftover_count <= most_in_tree ? PutBack::in_tree
                                            : PutBack::by_batches;
}

// How the draws are put back, and what the leftovers obtain for it: the
// gaps, and the batch the draws are put back in, if they are.
struct Sizes {
    PutBack way;
    std::size_t gaps;
    std::size_t batch;
};

Sizes sizes_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto leftover_count = static_cast<std::size_t>(burger_total - pick_count);
    const PutBack way = put_back_for(pick_count, burger_total);
    return {way, leftover_count + 1,
            way != PutBack::by_batches
                ? 0
                : batch_size(leftover_count, static_cast<std::size_t>(pick_count))};
}

}  // namespace

std::uint64_t leftovers_room_bytes(std::int32_t pick_count, std::int32_t burger_total) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    std::uint64_t bytes = std::uint64_t{sizes.gaps} * sizeof(std::uint32_t);
    if (sizes.way == PutBack::in_tree) {
        bytes += places_tree_bytes(pick_count, burger_total);
    }
    if (sizes.batch > 0) bytes += draw_room_bytes(sizes.batch);
    return bytes;
}

bool draw_leftovers(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    const Room<std::uint32_t> gap_room = obtain_room<std::uint32_t>(sizes.gaps);
    if (!gap_room) return false;
    const std::span<std::uint32_t> gaps(gap_room.get(), sizes.gaps);
    const std::size_t leftover_count = sizes.gaps - 1;
    if (leftover_count == 0) {
        // Every burger is drawn, whatever the draws: the generator need not
        // run at all.
        gaps[0] = static_cast<std::uint32_t>(burger_total);
    } else {
        skip_random(static_cast<std::uint64_t>(pick_count));
        switch (sizes.way) {
            case PutBack::one_by_one:
                put_back_one_by_one(pick_count, burger_total, gaps);
                break;
            case PutBack::in_tree:
                if (!put_back_in_tree(pick_count, burger_total, gaps)) return false;
                break;
            case PutBack::by_batches: {
                const DrawRoom room = obtain_draw_room(sizes.batch);
                if (!room) return false;
                put_back_by_batches(pick_count, burger_total, gaps, room);
                break;
            }
        }
    }
    hand_over(gaps, take, taker);
    return true;
}
