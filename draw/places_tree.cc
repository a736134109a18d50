// SPDX-License-Identifier: MIT
#include "draw/places_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
// A draw comes to a node as the places below its index, less the node's
// first place, which its parent found to be below the index: the children
// whose entry is above that move whole, which is one added to their
// entries alone, and the draw goes on into the child below them, less
// that child's entry. So a draw changes one node a level, and no entry
// below a node that moved whole.
//
// The draws are put back a run at a time, a subtree at a time: a node
// moves its entries by each of its draws in turn, with the entries in
// registers, and hands each draw on to its child; the draws of each child
// are then gathered, in their order, and each child's subtree takes its
// own before the next child's, so that the draws of a subtree stay in
// the nearer caches as it goes down; a node above the leaves may instead
// move the places of each draw's leaf as it goes. A draw searched down
// the tree alone waits at every level on the level above, and on the
// stores of the draw before.

namespace {

constexpr unsigned fan_out_bits = 4;
constexpr std::size_t fan_out = std::size_t{1} << fan_out_bits;
constexpr std::size_t most_levels = 8;  // 16^8 > 2^31 burgers left over
static_assert(tuning::few_left_over >= fan_out, "the tree has a node above its leaves");

// The entry of a child or burger past the last: above every draw, so no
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

// What the tree obtains: its entries, and for a run's draws two arrays,
// which each level's draws go from one to the other of, and each draw's
// child.
struct Sizes {
    Shape shape;
    std::size_t run;
};

Sizes sizes_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto leftover_count = static_cast<std::size_t>(burger_total - pick_count);
    const Shape shape = shape_of(leftover_count);
    const std::size_t run =
        std::min(static_cast<std::size_t>(pick_count),
                 std::clamp(leftover_count, tuning::tree_smallest_run, tuning::tree_largest_run));
    return {shape, run};
}

// A node's sixteen entries, moved by each of `draws` in turn: put_back()
// gives each draw's child in `children`, and puts in its place what it
// takes into that child. A draw is the places below its index, and
// held(), which the nodes keep it as; an entry above it moves. Of a node
// whose children are leaves, the nodes either hand the draws on to the
// leaves like any other's, which put_back_leaf() then moves the sixteen
// places of, or move the places of each draw's leaf as they go, in
// put_back_above_leaves(), `leaves` the children's places in turn.
//
// Plain C++, for the compiler's portable vectors. The leaves' places
// are compared unsigned, which in SSE2's vectors takes a flip of their
// top bits; loading, flipping and storing them at every draw cost more
// than gathering the draws for each leaf.
struct PlainNodes {
    static constexpr bool moves_leaves_as_it_goes = false;

    static std::uint32_t held(std::uint32_t below) { return below; }

    static void put_back(std::uint32_t* entries, std::span<std::uint32_t> draws,
                         std::uint8_t* children) {
        std::uint32_t lanes[fan_out];
        std::memcpy(lanes, entries, sizeof lanes);
        for (std::size_t d = 0; d < draws.size(); ++d) {
            const std::uint32_t below = draws[d];
            std::size_t staying = 0;
            for (const std::uint32_t lane : lanes) staying += lane <= below;
            const std::size_t child = staying - 1;  // the first entry is 0, which stays
            children[d] = static_cast<std::uint8_t>(child);
            draws[d] = below - lanes[child];
            for (std::uint32_t& lane : lanes) lane += lane > below;
        }
        std::memcpy(entries, lanes, sizeof lanes);
    }

    static void put_back_leaf(std::uint32_t* entries, std::span<const std::uint32_t> draws) {
        std::uint32_t lanes[fan_out];
        std::memcpy(lanes, entries, sizeof lanes);
        for (const std::uint32_t below : draws) {
            for (std::uint32_t& lane : lanes) lane += lane > below;
        }
        std::memcpy(entries, lanes, sizeof lanes);
    }
};

#if defined(__x86_64__)
// Every processor with AVX2 counts bits in one instruction.
#define AVX2_NODES [[gnu::target("avx2,popcnt")]]

