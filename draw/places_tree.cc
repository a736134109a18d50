// SPDX-License-Identifier: MIT
#include "draw/places_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "draw/processor.h"
#include "draw/room.h"
#include "draw/tuning.h"
#include "random/random_source.h"

// How the tree works. A draw put back at index k moves up by one every
// left-over burger whose place is k or more, so the burgers above some
// place all move, and those below it none. A node holds, for each of its
// sixteen children, the place of the child's first burger less that of
// its own first; a leaf holds sixteen burgers' places less its first's.
// A draw comes to a node as an index less the node's first place, which
// its parent found to be above that place: the children whose first
// place is at or above the index move whole, which is one added to their
// entries alone, and the draw goes on into the child below them, the
// index less that child's entry. So a draw changes one node a level, and
// no entry below a node that moved whole.
//
// The draws are put back a run at a time, level by level: a node moves
// its entries by each of its draws in turn, with the entries in
// registers, and hands each draw on to its child; the draws of each
// child are then gathered, in their order, for the next level. A draw
// searched down the tree alone waits at every level on the level above,
// and on the stores of the draw before.

namespace {

constexpr unsigned fan_out_bits = 4;
constexpr std::size_t fan_out = std::size_t{1} << fan_out_bits;
constexpr std::size_t most_levels = 8;  // 16^8 > 2^31 burgers left over

// The entry of a child or burger past the last: above every index, so no
// draw goes into it, and still below 2^32 after one added at every draw.
constexpr std::uint32_t past_the_last = 0x7FFFFFFF;

// The levels of the tree for `leftover_count` burgers, the root's first:
// each has the nodes of sixteen of the level below it, and the last, the
// leaves, one node a sixteen burgers. A node's entries follow those of the
// nodes before it, a level's those of the levels above it.
struct Shape {
    std::size_t levels;
    std::size_t nodes[most_levels];
    std::size_t first_entry[most_levels];
    std::size_t entries;
};

Shape shape_of(std::size_t leftover_count) {
    Shape shape{};
    std::size_t nodes[most_levels];
    std::size_t levels = 0;
    std::size_t level_nodes = (leftover_count + fan_out - 1) / fan_out;
    for (;; level_nodes = (level_nodes + fan_out - 1) / fan_out) {
        nodes[levels++] = level_nodes;
        if (level_nodes == 1) break;
    }
    shape.levels = levels;
    for (std::size_t level = 0; level < levels; ++level) {
        shape.nodes[level] = nodes[levels - 1 - level];
        shape.first_entry[level] = shape.entries;
        shape.entries += shape.nodes[level] * fan_out;
    }
    return shape;
}

// What the tree obtains: its entries, two arrays of a run's draws, which
// each level's draws go from one to the other of, each draw's child, and
// where the draws of each node of a level start, for two levels.
struct Sizes {
    Shape shape;
    std::size_t run;
    std::size_t starts;
};

Sizes sizes_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto leftover_count = static_cast<std::size_t>(burger_total - pick_count);
    const Shape shape = shape_of(leftover_count);
    const std::size_t run =
        std::min(static_cast<std::size_t>(pick_count),
                 std::clamp(leftover_count, tuning::tree_smallest_run, tuning::tree_largest_run));
    return {shape, run, shape.nodes[shape.levels - 1] + 1};
}

// A node's sixteen entries, moved by each of `draws` in turn: gives each
// draw's child in `children` and puts in its place the index it takes
// into that child. Plain C++, for the compiler's portable vectors.
struct PlainNodes {
    static void put_back(std::uint32_t* entries, std::span<std::uint32_t> draws,
                         std::uint8_t* children) {
        std::uint32_t lanes[fan_out];
        std::memcpy(lanes, entries, sizeof lanes);
        for (std::size_t d = 0; d < draws.size(); ++d) {
            const std::uint32_t index = draws[d];
            std::size_t below = 0;
            for (const std::uint32_t lane : lanes) below += lane < index;
            const std::size_t child = below - 1;  // the first entry is 0, below every index
            children[d] = static_cast<std::uint8_t>(child);
            draws[d] = index - lanes[child];
            for (std::uint32_t& lane : lanes) lane += lane >= index;
        }
        std::memcpy(entries, lanes, sizeof lanes);
    }

