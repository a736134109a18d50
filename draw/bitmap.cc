// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "draw/cut.h"
#include "draw/forms.h"
#include "draw/room.h"
#include "draw/tuning.h"
#include "draw/word_select.h"
#include "random/random_source.h"

// How the bitmap works. One bit a burger says whether it has been drawn,
// and a tree of counts says how many burgers are free in each word of 64,
// in each node of 512 words, in each node of sixteen of those, and so on
// up to the whole. The draws are taken a batch at a time, and the batch is
// cut at the root into its children by their free burgers
// (draw/cut.h), each child's draws cut again into its own children,
// down to the nodes of 512 words, where each draw finds its word from the
// words' counts, its group of sixteen words and then the word in it, and
// takes its free bit, in draw order. Each node's count then loses the
// draws that landed in it. A cut takes about as long for every draw
// whatever the batch, so the draws cost the depth of the tree, the log of
// the words, and no walk along the counts.

namespace {

using Word = std::uint64_t;
constexpr std::size_t word_bits = 64;
constexpr std::size_t fan_out = cut_parts;
using tuning::node_words;
// The free burgers of a word are counted in 8 bits, of a node above it in
// 32.
using WordCount = std::uint8_t;
using NodeCount = std::uint32_t;
static_assert(word_bits <= UINT8_MAX);

// The largest total has 2^25 words, in 2^16 nodes of level 2: a root at
// level 6 at most.
constexpr unsigned most_levels = 7;

// Draws taken at once: a share of the burgers, large enough to keep a few
// draws in each node that a cut visits near the words. A batch's room, 10
// bytes a draw, counts toward the memory bound: with the bits and counts
// it stays below half a byte a burger, the bound where the bitmap serves
// most of the burgers picked.
std::size_t batch_size(std::size_t burger_total, std::size_t pick_count) {
    return std::min(pick_count,
                    std::clamp(burger_total / tuning::bitmap_batch_share,
                               tuning::bitmap_smallest_batch, tuning::bitmap_largest_batch));
}

// What the bitmap holds for the counts: entries at each level, level 0 the
// words, padded to whole nodes of level 2, of node_words words each; from
// level 2 up, each level padded to whole nodes of the level above, of
// sixteen children each. The root is at level `root`, and its children,
// at most sixteen, are the level below. Level 1, sixteen words each, is
// only a step inside a node of level 2, which finds each draw's word from
// the words' own counts.
struct Sizes {
    unsigned root;
    std::array<std::size_t, most_levels> entries;
    std::size_t node_entries;  // of every level from 2 to the one below the root
    std::size_t batch;
};

std::size_t whole_nodes(std::size_t entries) { return (entries + fan_out - 1) / fan_out; }

Sizes sizes_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto total = static_cast<std::size_t>(burger_total);
    Sizes sizes{};
    const std::size_t words = (total + word_bits - 1) / word_bits;
    std::size_t entries = (words + node_words - 1) / node_words;
    sizes.entries[0] = entries * node_words;
    // The root is a node of level 2 or above, which takes the draws into
    // its words.
    unsigned level = 1;
    if (entries > 1) {
        for (level = 2;; ++level) {
            sizes.entries[level] = whole_nodes(entries) * fan_out;
            if (entries <= fan_out) break;
            entries = whole_nodes(entries);
        }
    }
    sizes.root = level + 1;
    for (unsigned l = 2; l < sizes.root; ++l) sizes.node_entries += sizes.entries[l];
    sizes.batch = batch_size(total, static_cast<std::size_t>(pick_count));
    return sizes;
}

// The bits, and the counts of the free burgers of every word and node.
struct Bitmap {
    std::span<Word> words;
    std::span<WordCount> word_free;
    std::array<std::span<NodeCount>, most_levels> node_free;  // from level 2
    CutNotes notes;
};

// Asks the cache for `entries`, a line at a time, to be read and written
// soon: each node's bits and counts lie far from the last node's, and
// its draws are found before they are needed.
template <class Entry>
void fetch_ahead(std::span<Entry> entries) {
    constexpr std::size_t line_bytes = 64;
    const auto* const bytes = reinterpret_cast<const char*>(entries.data());
    for (std::size_t at = 0; at < entries.size_bytes(); at += line_bytes) {
        __builtin_prefetch(bytes + at, 1);
    }
}