// The same in two 256-bit registers. AVX2 compares only signed lanes, so
// the entries and the draws are held with their top bit flipped, which
// keeps their order; the draws stay so from level to level, which saves
// flipping each at every node. The leaves' places are moved as the draws
// go: each draw's leaf is loaded and stored in two registers, which costs
// less than gathering the draws for each leaf and going through them.
struct Avx2Nodes {
    static constexpr bool moves_leaves_as_it_goes = true;

    static std::uint32_t held(std::uint32_t below) { return below ^ 0x80000000; }

    AVX2_NODES static void put_back(std::uint32_t* entries, std::span<std::uint32_t> draws,
                                    std::uint8_t* children) {
        Registers node = load(entries);
        for (std::size_t d = 0; d < draws.size(); ++d) {
            unsigned child;
            draws[d] = held(step(node, draws[d], child));
            children[d] = static_cast<std::uint8_t>(child);
        }
        store(node, entries);
    }

    AVX2_NODES static void put_back_above_leaves(std::uint32_t* entries,
                                                 std::span<const std::uint32_t> draws,
                                                 std::uint32_t* leaves) {
        Registers node = load(entries);
        for (const std::uint32_t draw : draws) {
            unsigned child;
            const std::uint32_t below = step(node, draw, child);
            // The leaf's places are kept as they are, not flipped, and
            // compared unsigned: a place at or above the index is its own
            // larger.
            const __m256i index = _mm256_set1_epi32(static_cast<std::int32_t>(below + 1));
            auto* const places = reinterpret_cast<__m256i*>(leaves + child * fan_out);
            for (std::size_t half = 0; half < 2; ++half) {
                const __m256i place = _mm256_loadu_si256(places + half);
                const __m256i moved = _mm256_cmpeq_epi32(_mm256_max_epu32(place, index), place);
                _mm256_storeu_si256(places + half, _mm256_sub_epi32(place, moved));
            }
        }
        store(node, entries);
    }

private:
    struct Registers {
        __m256i low;
        __m256i high;
    };

    AVX2_NODES static Registers load(const std::uint32_t* entries) {
        const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
        const auto* const vectors = reinterpret_cast<const __m256i*>(entries);
        return {_mm256_xor_si256(_mm256_loadu_si256(vectors), top_bit),
                _mm256_xor_si256(_mm256_loadu_si256(vectors + 1), top_bit)};
    }

    AVX2_NODES static void store(const Registers& node, std::uint32_t* entries) {
        const __m256i top_bit = _mm256_set1_epi32(INT32_MIN);
        auto* const vectors = reinterpret_cast<__m256i*>(entries);
        _mm256_storeu_si256(vectors, _mm256_xor_si256(node.low, top_bit));
        _mm256_storeu_si256(vectors + 1, _mm256_xor_si256(node.high, top_bit));
    }

    // One draw, held: gives its child, and what it takes into it, not held.
    [[gnu::always_inline]] AVX2_NODES static std::uint32_t step(Registers& node,
                                                                std::uint32_t draw,
                                                                unsigned& child) {
        const __m256i below = _mm256_set1_epi32(static_cast<std::int32_t>(draw));
        const __m256i low_moved = _mm256_cmpgt_epi32(node.low, below);
        const __m256i high_moved = _mm256_cmpgt_epi32(node.high, below);
        // The child's entry, without a store and a load, which wait on
        // each other: the entries that stay, the moved ones made zero,
        // which is below any flipped entry, the two registers' larger in
        // each lane. The child's is the last that stays, so the lane of
        // its number within its register holds it: the one beside it in
        // the other register is smaller, or moved.
        const __m256i staying = _mm256_max_epu32(_mm256_andnot_si256(low_moved, node.low),
                                                 _mm256_andnot_si256(high_moved, node.high));
        node.low = _mm256_sub_epi32(node.low, low_moved);
        node.high = _mm256_sub_epi32(node.high, high_moved);
        // Two mask bits a moved lane, in whatever order: only their count
        // is wanted.
        const auto moved_bits = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_packs_epi32(low_moved, high_moved)));
        child = static_cast<unsigned>(fan_out - 1) -
                (static_cast<unsigned>(__builtin_popcount(moved_bits)) >> 1);
        const __m256i lane = _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(child)));
        const auto entry = static_cast<std::uint32_t>(
            _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(staying, lane)));
        // Both flipped: their difference is the plain one.
        return draw - entry;
    }
};
#endif