    // A leaf's sixteen places, moved by each of `draws` in turn.
    static void put_back_leaf(std::uint32_t* entries, std::span<const std::uint32_t> draws) {
        std::uint32_t lanes[fan_out];
        std::memcpy(lanes, entries, sizeof lanes);
        for (const std::uint32_t index : draws) {
            for (std::uint32_t& lane : lanes) lane += lane >= index;
        }
        std::memcpy(entries, lanes, sizeof lanes);
    }
};

#if defined(__x86_64__)
// Every processor with AVX2 counts bits in one instruction.
#define AVX2_NODES [[gnu::target("avx2,popcnt")]]

// The same in two 256-bit registers. AVX2 compares only signed lanes, so
// the entries are held with their top bit flipped, which keeps their
// order, and "at or above the index" is "above the index less one"; an
// index is at least 1.
struct Avx2Nodes {
    AVX2_NODES static void put_back(std::uint32_t* entries, std::span<std::uint32_t> draws,
                                    std::uint8_t* children) {
        const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
        auto* const vectors = reinterpret_cast<__m256i*>(entries);
        __m256i low = _mm256_xor_si256(_mm256_loadu_si256(vectors), top_bit);
        __m256i high = _mm256_xor_si256(_mm256_loadu_si256(vectors + 1), top_bit);
        for (std::size_t d = 0; d < draws.size(); ++d) {
            const std::uint32_t index = draws[d];
            const __m256i below_index =
                _mm256_set1_epi32(static_cast<std::int32_t>((index - 1) ^ 0x80000000));
            const __m256i low_moved = _mm256_cmpgt_epi32(low, below_index);
            const __m256i high_moved = _mm256_cmpgt_epi32(high, below_index);
            const unsigned moved =
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(low_moved))) |
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(high_moved))) << 8;
            const auto child = static_cast<unsigned>(fan_out - 1) -
                               static_cast<unsigned>(__builtin_popcount(moved));
            // The child's entry, picked from both registers by its lane
            // and chosen between them by a mask, not a branch.
            const __m256i lane = _mm256_set1_epi32(static_cast<std::int32_t>(child));
            const auto from_low = static_cast<std::uint32_t>(
                _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(low, lane)));
            const auto from_high = static_cast<std::uint32_t>(
                _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(high, lane)));
            const std::uint32_t in_high = 0 - (child >> 3);
            const std::uint32_t entry =
                (from_low ^ ((from_low ^ from_high) & in_high)) ^ 0x80000000;
            children[d] = static_cast<std::uint8_t>(child);
            draws[d] = index - entry;
            low = _mm256_sub_epi32(low, low_moved);
            high = _mm256_sub_epi32(high, high_moved);
        }
        _mm256_storeu_si256(vectors, _mm256_xor_si256(low, top_bit));
        _mm256_storeu_si256(vectors + 1, _mm256_xor_si256(high, top_bit));
    }

    AVX2_NODES static void put_back_leaf(std::uint32_t* entries,
                                         std::span<const std::uint32_t> draws) {
        const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
        auto* const vectors = reinterpret_cast<__m256i*>(entries);
        __m256i low = _mm256_xor_si256(_mm256_loadu_si256(vectors), top_bit);
        __m256i high = _mm256_xor_si256(_mm256_loadu_si256(vectors + 1), top_bit);
        for (const std::uint32_t index : draws) {
            const __m256i below_index =
                _mm256_set1_epi32(static_cast<std::int32_t>((index - 1) ^ 0x80000000));
            low = _mm256_sub_epi32(low, _mm256_cmpgt_epi32(low, below_index));
            high = _mm256_sub_epi32(high, _mm256_cmpgt_epi32(high, below_index));
        }
        _mm256_storeu_si256(vectors, _mm256_xor_si256(low, top_bit));
        _mm256_storeu_si256(vectors + 1, _mm256_xor_si256(high, top_bit));
    }
};
#endif

