// SPDX-License-Identifier: MIT
#include "draw/cut.h"

#include <algorithm>

#include "draw/lanes.h"

// How a find works. Its bounds, sixteen of them (thirty-two for a node's
// groups of words), each counted in the free burgers below it, stand in
// vector registers; each draw, in draw order, lands after the last bound at
// or below its index, and every bound above loses one free burger. The
// bounds then stand as they will for the next draw. Each draw waits on the
// last one's bounds, so a find costs the latency of a compare and an add
// a draw. The bounds after each draw are stored to memory whole, and the
// one a draw needs is read back from there: cheaper than picking a lane
// out of a vector.

namespace {

using Entry = std::uint32_t;
constexpr std::size_t parts = cut_parts;
constexpr unsigned part_bits = 4;
static_assert(parts == std::size_t{1} << part_bits);

constexpr std::size_t lanes32 = sizeof(Lanes32) / sizeof(std::int32_t);
constexpr std::size_t vectors32 = parts / lanes32;
// The pieces of a group fit 16-bit lanes, half the vectors to compare and
// keep for each draw.
constexpr std::size_t lanes16 = sizeof(Lanes16) / sizeof(std::int16_t);
constexpr std::size_t vectors16 = parts / lanes16;

constexpr unsigned place_bits = 12;
constexpr std::size_t stretch_draws = std::size_t{1} << place_bits;
static_assert(place_bits + part_bits <= 16, "a draw's part and place fit its 16-bit note");

std::size_t stretches(std::size_t draws) { return (draws + stretch_draws - 1) / stretch_draws; }

// Finds the group of each draw, in draw order, among `groups` groups
// whose starts, counted in free burgers, `counts` holds: leaves in its
// entry its index among the group's free burgers, and its group in
// `group_of`.
template <class Lane, std::size_t groups, class Counts>
[[gnu::always_inline]] inline void find_groups_by(Counts& counts, std::span<Entry> draws,
                                                  std::uint16_t* group_of) {
    alignas(64) Lane now[groups];
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Entry draw = draws[i];
        const Entry group = counts.land(draw);
        counts.store(now);
        // The group's own start lost nothing: it is at or below the draw.
        draws[i] = draw - static_cast<Entry>(now[group]);
        group_of[i] = static_cast<std::uint16_t>(group);
    }
}

// Finds the part of each draw of `run` for a cut: leaves in its entry its
// index among the part's free burgers, and its part and its place in
// `notes`. `counts` holds where each part ends, from part_start[1] on, and
// the parts from `end_part` on have no free burgers. Gives in
// `drawn_below` the draws that landed below each part, and below the end.
template <std::size_t end_part, class Counts>
[[gnu::always_inline]] inline void find_parts_by(Counts& counts, std::span<Entry> run,
                                                 const PartStarts& part_start, CutNotes notes,
                                                 Entry (&drawn_below)[parts + 1]) {
    // The bounds are the parts' ends, now[m + 1] for part m, so that the
    // range's end is one of the lanes and the first part's start, now[0],
    // never changes: nothing is written back at every draw but the lanes.
    // Stored whole, at a boundary of 64 bytes.
    alignas(64) Entry bounds[2 * parts];
    Entry* const now = bounds + parts - 1;
    now[0] = 0;
    for (std::size_t stretch = 0; stretch < stretches(run.size()); ++stretch) {
        Entry* const drawn_before = notes.drawn_before.data() + stretch * parts;
        // A draw's place among its part's draws of the stretch is the part's
        // width less its free burgers, less one, and less the part's draws
        // before the stretch.
        Entry place_base[parts];
        counts.store(now + 1);
        for (std::size_t m = 0; m < end_part; ++m) {
            const Entry width = part_start[m + 1] - part_start[m];
            drawn_before[m] = width - (now[m + 1] - now[m]);
            place_base[m] = width - 1 - drawn_before[m];
        }
        for (std::size_t m = end_part; m < parts; ++m) drawn_before[m] = 0;
        const std::size_t first = stretch * stretch_draws;
        const std::size_t end = std::min(run.size(), first + stretch_draws);
        for (std::size_t i = first; i < end; ++i) {
            const Entry draw = run[i];
            // The lane of the last end at or below the draw is that of the
            // part before the one it lands in; none, at the first part.
            const Entry part = counts.land(draw) + 1;
            counts.store(now + 1);
            const Entry place = place_base[part] - (now[part + 1] - now[part]);
            notes.places[i] = static_cast<std::uint16_t>(part << place_bits | place);
            run[i] = draw - now[part];
        }
    }
    for (std::size_t m = 0; m <= parts; ++m) {
        drawn_below[m] = part_start[m] - now[std::min(m, end_part)];
    }
}