// Takes the draws of `draws`, in draw order, each the index of its burger
// among the free burgers of node `node` at level 2, out of that node's
// words, each straight into its word, found two levels at once (its group
// of sixteen words, then the word), and its bit found by `select`. A cut
// to the node's children first would move every draw for only a few draws
// a child. The node's bits are fetched while the words are found, so that
// they are in the cache when the draws take their bits.
template <class Finds, class Select>
void take_in_words(Select select, std::size_t node, std::span<std::uint32_t> draws,
                   Bitmap& bitmap) {
    const std::size_t first_word = node * node_words;
    fetch_ahead(bitmap.words.subspan(first_word, node_words));
    const std::span<std::uint16_t> word_of = bitmap.notes.places.first(draws.size());
    Finds::find_words(draws, bitmap.word_free.subspan(first_word).first<node_words>(), word_of);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const std::size_t word = first_word + word_of[i];
        bitmap.words[word] |= Word{1} << select(~bitmap.words[word], draws[i]);
        --bitmap.word_free[word];
    }
}

template <class Finds, class Select>
void take_in_children(Select select, unsigned level, std::size_t node,
                      const std::uint32_t (&drawn_below)[fan_out + 1],
                      std::span<std::uint32_t> drawn, std::span<std::uint32_t> scratch,
                      Bitmap& bitmap);

// Takes the draws of `from`, in draw order, each the index of its burger
// among the free burgers of node `node` at `level`, out of that node's
// words; `to` is scratch of as many entries.
template <class Finds, class Select>
void take_in_node(Select select, unsigned level, std::size_t node,
                  std::span<std::uint32_t> from, std::span<std::uint32_t> to, Bitmap& bitmap) {
    if (level == 2) {
        take_in_words<Finds>(select, node, from, bitmap);
        return;
    }
    const std::size_t first_child = node * fan_out;
    // The counts of the node's words, fetched while it is cut, are the
    // first thing its children read.
    if (level == 3) {
        // The last node may have children past the words.
        const std::span<WordCount> counts = bitmap.word_free.subspan(first_child * node_words);
        fetch_ahead(counts.first(std::min(counts.size(), fan_out * node_words)));
    }
    // The children are the parts of the cut, each starting above the free
    // burgers of those before it.
    PartStarts part_start;
    part_start[0] = 0;
    for (std::size_t m = 0; m < fan_out; ++m) {
        part_start[m + 1] = part_start[m] + bitmap.node_free[level - 1][first_child + m];
    }
    std::uint32_t drawn_below[fan_out + 1];
    Finds::cut(from, to, part_start, bitmap.notes, drawn_below);
    take_in_children<Finds>(select, level, node, drawn_below, to, from, bitmap);
}

// Takes the draws of `drawn`, cut to the children of node `node` at
// `level`, drawn_below[m] of them before child m's, into each child;
// `scratch` holds as many entries.
template <class Finds, class Select>
void take_in_children(Select select, unsigned level, std::size_t node,
                      const std::uint32_t (&drawn_below)[fan_out + 1],
                      std::span<std::uint32_t> drawn, std::span<std::uint32_t> scratch,
                      Bitmap& bitmap) {
    const std::size_t first_child = node * fan_out;
    for (std::size_t m = 0; m < fan_out; ++m) {
        const std::size_t count = drawn_below[m + 1] - drawn_below[m];
        if (count == 0) continue;
        take_in_node<Finds>(select, level - 1, first_child + m,
                            drawn.subspan(drawn_below[m], count),
                            scratch.subspan(drawn_below[m], count), bitmap);
        bitmap.node_free[level - 1][first_child + m] -= static_cast<NodeCount>(count);
    }
}