// The tree and a run's working arrays.
struct Tree {
    Shape shape;
    std::uint32_t* entries;
    std::uint32_t* draws;     // a level's draws, by node
    std::uint32_t* handed;    // the next level's, by node
    std::uint8_t* children;   // each draw's child
    std::uint32_t* starts;    // where each node's draws start in `draws`, and their end
    std::uint32_t* next_starts;
};

void set_up(Tree& tree, std::size_t leftover_count) {
    std::uint64_t span = 1;  // burgers under an entry of the level
    for (std::size_t level = tree.shape.levels; level-- > 0; span *= fan_out) {
        std::uint32_t* const level_entries = tree.entries + tree.shape.first_entry[level];
        for (std::size_t node = 0; node < tree.shape.nodes[level]; ++node) {
            for (std::size_t lane = 0; lane < fan_out; ++lane) {
                const std::uint64_t first = (node * fan_out + lane) * span;
                level_entries[node * fan_out + lane] = first < leftover_count
                                                           ? static_cast<std::uint32_t>(lane * span)
                                                           : past_the_last;
            }
        }
    }
}

// Puts back `count` draws of `tree.draws`, each an index less the place of
// the first left-over burger, and above it, latest first.
template <class Nodes>
void put_back_run(Tree& tree, std::size_t count) {
    const Shape& shape = tree.shape;
    tree.starts[0] = 0;
    tree.starts[1] = static_cast<std::uint32_t>(count);
    for (std::size_t level = 0; level + 1 < shape.levels; ++level) {
        std::uint32_t* const level_entries = tree.entries + shape.first_entry[level];
        const std::size_t children_below = shape.nodes[level + 1];
        for (std::size_t node = 0; node < shape.nodes[level]; ++node) {
            const std::uint32_t start = tree.starts[node];
            const std::uint32_t end = tree.starts[node + 1];
            std::uint32_t at[fan_out] = {};
            if (start < end) {
                Nodes::put_back(level_entries + node * fan_out,
                                {tree.draws + start, tree.draws + end}, tree.children + start);
                for (std::uint32_t d = start; d < end; ++d) ++at[tree.children[d]];
            }
            // Each child's draws, in their order, after those of the
            // children before it: at[] turns from each child's count into
            // where its next draw goes.
            std::uint32_t sum = start;
            for (std::size_t child = 0; child < fan_out; ++child) {
                const std::size_t below = node * fan_out + child;
                if (below < children_below) tree.next_starts[below] = sum;
                sum += std::exchange(at[child], sum);
            }
            for (std::uint32_t d = start; d < end; ++d) {
                tree.handed[at[tree.children[d]]++] = tree.draws[d];
            }
        }
        tree.next_starts[children_below] = static_cast<std::uint32_t>(count);
        std::swap(tree.starts, tree.next_starts);
        std::swap(tree.draws, tree.handed);
    }
    std::uint32_t* const leaf_entries = tree.entries + shape.first_entry[shape.levels - 1];
    for (std::size_t leaf = 0; leaf < shape.nodes[shape.levels - 1]; ++leaf) {
        const std::uint32_t start = tree.starts[leaf];
        const std::uint32_t end = tree.starts[leaf + 1];
        if (start < end) {
            Nodes::put_back_leaf(leaf_entries + leaf * fan_out,
                                 {tree.draws + start, tree.draws + end});
        }
    }
}