// A find for parts with free burgers in only the first `filled` vectors
// of them. The counts stay in registers only while each vector is set
// whole: set lane by lane, they live in memory, and each draw waits on
// the last one's store.
template <std::size_t filled>
void find_parts_plain(std::span<Entry> run, const PartStarts& part_start, CutNotes notes,
                      Entry (&drawn_below)[parts + 1]) {
    PlainCounts<std::int32_t, Lanes32, vectors32, filled> counts(part_start + 1);
    find_parts_by<filled * lanes32>(counts, run, part_start, notes, drawn_below);
}

// The plain find compares only the vectors of parts up to the last with
// free burgers: the bitmap's root, and the last node of each of its
// levels, often have fewer than sixteen children.
void find_parts_for_cut(PlainFinds, std::span<Entry> run, const PartStarts& part_start,
                        CutNotes notes, Entry (&drawn_below)[parts + 1]) {
    std::size_t filled = 1;
    while (filled < vectors32 && part_start[filled * lanes32] != part_start[parts]) ++filled;
    using Find = void (*)(std::span<Entry>, const PartStarts&, CutNotes, Entry (&)[parts + 1]);
    static_assert(vectors32 == 4);
    constexpr Find finds[vectors32] = {find_parts_plain<1>, find_parts_plain<2>,
                                       find_parts_plain<3>, find_parts_plain<4>};
    finds[filled - 1](run, part_start, notes, drawn_below);
}

template <class Lane, class Vector, std::size_t groups>
void find_groups(PlainFinds, std::span<Entry> draws, const Lane (&start)[groups],
                 std::uint16_t* group_of) {
    PlainCounts<Lane, Vector, groups * sizeof(Lane) / sizeof(Vector)> counts(start);
    find_groups_by<Lane, groups>(counts, draws, group_of);
}

// The second step of finding each draw's piece: its piece among the
// sixteen of the group that `piece_of` holds for it, from the group's
// pieces as they stand when it was drawn, which `piece_below` holds a
// group to two vectors. `land_in_group` finds it, as a find's counts land
// a draw, in the group's counts in memory, since they are picked by group.
template <auto land_in_group>
[[gnu::always_inline]] inline void find_in_groups_by(std::span<Entry> draws,
                                                     Lanes16 (*piece_below)[vectors16],
                                                     std::uint16_t* piece_of) {
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Entry group = piece_of[i];
        Lanes16(&below)[vectors16] = piece_below[group];
        const Entry piece = land_in_group(below, draws[i]);
        const std::int16_t piece_start = below[piece / lanes16][piece % lanes16];
        draws[i] -= static_cast<Entry>(piece_start);
        piece_of[i] = static_cast<std::uint16_t>(group * parts + piece);
    }
}

void find_in_groups(PlainFinds, std::span<Entry> draws, Lanes16 (*piece_below)[vectors16],
                    std::uint16_t* piece_of) {
    find_in_groups_by<land_among<std::int16_t, vectors16, Lanes16, vectors16>>(
        draws, piece_below, piece_of);
}

#if defined(__x86_64__)
// Each AVX2 or AVX-512 find runs the body of its plain one with Avx2Counts
// or WideCounts for PlainCounts: that body is inlined into the function
// marked AVX2_LANES or WIDE_LANES, where those instructions may be used,
// and nowhere else. All sixteen parts are compared, however many have
// free burgers: those past the last that has any end at the range's end,
// above every draw, and so never take one.
AVX2_LANES void find_parts_for_cut(Avx2Finds, std::span<Entry> run, const PartStarts& part_start,
                                   CutNotes notes, Entry (&drawn_below)[parts + 1]) {
    auto counts = Avx2Counts<std::int32_t>::at(part_start + 1);
    find_parts_by<parts>(counts, run, part_start, notes, drawn_below);
}

