// SPDX-License-Identifier: MIT
#include "draw/placing.h"

#include <algorithm>
#include <bit>

// How draws are placed. Each draw's index says which of the burgers still
// free it takes, k-th smallest; the indices are all known before any
// burger is found. The range of burgers is cut into sixteen parts: the
// draws are taken in draw order, each into the part holding its k-th free
// burger, with its index counted among that part's free burgers, and then
// moved to their parts, still in draw order within each (draw/cut.h). Each
// part is then the same problem again, until it is settled:
// - a run of few draws, by insertion;
// - a range a leaf wide, a few words of bits, each draw taking its bit;
// - a range of sixteen leaves, each draw finding its part and going
//   straight to its leaf, without the move;
// - a range of sixteen parts of sixteen pieces, each draw finding its
//   part and its piece, without the moves of two cuts.
// The parts are gathered in ascending order, so when every part is
// settled the draws stand in ascending order of burger. doc/design.md
// says why these steps and not others.

namespace {

using Entry = std::uint32_t;
constexpr std::size_t parts = cut_parts;
using tuning::leaf_width;
using tuning::leaf_words;

// Settles the draws of a range whose burgers were all free before them,
// each lifted past the earlier ones: a settled burger at offset s with m
// settled below it has s - m free burgers below it, so a draw's offset is
// its index plus the count of those at or below the index. Leaves `run`
// ascending, each index now the burger's offset in the range. Counts and
// moves over the whole of what is settled, without branches: where the
// draw stands is a coin toss, and a search or a move that stops there
// mispredicts at about every draw.
void settle_by_insertion(std::span<Entry> run) {
    for (std::size_t i = 1; i < run.size(); ++i) {
        const Entry draw = run[i];
        std::size_t lifted = 0;
        for (std::size_t m = 0; m < i; ++m) lifted += run[m] - static_cast<Entry>(m) <= draw;
        for (std::size_t m = i; m > 0; --m) run[m] = m > lifted ? run[m - 1] : run[m];
        run[lifted] = draw + static_cast<Entry>(lifted);
    }
}

// The burgers of a range at most a leaf wide, as a few words of bits:
// each draw takes its free bit out of the word holding it, and the bits
// taken, lowest first, are the burgers.
struct Leaf {
    std::uint64_t every[leaf_words];
    std::uint64_t free_bits[leaf_words];
    // The free burgers below each word: for a word past the range, at least
    // all those of the range, more than any index.
    Entry below[leaf_words];
};

Leaf leaf_of(Entry width) {
    Leaf leaf;
    for (std::size_t w = 0; w < leaf_words; ++w) {
        const Entry start = static_cast<Entry>(64 * w);
        const Entry in_word = start >= width ? 0 : std::min<Entry>(64, width - start);
        leaf.every[w] = in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1;
        leaf.free_bits[w] = leaf.every[w];
        leaf.below[w] = start;
    }
    return leaf;
}

// Takes the burger of a draw whose index counts the leaf's free burgers:
// its word found side by side, its bit by `select`.
template <class Select>
[[gnu::always_inline]] inline void take_burger(Leaf& leaf, Entry draw, Select select) {
    std::size_t w = 0;
    for (std::size_t v = 1; v < leaf_words; ++v) w += draw >= leaf.below[v];
    leaf.free_bits[w] &= ~(std::uint64_t{1} << select(leaf.free_bits[w], draw - leaf.below[w]));
    for (std::size_t v = 1; v < leaf_words; ++v) leaf.below[v] -= v > w;
}

// Writes the burgers taken, ascending, from `first_burger` on; gives the
// end of what it wrote.
Entry* write_taken(const Leaf& leaf, Entry first_burger, Entry* out) {
    for (std::size_t w = 0; w < leaf_words; ++w) {
        for (std::uint64_t taken = leaf.every[w] & ~leaf.free_bits[w]; taken != 0;
             taken &= taken - 1) {
            *out++ = first_burger + static_cast<Entry>(64 * w + std::countr_zero(taken));
        }
    }
    return out;
}

// Settles the draws of a range at most a leaf wide in its words. Reads
// every draw of `run` before it writes `out`, which may be `run`.
template <class Select>
void settle_in_leaf(Select select, std::span<const Entry> run, Entry width,
                    Entry first_burger, Entry* out) {
    Leaf leaf = leaf_of(width);
    for (const Entry draw : run) take_burger(leaf, draw, select);
    write_taken(leaf, first_burger, out);
}

// Where each of sixteen parts as even as can be starts in a range `width`
// burgers wide, and where the last ends.
void even_starts(Entry width, PartStarts& part_start) {
    for (std::size_t m = 0; m <= parts; ++m) {
        part_start[m] = static_cast<Entry>(std::uint64_t{width} * m / parts);
    }
}

// Settles the draws of a range at most sixteen leaves wide, all free
// before them, in its sixteen leaves: each draw finds its part, as a cut
// does, and goes straight to its leaf, without being moved to its part
// first. Reads every draw of `run` before it writes `out`, which may be
// `run`; `notes` are scratch.
template <class Finds, class Select>
void settle_in_parts(Select select, std::span<Entry> run, Entry width, Entry first_burger,
                     Entry* out, CutNotes notes) {
    PartStarts part_start;
    even_starts(width, part_start);
    const std::span<std::uint16_t> part_of = notes.places.first(run.size());
    Finds::find_parts(run, part_start, part_of);
    Leaf leaves[parts];
    for (std::size_t m = 0; m < parts; ++m) leaves[m] = leaf_of(part_start[m + 1] - part_start[m]);
    for (std::size_t i = 0; i < run.size(); ++i) take_burger(leaves[part_of[i]], run[i], select);
    for (std::size_t m = 0; m < parts; ++m) {
        out = write_taken(leaves[m], first_burger + part_start[m], out);
    }
}

// Settles the draws of a range at most tuning::pieced_width wide, all free
// before them, in the leaves of sixteen pieces of each of its sixteen
// parts: each draw finds its part, as a cut does, then its piece, and goes
// straight to its leaf. Reads every draw of `run` before it writes `out`,
// which may be `run`; `notes` are scratch.
template <class Finds, class Select>
void settle_in_pieces(Select select, std::span<Entry> run, Entry width, Entry first_burger,
                      Entry* out, CutNotes notes) {
    constexpr std::size_t pieces = parts * parts;
    PartStarts part_start;
    even_starts(width, part_start);
    PartStarts piece_start[parts];
    std::uint8_t piece_free[pieces];
    Leaf leaves[pieces];
    for (std::size_t m = 0; m < parts; ++m) {
        even_starts(part_start[m + 1] - part_start[m], piece_start[m]);
        for (std::size_t p = 0; p < parts; ++p) {
            const Entry piece_width = piece_start[m][p + 1] - piece_start[m][p];
            piece_free[m * parts + p] = static_cast<std::uint8_t>(piece_width);
            leaves[m * parts + p] = leaf_of(piece_width);
        }
    }
    const std::span<std::uint16_t> piece_of = notes.places.first(run.size());
    Finds::find_pieces(run, piece_free, piece_of);
    for (std::size_t i = 0; i < run.size(); ++i) take_burger(leaves[piece_of[i]], run[i], select);
    for (std::size_t m = 0; m < parts; ++m) {
        for (std::size_t p = 0; p < parts; ++p) {
            const Entry first = first_burger + part_start[m] + piece_start[m][p];
            out = write_taken(leaves[m * parts + p], first, out);
        }
    }
}

// Places the draws of `from`, in draw order, all of which landed among the
// `width` burgers after `before`, and leaves their burgers, ascending, in
// `from` when `back_in_from`, else in `to`, of the same size; the other is
// scratch, and so are the notes.
template <class Finds, class Select>
void place(Select select, std::span<Entry> from, std::span<Entry> to, bool back_in_from,
           Entry before, Entry width, CutNotes notes) {
    if (from.empty()) return;
    Entry* const out = back_in_from ? from.data() : to.data();
    if (from.size() <= tuning::few_draws) {
        settle_by_insertion(from);
        for (std::size_t i = 0; i < from.size(); ++i) out[i] = from[i] + before + 1;
        return;
    }
    if (width <= leaf_width) {
        settle_in_leaf(select, from, width, before + 1, out);
        return;
    }
    if (width <= tuning::parted_width && from.size() >= tuning::parted_leaf_draws) {
        settle_in_parts<Finds>(select, from, width, before + 1, out, notes);
        return;
    }
    if (width <= tuning::pieced_width && from.size() >= tuning::pieced_leaf_draws) {
        settle_in_pieces<Finds>(select, from, width, before + 1, out, notes);
        return;
    }
    PartStarts part_start;
    even_starts(width, part_start);
    Entry drawn_below[parts + 1];
    Finds::cut(from, to, part_start, notes, drawn_below);
    // Each part's draws are now in `to`, and `from` is its scratch.
    for (std::size_t m = 0; m < parts; ++m) {
        const std::size_t first = drawn_below[m];
        const std::size_t count = drawn_below[m + 1] - first;
        place<Finds>(select, to.subspan(first, count), from.subspan(first, count),
                     !back_in_from, before + part_start[m], part_start[m + 1] - part_start[m],
                     notes);
    }
}

}  // namespace

void place_draws(const DrawRoom& room, std::size_t draws, std::uint32_t free_burgers) {
    with_path(path_for(draws), [&](auto finds, auto select) {
        place<decltype(finds)>(select, room.draws_of(draws), room.moved_of(draws), true, 0,
                               free_burgers, room.notes_of(draws));
    });
}