// Draws the indices of a batch of `to.size()` draws, the first among
// `free_burgers`, for a root whose free burgers all lie in its first two
// children, `lower_free` of them in the first, and cuts them between the
// two as cut_draws() would, into `to`. They are drawn a chunk at a time
// into `chunk`, and each is moved at once while the chunk is in the
// cache: the lower child's draws from the start of `to` on, the upper's
// from the end back, then turned round into draw order. Each draw's child
// is picked by a mask, not a branch: it is a coin toss. Gives in
// drawn_below[m] the draws below child m. One pass over the batch, where
// drawing it whole and then cutting it would take two more: one to count
// the lower child's draws and one to move them.
void draw_in_two(std::span<std::uint32_t> to, std::span<std::uint32_t> chunk,
                 std::int32_t free_burgers, std::uint32_t lower_free, IndexLanes lanes,
                 std::uint32_t (&drawn_below)[fan_out + 1]) {
    std::size_t lowers = 0;
    std::size_t uppers_from = to.size();
    for (std::size_t first = 0; first < to.size(); first += chunk.size()) {
        const std::span<std::uint32_t> run = chunk.first(std::min(chunk.size(), to.size() - first));
        draw_indices(run, free_burgers - static_cast<std::int32_t>(first), lanes);
        for (const std::uint32_t draw : run) {
            const std::uint32_t is_upper = draw >= lower_free;
            const std::size_t upper_mask = 0 - std::size_t{is_upper};
            to[lowers ^ ((lowers ^ (uppers_from - 1)) & upper_mask)] =
                draw - (lower_free & (0 - is_upper));
            lower_free -= 1 - is_upper;
            lowers += 1 - is_upper;
            uppers_from -= is_upper;
        }
    }
    std::reverse(to.begin() + static_cast<std::ptrdiff_t>(lowers), to.end());
    drawn_below[0] = 0;
    drawn_below[1] = static_cast<std::uint32_t>(lowers);
    std::fill(drawn_below + 2, drawn_below + fan_out + 1, static_cast<std::uint32_t>(to.size()));
}

// The set bits of every byte, lowest first, as the positions of eight
// burgers, and how many: the entries past the count are never handed over.
using Positions = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t position_lanes = sizeof(Positions) / sizeof(std::int32_t);
struct ByteBits {
    std::int32_t position[256][8];
    std::uint8_t count[256];
};
constexpr ByteBits byte_bits = [] {
    ByteBits table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((byte >> bit & 1) == 0) continue;
            table.position[byte][table.count[byte]++] = static_cast<std::int32_t>(bit);
        }
    }
    return table;
}();

// Writes the burgers of the set bits of `bits`, the word whose lowest bit
// is burger `first`, at `out`, ascending; gives how many. Each byte writes
// the burgers of all eight of its bits from the table, and moves on by as
// many as are set: no branch waits on how many bits a word has, a coin
// toss at every word. Writes up to 64 entries.
unsigned write_by_bytes(Word bits, std::int32_t first, std::int32_t* out) {
    const Positions word_first = Positions{} + first;
    unsigned written = 0;
    for (std::size_t at = 0; at < word_bits; at += 8) {
        const auto byte = static_cast<unsigned>(bits >> at & 0xFF);
        for (std::size_t lane = 0; lane < 8; lane += position_lanes) {
            Positions burgers;
            std::memcpy(&burgers, byte_bits.position[byte] + lane, sizeof burgers);
            burgers += word_first + static_cast<std::int32_t>(at);
            std::memcpy(out + written + lane, &burgers, sizeof burgers);
        }
        written += byte_bits.count[byte];
    }
    return written;
}

// As write_by_bytes(), for a word with few bits set: its lowest few are
// written whether it has them or not, each found by counting the zeros
// below it, and only the rest in a loop, whose end a branch then waits on.
// Writes up to 64 entries.
constexpr unsigned bits_written_whole = tuning::lowest_bits_written_whole;
unsigned write_lowest_bits(Word bits, std::int32_t first, std::int32_t* out) {
    const unsigned count = count_bits(bits);
    // Where the word has run out of bits, the zeros are counted up to the
    // top bit, set for it, and the entry, never handed over, may lie past
    // the largest burger: added in unsigned, which wraps.
    constexpr Word top = Word{1} << (word_bits - 1);
    const auto word_first = static_cast<std::uint32_t>(first);
    for (unsigned k = 0; k < bits_written_whole; ++k) {
        out[k] = static_cast<std::int32_t>(word_first + std::countr_zero(bits | top));
        bits &= bits - 1;
    }
    for (unsigned k = bits_written_whole; k < count; ++k) {
        out[k] = static_cast<std::int32_t>(word_first + std::countr_zero(bits));
        bits &= bits - 1;
    }
    return count;
}

// Hands the drawn burgers to `take`, ascending, a block at a time, each
// word's written by `write_word`.
template <class WriteWord>
void hand_over(std::span<const Word> words, WriteWord write_word, TakeBurgers take,
               void* taker) {
    constexpr std::size_t block_size = 4096;
    std::int32_t block[block_size];
    std::size_t used = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
        // Room for every entry a word writes.
        if (used > block_size - word_bits) {
            take({block, used}, taker);
            used = 0;
        }
        used += write_word(words[w], static_cast<std::int32_t>(w * word_bits + 1), block + used);
    }
    take({block, used}, taker);
}

}  // namespace