// Puts back every draw, the latest first, a run at a time, the generator
// taken back over each run into `tree.handed`, whichever of the two
// arrays of draws the run before left it as: either serves.
// Gives the place of the first left-over burger.
template <class Nodes>
std::uint32_t put_back_all(Tree& tree, std::int32_t pick_count, std::int32_t burger_total,
                           std::size_t run, IndexLanes lanes) {
    std::uint32_t first = 0;
    for (std::int32_t end = pick_count; end > 0;) {
        const std::int32_t start = std::max(end - static_cast<std::int32_t>(run), 0);
        const auto size = static_cast<std::size_t>(end - start);
        undo_draw_indices({tree.handed, size}, burger_total - start, lanes);
        // A draw at or below the first left-over burger moves them all,
        // which is the first's place moving; the others go down the tree.
        std::size_t count = 0;
        for (std::size_t d = size; d-- > 0;) {
            const std::uint32_t index = tree.handed[d];
            if (index <= first) {
                ++first;
            } else {
                tree.draws[count++] = index - first;
            }
        }
        put_back_run<Nodes>(tree, count);
        end = start;
    }
    return first;
}

// The gaps, from each leaf's places and the entries of its nodes.
void fill_gaps(const Tree& tree, std::uint32_t first, std::int32_t burger_total,
               std::span<std::uint32_t> gaps) {
    const Shape& shape = tree.shape;
    const std::size_t leftover_count = gaps.size() - 1;
    const std::size_t leaf_level = shape.levels - 1;
    std::uint32_t below = 0;  // the burgers below the next gap
    for (std::size_t leaf = 0; leaf < shape.nodes[leaf_level]; ++leaf) {
        std::uint32_t leaf_first = first;
        for (std::size_t level = 0; level < leaf_level; ++level) {
            const std::size_t to_leaf = fan_out_bits * (leaf_level - level);
            const std::size_t node = leaf >> to_leaf;
            const std::size_t child = (leaf >> (to_leaf - fan_out_bits)) & (fan_out - 1);
            leaf_first += tree.entries[shape.first_entry[level] + node * fan_out + child];
        }
        const std::uint32_t* const places =
            tree.entries + shape.first_entry[leaf_level] + leaf * fan_out;
        const std::size_t lanes = std::min(fan_out, leftover_count - leaf * fan_out);
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            const std::uint32_t place = leaf_first + places[lane];
            gaps[leaf * fan_out + lane] = place - below;
            below = place + 1;
        }
    }
    gaps[leftover_count] = static_cast<std::uint32_t>(burger_total) - below;
}

}  // namespace

std::uint64_t places_tree_bytes(std::int32_t pick_count, std::int32_t burger_total) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    return std::uint64_t{sizes.shape.entries} * sizeof(std::uint32_t) +
           std::uint64_t{sizes.run} * (2 * sizeof(std::uint32_t) + sizeof(std::uint8_t)) +
           std::uint64_t{sizes.starts} * 2 * sizeof(std::uint32_t);
}

bool put_back_in_tree(std::int32_t pick_count, std::int32_t burger_total,
                      std::span<std::uint32_t> gaps) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    const Room<std::uint32_t> entries = obtain_room<std::uint32_t>(sizes.shape.entries);
    const Room<std::uint32_t> draws = obtain_room<std::uint32_t>(2 * sizes.run);
    const Room<std::uint8_t> children = obtain_room<std::uint8_t>(sizes.run);
    const Room<std::uint32_t> starts = obtain_room<std::uint32_t>(2 * sizes.starts);
    if (!entries || !draws || !children || !starts) return false;
    Tree tree{sizes.shape,   entries.get(),  draws.get(),
              draws.get() + sizes.run, children.get(), starts.get(),
              starts.get() + sizes.starts};
    set_up(tree, gaps.size() - 1);
    const IndexLanes lanes = index_lanes(path_for(static_cast<std::size_t>(pick_count)));
    std::uint32_t first;
#if defined(__x86_64__)
    if (lanes == IndexLanes::avx2) {
        first = put_back_all<Avx2Nodes>(tree, pick_count, burger_total, sizes.run, lanes);
    } else {
        first = put_back_all<PlainNodes>(tree, pick_count, burger_total, sizes.run, lanes);
    }
#else
    first = put_back_all<PlainNodes>(tree, pick_count, burger_total, sizes.run, lanes);
#endif
    fill_gaps(tree, first, burger_total, gaps);
    return true;
}