template <class Lane, class Vector, std::size_t groups>
AVX2_LANES void find_groups(Avx2Finds, std::span<Entry> draws, const Lane (&start)[groups],
                            std::uint16_t* group_of) {
    static_assert(sizeof start == 2 * sizeof(__m256i));
    auto counts = Avx2Counts<Lane>::at(start);
    find_groups_by<Lane, groups>(counts, draws, group_of);
}

// A group's sixteen pieces in one 256-bit register, picked by group from
// memory.
AVX2_LANES inline Entry land_in_group_avx2(Lanes16 (&below)[vectors16], Entry draw) {
    static_assert(sizeof below == sizeof(__m256i));
    auto* const group = reinterpret_cast<__m256i*>(below);
    const __m256i counts = _mm256_load_si256(group);
    const __m256i past =
        _mm256_cmpgt_epi16(counts, _mm256_set1_epi16(static_cast<std::int16_t>(draw)));
    _mm256_store_si256(group, _mm256_add_epi16(counts, past));
    // Two bits of the byte mask a piece.
    return parts - 1 -
           static_cast<Entry>(__builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(past)))) /
               2;
}

AVX2_LANES void find_in_groups(Avx2Finds, std::span<Entry> draws,
                               Lanes16 (*piece_below)[vectors16], std::uint16_t* piece_of) {
    find_in_groups_by<land_in_group_avx2>(draws, piece_below, piece_of);
}

WIDE_LANES void find_parts_for_cut(Avx512Finds, std::span<Entry> run,
                                   const PartStarts& part_start, CutNotes notes,
                                   Entry (&drawn_below)[parts + 1]) {
    WideCounts<std::int32_t> counts{_mm512_loadu_si512(part_start + 1)};
    find_parts_by<parts>(counts, run, part_start, notes, drawn_below);
}

template <class Lane, class Vector, std::size_t groups>
WIDE_LANES void find_groups(Avx512Finds, std::span<Entry> draws, const Lane (&start)[groups],
                            std::uint16_t* group_of) {
    static_assert(sizeof start == sizeof(__m512i));
    WideCounts<Lane> counts{_mm512_loadu_si512(start)};
    find_groups_by<Lane, groups>(counts, draws, group_of);
}

// A group's sixteen pieces in one 256-bit register. They are picked by
// group and stay in memory, so the masked subtraction costs no copy here.
WIDE_LANES inline Entry land_in_group_wide(Lanes16 (&below)[vectors16], Entry draw) {
    static_assert(sizeof below == sizeof(__m256i));
    auto* const group = reinterpret_cast<__m256i*>(below);
    const __m256i counts = _mm256_load_si256(group);
    const __mmask16 past =
        _mm256_cmpgt_epi16_mask(counts, _mm256_set1_epi16(static_cast<std::int16_t>(draw)));
    _mm256_store_si256(group, _mm256_mask_sub_epi16(counts, past, counts, _mm256_set1_epi16(1)));
    return parts - 1 - static_cast<Entry>(__builtin_popcount(past));
}

WIDE_LANES void find_in_groups(Avx512Finds, std::span<Entry> draws,
                               Lanes16 (*piece_below)[vectors16], std::uint16_t* piece_of) {
    find_in_groups_by<land_in_group_wide>(draws, piece_below, piece_of);
}
#endif

// Moves the draws of `from` to their parts in `to`, as the notes say, each
// part's draws in draw order.
void move_to_parts(std::span<const Entry> from, std::span<Entry> to, CutNotes notes,
                   const Entry (&drawn_below)[parts + 1]) {
    for (std::size_t stretch = 0; stretch < stretches(from.size()); ++stretch) {
        Entry start[parts];
        for (std::size_t m = 0; m < parts; ++m) {
            start[m] = drawn_below[m] + notes.drawn_before[stretch * parts + m];
        }
        const std::size_t first = stretch * stretch_draws;
        const std::size_t end = std::min(from.size(), first + stretch_draws);
        for (std::size_t i = first; i < end; ++i) {
            const std::uint16_t note = notes.places[i];
            to[start[note >> place_bits] + (note & (stretch_draws - 1))] = from[i];
        }
    }
}

