// SPDX-License-Identifier: MIT
// The finds that the draw's engine is made of, on each path of
// draw/processor.h. Each takes a run of draws in draw order, each the index
// of its burger among the free burgers of a range when it was drawn, and
// finds where each lands among sixteen parts of the range, or among
// sixteen groups of sixteen pieces, or among the 512 words of a node of the
// bitmap. It leaves each index counted among the free burgers of where it
// landed. The cut also moves each draw to its part. with_path() turns a path
// into the finds and the select the engine is built over, so that each entry
// of the engine chooses its path in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "draw/processor.h"
#include "draw/room.h"
#include "draw/tuning.h"
#include "draw/word_select.h"

inline constexpr std::size_t cut_parts = 16;

// The scratch of a cut: each draw's part, in 4 bits, and its place among
// its part's draws of its stretch of 4096 draws, in 12. The draws of each
// part before each stretch are in `drawn_before`. A cut then moves each
// draw to its part by its place, with no count per part kept in memory
// and written back at every draw. The finds that move nothing note each
// draw's group, piece or word in `places`.
struct CutNotes {
    std::span<std::uint16_t> places;        // one a draw
    std::span<std::uint32_t> drawn_before;  // cut_parts a stretch
};

// Room for runs of up to `size` draws at once: their indices, the entries
// each cut moves them into, and the cut's notes. A member is null where
// its memory could not be had.
struct DrawRoom {
    std::size_t size = 0;
    Room<std::uint32_t> draws;
    Room<std::uint32_t> moved;
    Room<std::uint16_t> places;
    Room<std::uint32_t> drawn_before;

    explicit operator bool() const { return draws && moved && places && drawn_before; }
    std::span<std::uint32_t> draws_of(std::size_t count) const { return {draws.get(), count}; }
    std::span<std::uint32_t> moved_of(std::size_t count) const { return {moved.get(), count}; }
    CutNotes notes_of(std::size_t count) const;
};

DrawRoom obtain_draw_room(std::size_t size);
// The bytes obtain_draw_room(size) asks for.
std::uint64_t draw_room_bytes(std::size_t size);

// The free burgers below each of the sixteen parts of a range, and below
// its end: part_start[m] for part m, part_start[cut_parts] for the end.
using PartStarts = std::uint32_t[cut_parts + 1];

// The finds of one way of finding where draws land: in the compiler's
// portable vectors on every processor, or, on x86-64, in AVX2 or AVX-512
// on processors that have them. All give the same.
template <FindLanes lanes>
struct Finds {
    // Moves the draws of `from` to their parts, in `to`, which holds as
    // many: the parts ascending, draw order kept within each. Gives in
    // drawn_below[m] the draws that landed below part m, and in
    // drawn_below[cut_parts] all of them. `from` and `notes` are left as
    // scratch.
    static void cut(std::span<std::uint32_t> from, std::span<std::uint32_t> to,
                    const PartStarts& part_start, CutNotes notes,
                    std::uint32_t (&drawn_below)[cut_parts + 1]);

    // Finds each draw's part and leaves it in place: part_of[i] is draw
    // i's.
    static void find_parts(std::span<std::uint32_t> draws, const PartStarts& part_start,
                           std::span<std::uint16_t> part_of);

    // Finds each draw's piece among the sixteen pieces of each of sixteen
    // parts, from the free burgers of each piece, part by part, each at
    // most tuning::widest_piece: piece_of[i] is draw i's, 16 * part + piece.
    static void find_pieces(std::span<std::uint32_t> draws,
                            std::span<const std::uint8_t, cut_parts * cut_parts> piece_free,
                            std::span<std::uint16_t> piece_of);

    // Finds each draw's word among a node's, from the free burgers of each
    // word, at most 64: word_of[i] is draw i's.
    static void find_words(std::span<std::uint32_t> draws,
                           std::span<const std::uint8_t, tuning::node_words> word_free,
                           std::span<std::uint16_t> word_of);
};

using PlainFinds = Finds<FindLanes::plain>;
extern template struct Finds<FindLanes::plain>;
#if defined(__x86_64__)
using Avx2Finds = Finds<FindLanes::avx2>;
extern template struct Finds<FindLanes::avx2>;
using Avx512Finds = Finds<FindLanes::avx512>;
extern template struct Finds<FindLanes::avx512>;
#endif

// Calls `body(finds, select)` with the finds and the bit select of `path`.
template <class Body>
void with_path([[maybe_unused]] DrawPath path, Body&& body) {
    const auto with_select = [&](auto finds) {
#if defined(__x86_64__)
        if (path.select == BitSelect::deposit) {
            body(finds, DepositSelect{});
            return;
        }
#endif
        body(finds, CountedSelect{});
    };
#if defined(__x86_64__)
    if (path.finds == FindLanes::avx512) {
        with_select(Avx512Finds{});
        return;
    }
    if (path.finds == FindLanes::avx2) {
        with_select(Avx2Finds{});
        return;
    }
#endif
    with_select(PlainFinds{});
}