// The tree and a run's working arrays.
struct Tree {
    Shape shape;
    std::uint32_t* entries;
    std::uint32_t* draws;     // a run's draws, those of a node in turn
    std::uint32_t* handed;    // those a node hands on, by child
    std::uint8_t* children;   // each draw's child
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

// Puts back the draws of `draws` that came to `node` of `level`, each
// the places below it less the node's first, latest first, and goes on
// into each child with those it hands on, gathered into the same span of
// `handed`: there the child's own draws stand in turn, and the draws of
// this node are no longer wanted. A child's draws are put back before
// the next child's, so a subtree's draws stay in the nearer caches.
template <class Nodes>
void put_back_node(const Tree& tree, std::size_t level, std::size_t node,
                   std::span<std::uint32_t> draws, std::span<std::uint32_t> handed,
                   std::uint8_t* children) {
    const Shape& shape = tree.shape;
    std::uint32_t* const entries = tree.entries + shape.first_entry[level] + node * fan_out;
    if constexpr (Nodes::moves_leaves_as_it_goes) {
        if (level + 2 == shape.levels) {
            std::uint32_t* const leaves =
                tree.entries + shape.first_entry[level + 1] + node * fan_out * fan_out;
            Nodes::put_back_above_leaves(entries, draws, leaves);
            return;
        }
    } else if (level + 1 == shape.levels) {
        Nodes::put_back_leaf(entries, draws);
        return;
    }
    // An entry moves by one for each draw into a child before its own, so
    // how far it moved is where its child's draws start among the node's;
    // a child past the last moves by every draw.
    std::uint32_t starts[fan_out + 1];
    std::memcpy(starts, entries, fan_out * sizeof *entries);
    Nodes::put_back(entries, draws, children);
    for (std::size_t child = 0; child < fan_out; ++child) {
        starts[child] = entries[child] - starts[child];
    }
    starts[fan_out] = static_cast<std::uint32_t>(draws.size());
    // The draws are gathered a chunk at a time, where each goes first and
    // then the moves: in one loop, the processor holds each count's load
    // back until the moves before it are done. The chunk's size tunes
    // speed only; re-measured by bench/run's all but a few of a total.
    constexpr std::size_t gather_chunk = 64;
    std::uint32_t at[fan_out];
    std::memcpy(at, starts, sizeof at);
    std::uint32_t to[gather_chunk];
    for (std::size_t first = 0; first < draws.size(); first += gather_chunk) {
        const std::size_t count = std::min(gather_chunk, draws.size() - first);
        for (std::size_t d = 0; d < count; ++d) to[d] = at[children[first + d]]++;
        for (std::size_t d = 0; d < count; ++d) handed[to[d]] = draws[first + d];
    }
    for (std::size_t child = 0; child < fan_out; ++child) {
        const std::uint32_t start = starts[child];
        const std::uint32_t end = starts[child + 1];
        if (start < end) {
            put_back_node<Nodes>(tree, level + 1, node * fan_out + child,
                                 handed.subspan(start, end - start),
                                 draws.subspan(start, end - start), children + start);
        }
    }
}

// Puts back every draw, the latest first, a run at a time, the generator
// taken back over each run into `tree.handed`, which is free until the
// root hands its draws on. Gives the place of the first left-over burger.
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
                tree.draws[count++] = Nodes::held(index - first - 1);
            }
        }
        if (count > 0) {
            put_back_node<Nodes>(tree, 0, 0, {tree.draws, count}, {tree.handed, count},
                                 tree.children);
        }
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
           std::uint64_t{sizes.run} * (2 * sizeof(std::uint32_t) + sizeof(std::uint8_t));
}

bool put_back_in_tree(std::int32_t pick_count, std::int32_t burger_total,
                      std::span<std::uint32_t> gaps) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    const Room<std::uint32_t> entries = obtain_room<std::uint32_t>(sizes.shape.entries);
    const Room<std::uint32_t> draws = obtain_room<std::uint32_t>(2 * sizes.run);
    const Room<std::uint8_t> children = obtain_room<std::uint8_t>(sizes.run);
    if (!entries || !draws || !children) return false;
    Tree tree{sizes.shape, entries.get(), draws.get(), draws.get() + sizes.run, children.get()};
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