// Finds each draw's piece among the sixteen pieces of each of `groups`
// groups, whose free burgers `piece_free` gives, group by group: first its
// group, in vectors of `Lane`s, then its piece among its group's. Each
// piece holds at most 255 free burgers; each group's start, and each
// index, must fit a `Lane`.
template <class Lane, class Vector, std::size_t groups, class Path>
void find_pieces_of(Path path, std::span<Entry> draws, const std::uint8_t* piece_free,
                    std::uint16_t* piece_of) {
    // The free burgers below each piece of each group, and the groups' own;
    // a group's pieces aligned as one 256-bit vector, for the AVX-512 find.
    alignas(32) Lanes16 piece_below[groups][vectors16];
    alignas(64) Lane group_start[groups];
    Entry below_group = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        Entry below = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            piece_below[g][p / lanes16][p % lanes16] = static_cast<std::int16_t>(below);
            below += piece_free[g * parts + p];
        }
        group_start[g] = static_cast<Lane>(below_group);
        below_group += below;
    }
    find_groups<Lane, Vector, groups>(path, draws, group_start, piece_of);
    find_in_groups(path, draws, piece_below, piece_of);
}

// A node's words in groups of sixteen: its free burgers, at most
// tuning::node_words * 64, leave each index, and each group's start,
// within 16-bit lanes.
constexpr std::size_t word_groups = tuning::node_words / parts;
static_assert(word_groups * parts == tuning::node_words &&
              tuning::node_words * 64 <= INT16_MAX + 1);

}  // namespace

CutNotes DrawRoom::notes_of(std::size_t count) const {
    return {{places.get(), count}, {drawn_before.get(), stretches(count) * parts}};
}

DrawRoom obtain_draw_room(std::size_t size) {
    DrawRoom room;
    room.size = size;
    room.draws = obtain_room<std::uint32_t>(size);
    room.moved = obtain_room<std::uint32_t>(size);
    room.places = obtain_room<std::uint16_t>(size);
    room.drawn_before = obtain_room<std::uint32_t>(stretches(size) * parts);
    return room;
}

std::uint64_t draw_room_bytes(std::size_t size) {
    return std::uint64_t{size} * (2 * sizeof(std::uint32_t) + sizeof(std::uint16_t)) +
           std::uint64_t{stretches(size) * parts} * sizeof(std::uint32_t);
}

template <FindLanes lanes>
void Finds<lanes>::cut(std::span<Entry> from, std::span<Entry> to, const PartStarts& part_start,
                       CutNotes notes, Entry (&drawn_below)[parts + 1]) {
    find_parts_for_cut(Finds{}, from, part_start, notes, drawn_below);
    move_to_parts(from, to.first(from.size()), notes, drawn_below);
}

template <FindLanes lanes>
void Finds<lanes>::find_parts(std::span<Entry> draws, const PartStarts& part_start,
                              std::span<std::uint16_t> part_of) {
    std::int32_t start[parts];
    for (std::size_t m = 0; m < parts; ++m) start[m] = static_cast<std::int32_t>(part_start[m]);
    find_groups<std::int32_t, Lanes32, parts>(Finds{}, draws, start, part_of.data());
}

template <FindLanes lanes>
void Finds<lanes>::find_pieces(std::span<Entry> draws,
                               std::span<const std::uint8_t, parts * parts> piece_free,
                               std::span<std::uint16_t> piece_of) {
    find_pieces_of<std::int32_t, Lanes32, parts>(Finds{}, draws, piece_free.data(),
                                                 piece_of.data());
}

template <FindLanes lanes>
void Finds<lanes>::find_words(std::span<Entry> draws,
                              std::span<const std::uint8_t, tuning::node_words> word_free,
                              std::span<std::uint16_t> word_of) {
    find_pieces_of<std::int16_t, Lanes16, word_groups>(Finds{}, draws, word_free.data(),
                                                       word_of.data());
}

template struct Finds<FindLanes::plain>;
#if defined(__x86_64__)
template struct Finds<FindLanes::avx2>;
template struct Finds<FindLanes::avx512>;
#endif