std::uint64_t bitmap_room_bytes(std::int32_t pick_count, std::int32_t burger_total) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    return std::uint64_t{sizes.entries[0]} * (sizeof(Word) + sizeof(WordCount)) +
           std::uint64_t{sizes.node_entries} * sizeof(NodeCount) +
           draw_room_bytes(sizes.batch);
}

bool draw_on_bitmap(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker) {
    const auto total = static_cast<std::size_t>(burger_total);
    const Sizes sizes = sizes_for(pick_count, burger_total);
    const std::size_t word_count = sizes.entries[0];
    const Room<Word> bits = obtain_zeroed_room<Word>(word_count);
    const Room<WordCount> word_counts = obtain_room<WordCount>(word_count);
    const Room<NodeCount> node_counts = obtain_room<NodeCount>(sizes.node_entries);
    const DrawRoom room = obtain_draw_room(sizes.batch);
    if (!bits || !word_counts || (sizes.node_entries != 0 && !node_counts) || !room) {
        return false;
    }
    Bitmap bitmap{{bits.get(), word_count}, {word_counts.get(), word_count}, {}, {}};
    // Nothing is drawn yet: each word and node has as many free burgers as
    // it holds real ones, and those come first. The bits past the last
    // burger are never reached. Counted in 64 bits: the nodes that pad the
    // levels near the root start past 2^32.
    const auto real_burgers = [total](std::uint64_t first, std::uint64_t width) {
        return std::min(width, std::uint64_t{total} - std::min(std::uint64_t{total}, first));
    };
    const std::size_t whole_words = total / word_bits;
    std::fill_n(bitmap.word_free.begin(), whole_words, WordCount{word_bits});
    for (std::size_t w = whole_words; w < word_count; ++w) {
        bitmap.word_free[w] = static_cast<WordCount>(real_burgers(w * word_bits, word_bits));
    }
    NodeCount* next_level = node_counts.get();
    std::uint64_t node_width = word_bits * node_words;  // the burgers of a node at level 2
    for (unsigned level = 2; level < sizes.root; ++level, node_width *= fan_out) {
        bitmap.node_free[level] = {next_level, sizes.entries[level]};
        next_level += sizes.entries[level];
        for (std::size_t node = 0; node < sizes.entries[level]; ++node) {
            bitmap.node_free[level][node] =
                static_cast<NodeCount>(real_burgers(node * node_width, node_width));
        }
    }
    const std::span<std::uint32_t> draws = room.draws_of(sizes.batch);
    const std::span<std::uint32_t> spare = room.moved_of(sizes.batch);
    bitmap.notes = room.notes_of(sizes.batch);
    // At some totals, 10^7 among them, the root has two children; no draw
    // lands in a child with no free burgers.
    const std::span<const NodeCount> root_children = bitmap.node_free[sizes.root - 1];
    const bool root_of_two =
        sizes.root > 2 && std::all_of(root_children.begin() + 2, root_children.end(),
                                      [](NodeCount free) { return free == 0; });
    const DrawPath path = path_for(static_cast<std::size_t>(pick_count));
    with_path(path, [&](auto finds, auto select) {
        using Finds = decltype(finds);
        for (std::int32_t drawn = 0; drawn < pick_count;) {
            const auto size = static_cast<std::size_t>(std::min<std::int32_t>(
                static_cast<std::int32_t>(sizes.batch), pick_count - drawn));
            if (root_of_two) {
                std::uint32_t drawn_below[fan_out + 1];
                draw_in_two(spare.first(size),
                            draws.first(std::min(size, tuning::two_children_chunk)),
                            burger_total - drawn, root_children[0], index_lanes(path),
                            drawn_below);
                take_in_children<Finds>(select, sizes.root, 0, drawn_below, spare.first(size),
                                        draws.first(size), bitmap);
            } else {
                draw_indices(draws.first(size), burger_total - drawn, index_lanes(path));
                take_in_node<Finds>(select, sizes.root, 0, draws.first(size), spare.first(size),
                                    bitmap);
            }
            drawn += static_cast<std::int32_t>(size);
        }
    });
    const std::span<const Word> bits_of_burgers =
        bitmap.words.first((total + word_bits - 1) / word_bits);
    // Few bits set: a few bits a word on average.
    if (std::uint64_t{static_cast<std::uint32_t>(pick_count)} * tuning::sparse_bits_share <=
        total) {
        hand_over(bits_of_burgers, write_lowest_bits, take, taker);
    } else {
        hand_over(bits_of_burgers, write_by_bytes, take, taker);
    }
    return true;
}
