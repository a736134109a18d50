// SPDX-License-Identifier: MIT
#include "draw/placing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "draw/word_select.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BURGER_DRAW_HAS_WIDE_LANES 1
#include <cpuid.h>
#include <immintrin.h>
#endif

// How draws are placed. Each draw's index says which of the burgers still
// free it takes, k-th smallest; the indices are all known before any burger
// is found. The range of burgers is cut into sixteen parts, and the draws
// are taken in draw order, each into the part holding its k-th free burger,
// with its index counted among that part's free burgers: a part's free
// burgers below it, for all sixteen parts, are compared with the index side
// by side, and each part above the one the draw lands in has one free burger
// fewer below it. Then the draws are moved to their parts, still in draw
// order within each, and each part is the same problem again, until a part
// is narrow enough to be a few words of bits, or sixteen parts of a few
// words each, into whose words the draws go without the last move, or
// sixteen parts of sixteen such pieces each, without the last two, or
// holds so few draws that insertion settles it. The parts are gathered in
// ascending order, so when every part is settled the draws stand in
// ascending order of burger.
//
// Measured on one core, placing 5*10^6 draws among 10^7 burgers (the
// indices drawn beforehand): 34 ns a draw, against 51 for cutting each
// range in halves, a level at a time, which takes four times the levels
// for little less work a level; a bitmap of the burgers with a Fenwick
// tree over 512-bit blocks, one search per draw, was slower than both.
// Settling ranges of up to four words, where one word took a cut more:
// 5*10^6 of 10^7 drawn in 148 ms against 181, and 5*10^7 of 10^8 in 1.77
// s against 1.95 (bench/draw_forms, the halving, the least of six runs).
// Settling ranges of sixteen such leaves, with 64 draws or more, where
// they took a cut more: 5*10^6 of 10^7 in 132 ms against 142 (least of
// ten), 5*10^7 of 10^8 in 1.96 s against 2.08, and 9.4*10^6 of 10^7 by the
// leftovers in 358 ms against 403 (least of four); with 32 draws or more,
// 1.6*10^5 of 10^7, whose ranges hold some 38, took 6.0 ms against 5.3.
// Settling ranges of up to 65280 burgers in the pieces of their parts,
// with 512 draws or more, where they took two cuts more: placing 5*10^6
// of 10^7 took 0.90 to 0.96 the time, 1.25*10^6 of 10^7 0.91 to 0.96, and
// 3*10^6 of 10^8, whose ranges hold some 730, 0.97 (each the median of 31
// to 151 runs, each paired with one of the cuts, in five sittings for the
// first two; the least of each took 0.89 to 0.91 the time of the cuts'
// least). With 1024 draws or more, 3*10^6 of 10^8 kept its cuts, and 512
// took 0.95 of that time; with 256, 1.4*10^6 of 10^8 took 1.03 the time
// of 512's, and with 128, 10^6 of 10^8 1.07 of 256's (placed in a scratch
// program, bench/draw_forms being too coarse for it).

namespace {

// A draw being placed: its index among the burgers of its range still free
// when it was drawn; once its range is settled, its burger.
using Entry = std::uint32_t;

constexpr unsigned part_bits = 4;
constexpr std::size_t parts = cut_parts;
static_assert(parts == std::size_t{1} << part_bits);

// Sixteen counts, four at a time, in the compiler's portable vectors: SSE2
// on x86-64, NEON on arm64, and plain words wherever there are no vector
// registers; all sixteen at once on x86-64 processors with AVX-512, in the
// wide finds below. Signed, since no count reaches 2^31 and SSE2 compares
// only signed lanes: unsigned ones cost it two more steps a vector.
using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t lanes = sizeof(Lanes) / sizeof(std::int32_t);
constexpr std::size_t vectors = parts / lanes;
// The pieces of a part hold at most 16 * 255 free burgers, whose counts
// fit 16-bit lanes, eight at a time: half the vectors to compare and keep
// for each draw. Finding each draw's piece took 11.6 to 14.3 time stamp
// counter ticks a draw, and making the pieces' counts 2.8 to 3.7, against
// 13.0 to 15.8 and 4.4 to 5.0 in 32-bit lanes (10^8 of 2^31 - 1, six runs
// each).
using PieceLanes = std::int16_t __attribute__((vector_size(16)));
constexpr std::size_t piece_lanes = sizeof(PieceLanes) / sizeof(std::int16_t);
constexpr std::size_t piece_vectors = parts / piece_lanes;

// A range this narrow is settled as a few words of bits: each draw finds
// its word among them side by side, as a cut does. It tunes speed only.
constexpr std::size_t leaf_words = 4;
constexpr Entry leaf_width = 64 * leaf_words;
// A range up to sixteen such leaves wide is settled in their words, one
// cut fewer, once it holds this many draws; with fewer, the leaves' words
// cost more to set and read than the cut saves. It tunes speed only.
constexpr std::size_t parted_leaf_draws = 64;
// A range up to some sixteen times as wide again, each of its sixteen
// parts cut in sixteen pieces of at most 255 burgers, whose counts fit a
// byte, is settled in the pieces' words, two cuts fewer, once it holds this
// many draws; with fewer, its 256 leaves cost more to set and read than
// the cuts save. It tunes speed only.
constexpr std::size_t cut_pieces = parts * parts;
constexpr Entry widest_piece = UINT8_MAX;
constexpr Entry pieced_width = cut_pieces * widest_piece;
constexpr std::size_t pieced_leaf_draws = 512;
static_assert(widest_piece <= leaf_width);

// Ranges with this few draws are settled by insertion, which costs less
// than cutting them, and less than words of bits too, where each draw's
// search waits on the bit the last one took. It tunes speed only: any
// value places the same burgers.
constexpr std::size_t few_draws = 8;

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

// The burgers of a range at most leaf_width wide, as a few words of bits:
// each draw takes its free bit out of the word holding it, and the bits
// taken, lowest first, are the burgers.
struct LeafWords {
    std::uint64_t every[leaf_words];
    std::uint64_t free_bits[leaf_words];
    // The free burgers below each word: for a word past the range, at least
    // all those of the range, more than any index.
    Entry below[leaf_words];
};

LeafWords leaf_words_of(Entry width) {
    LeafWords words;
    for (std::size_t w = 0; w < leaf_words; ++w) {
        const Entry start = static_cast<Entry>(64 * w);
        const Entry in_word = start >= width ? 0 : std::min<Entry>(64, width - start);
        words.every[w] = in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1;
        words.free_bits[w] = words.every[w];
        words.below[w] = start;
    }
    return words;
}

// Takes the burger of a draw whose index counts the range's free burgers,
// its word found side by side and its bit by `select`.
template <class Select>
[[gnu::always_inline]] inline void take_in(LeafWords& words, Entry draw, Select select) {
    std::size_t w = 0;
    for (std::size_t v = 1; v < leaf_words; ++v) w += draw >= words.below[v];
    words.free_bits[w] &= ~(std::uint64_t{1} << select(words.free_bits[w], draw - words.below[w]));
    for (std::size_t v = 1; v < leaf_words; ++v) words.below[v] -= v > w;
}

// Writes the burgers taken, ascending, from `first_burger` on; gives the
// end of what it wrote.
Entry* write_taken(const LeafWords& words, Entry first_burger, Entry* out) {
    for (std::size_t w = 0; w < leaf_words; ++w) {
        for (std::uint64_t taken = words.every[w] & ~words.free_bits[w]; taken != 0;
             taken &= taken - 1) {
            *out++ = first_burger + static_cast<Entry>(64 * w + std::countr_zero(taken));
        }
    }
    return out;
}

// Settles the draws of a range at most leaf_width wide in its words. Reads
// every draw of `run` before it writes `out`, which may be `run`.
template <class Select>
void settle_in_words(Select select, std::span<const Entry> run, Entry width,
                     Entry first_burger, Entry* out) {
    LeafWords words = leaf_words_of(width);
    for (const Entry draw : run) take_in(words, draw, select);
    write_taken(words, first_burger, out);
}

// Given sixteen bounds in vectors of `Lane`s, each counted in the free
// burgers below it, gives the last lane whose bound is at or below the
// draw's burger, and takes one from every bound above it: where the bounds
// are where groups start, that is the group the draw lands in; where they
// are where parts end, the part before it. Only the first `filled` vectors
// are read and kept: the lanes past them, if any, have no free burgers.
template <class Lane, std::size_t filled, class Vector, std::size_t count>
[[gnu::always_inline]] inline Entry land(Vector (&below)[count], Entry draw) {
    constexpr std::size_t lanes_of = sizeof(Vector) / sizeof(Lane);
    const Vector index = Vector{} + static_cast<Lane>(draw);
    Vector above = {};
    for (std::size_t v = 0; v < filled; ++v) {
        // All ones in each lane whose bound is above the draw's burger.
        const Vector past = below[v] > index;
        below[v] += past;
        above += past;
    }
    if constexpr (lanes_of == 8) {
        above += __builtin_shufflevector(above, above, 4, 5, 6, 7, 0, 1, 2, 3);
        above += __builtin_shufflevector(above, above, 2, 3, 0, 1, 6, 7, 4, 5);
        above += __builtin_shufflevector(above, above, 1, 0, 3, 2, 5, 4, 7, 6);
    } else {
        static_assert(lanes_of == 4);
        above += __builtin_shufflevector(above, above, 2, 3, 0, 1);
        above += __builtin_shufflevector(above, above, 1, 0, 3, 2);
    }
    return static_cast<Entry>(filled * lanes_of - 1 + above[0]);
}

// While a range is cut, each draw's part is noted in 4 bits, and its
// place among the draws of its part in 12 more, counted from the start of
// its stretch of this many draws; the draws of each part before each
// stretch in 32. Moving a draw to its part then reads its place instead of
// counting it: a count kept in memory for each part, read and written back
// at every draw, took 2.9 ns a draw on this machine, against 0.7 with the
// place carried.
constexpr unsigned place_bits = 12;
constexpr std::size_t stretch_draws = std::size_t{1} << place_bits;
static_assert(place_bits + part_bits <= 16);

// Scratch for cutting a range of draws.
struct Notes {
    unsigned char* places;  // two bytes a draw: its part and its place
    Entry* drawn_before;    // `parts` a stretch
};

std::size_t stretches(std::size_t draws) { return (draws + stretch_draws - 1) / stretch_draws; }

// A find's counts: the free burgers below each of its bounds (where its
// groups start, or where its parts end), as its draws land. take() gives
// the last lane whose bound is at or below a draw's burger, and takes one
// from every bound above it; store() writes the counts as they stand to
// `now`, one `Lane` a bound.
// Here in `count` of the compiler's vectors of `Lane`s, of which only the
// first `filled` are read and kept: the lanes past them, if any, have no
// free burgers.
template <class Lane, class Vector, std::size_t count, std::size_t filled = count>
struct VectorCounts {
    Vector below[count];

    explicit VectorCounts(const void* start) {
        for (std::size_t v = 0; v < count; ++v) {
            std::memcpy(&below[v], static_cast<const char*>(start) + v * sizeof(Vector),
                        sizeof(Vector));
        }
    }
    [[gnu::always_inline]] Entry take(Entry draw) { return land<Lane, filled>(below, draw); }
    // A vector at a time: copied whole at once, the vectors were kept in
    // memory too, and the halving's placing took 1.03 to 1.05 its time.
    [[gnu::always_inline]] void store(void* now) const {
        for (std::size_t v = 0; v < filled; ++v) {
            std::memcpy(static_cast<char*>(now) + v * sizeof(Vector), &below[v], sizeof(Vector));
        }
    }
};

#if defined(BURGER_DRAW_HAS_WIDE_LANES)
// The finds again, for processors with AVX-512: a draw's sixteen 32-bit or
// thirty-two 16-bit counts fill one 512-bit register, compared with its
// index in one step into a mask, whose set bits, counted, say where it
// lands: no sum across the lanes, and no vectors to copy into memory one
// by one. Each gives what its plain find gives, and is chosen where the
// processor has the instructions; the tool is built for every x86-64, and
// the plain finds serve the rest, as they serve every other architecture.
// Against the plain finds, on AMD Zen 4, each the median of paired runs of
// the tool, listing included: by the halving, 5*10^6 of 10^7 in 0.90 of the
// time and 3*10^6 of 10^8 in 0.91 (20 pairs each); on the bitmap, 9*10^6 of
// 10^7 in 0.87 (20), 5*10^7 of 10^8 in 0.84 and 10^8 of 2^31 - 1 in 0.87
// (10 each), and 5*10^8 of 2^31 - 1 in 0.98 (3). Not measured on Intel's
// processors, some of which run slower while they use 512-bit registers.
// Each wide find runs the body of its plain one, with these counts for the
// plain ones' vectors: that body is inlined into the wide find, where the
// AVX-512 instructions may be used, and nowhere else.
#define WIDE_LANES [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]]

// Whether the processor has the wide finds' instructions, and the system
// keeps the opmask and 512-bit registers (bits 1, 2, 5, 6 and 7 of XCR0).
// Asked here, once a find runs, rather than by __builtin_cpu_supports():
// that links libgcc's probe of every feature, which runs at every start
// and asks CPUID some twenty times, each a trap to the hypervisor on a
// virtual machine. Picking 3 of 2^31 - 1 took 1.28 ms with it against
// 1.16 ms before the wide finds (the medians of 2000 runs in turn, here,
// where one CPUID takes 5.8 us).
bool probe_wide_lanes() {
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    if ((ecx & bit_OSXSAVE) == 0) return false;
    unsigned saved, saved_high;
    asm("xgetbv" : "=a"(saved), "=d"(saved_high) : "c"(0));
    if ((saved & 0xE6) != 0xE6) return false;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    const unsigned wanted = bit_AVX512F | bit_AVX512BW | bit_AVX512DQ | bit_AVX512VL;
    return (ebx & wanted) == wanted;
}

bool wide_lanes_available() {
    static const bool available = probe_wide_lanes();
    return available;
}

// A find's counts, as VectorCounts holds them, all in one 512-bit register.
// The mask of the lanes past a draw is made a vector, all ones in each of
// them, and added, as the plain finds do: subtracted under the mask, the
// counts were copied to another register and back at every draw, and the
// mask to another mask register. Added, 5*10^6 and 9*10^6 of 10^7 took
// 0.985 to 0.988 of the time, and 10^8 of 2^31 - 1 0.976 (the medians of
// 60 and 40 pairs of runs of the tool, and of 6). It takes AVX-512's DQ
// part, which every processor with its BW part has.
template <class Lane>
struct WideCounts {
    static constexpr Entry last_lane = sizeof(__m512i) / sizeof(Lane) - 1;
    __m512i below;

    WIDE_LANES Entry take(Entry draw) {
        if constexpr (sizeof(Lane) == 2) {
            const __mmask32 past =
                _mm512_cmpgt_epi16_mask(below, _mm512_set1_epi16(static_cast<std::int16_t>(draw)));
            below = _mm512_add_epi16(below, _mm512_movm_epi16(past));
            return last_lane - static_cast<Entry>(__builtin_popcount(past));
        } else {
            static_assert(sizeof(Lane) == 4);
            const __mmask16 past =
                _mm512_cmpgt_epi32_mask(below, _mm512_set1_epi32(static_cast<std::int32_t>(draw)));
            below = _mm512_add_epi32(below, _mm512_movm_epi32(past));
            return last_lane - static_cast<Entry>(__builtin_popcount(past));
        }
    }
    WIDE_LANES void store(void* now) const { _mm512_store_si512(now, below); }
};
#endif

// Finds the group of each draw of `draws`, in draw order, among `groups`
// groups whose starts, counted in free burgers, `counts` holds: leaves in
// its entry its index among the group's free burgers, and its group in
// `group_of`.
template <class Lane, std::size_t groups, class Counts>
[[gnu::always_inline]] inline void find_groups_by(Counts& counts, std::span<Entry> draws,
                                                  std::uint16_t* group_of) {
    // As in find_parts_by(), the counts after each draw, read back from
    // memory for the group it lands in.
    alignas(64) Lane now[groups];
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Entry draw = draws[i];
        const Entry group = counts.take(draw);
        counts.store(now);
        draws[i] = draw - static_cast<Entry>(now[group]);
        group_of[i] = static_cast<std::uint16_t>(group);
    }
}

#if defined(BURGER_DRAW_HAS_WIDE_LANES)
template <class Lane, std::size_t groups>
WIDE_LANES void find_groups_wide(std::span<Entry> draws, const Lane (&start)[groups],
                                 std::uint16_t* group_of) {
    static_assert(sizeof start == sizeof(__m512i));
    WideCounts<Lane> counts{_mm512_loadu_si512(start)};
    find_groups_by<Lane, groups>(counts, draws, group_of);
}
#endif

// find_groups_by(), for groups that start at the free burgers `start`
// gives, in vectors of `Lane`s. Every start and index must fit a `Lane`.
template <class Lane, class Vector, std::size_t groups>
void find_groups(std::span<Entry> draws, const Lane (&start)[groups], std::uint16_t* group_of) {
#if defined(BURGER_DRAW_HAS_WIDE_LANES)
    if (wide_lanes_available()) {
        find_groups_wide<Lane, groups>(draws, start, group_of);
        return;
    }
#endif
    VectorCounts<Lane, Vector, groups * sizeof(Lane) / sizeof(Vector)> counts(start);
    find_groups_by<Lane, groups>(counts, draws, group_of);
}

// Finds the part of each draw of `run`, in draw order, and leaves in its
// entry its index among the part's free burgers, with its part and its
// place in `notes`.
// `part_start` holds where each part starts in the range, and where the
// range ends; `counts` holds where each part ends, from part_start[1] on,
// and the parts from `end_part` on have no free burgers. Gives in
// `drawn_below` the draws that landed below each part, and below the end.
template <std::size_t end_part, class Counts>
[[gnu::always_inline]] inline void find_parts_by(Counts& counts, std::span<Entry> run,
                                                 const Entry (&part_start)[parts + 1],
                                                 Notes notes, Entry (&drawn_below)[parts + 1]) {
    // The counts as they stand after each draw, read back from memory for
    // the part a draw lands in and the next: cheaper than picking lanes out
    // of the vectors. The counts are of the parts' ends, now[m + 1] for part
    // m, so that the last part's end is among them, and the first part's
    // start, now[0], never changes. Kept apart, the end of the range, one
    // free burger fewer at every draw, was written back at every draw: four
    // of the AVX-512 find's 33 instructions a draw. With the ends, 5*10^6
    // and 9*10^6 of 10^7 took 0.98 to 0.99 of the time, as did 10^8 of
    // 2^31 - 1 (the medians of 30 to 60 pairs of runs of the tool, and of
    // 8). The ends are stored whole, at a boundary of 64 bytes.
    alignas(64) Entry bounds[2 * parts];
    Entry* const now = bounds + parts - 1;
    now[0] = 0;
    for (std::size_t stretch = 0; stretch < stretches(run.size()); ++stretch) {
        Entry* const drawn_before = notes.drawn_before + stretch * parts;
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
            const Entry part = counts.take(draw) + 1;
            counts.store(now + 1);
            const Entry place = place_base[part] - (now[part + 1] - now[part]);
            const auto note = static_cast<std::uint16_t>(part << place_bits | place);
            std::memcpy(notes.places + 2 * i, &note, sizeof note);
            run[i] = draw - now[part];
        }
    }
    for (std::size_t m = 0; m <= parts; ++m) {
        drawn_below[m] = part_start[m] - now[std::min(m, end_part)];
    }
}

// find_parts_by(), for parts with free burgers in only the first `filled`
// vectors of them. The counts stay in registers only while each vector is
// set whole: set lane by lane, they lived in memory, and each draw waited
// on the last one's store, 5.5 ns a draw against 3.5 on this machine.
template <std::size_t filled>
void find_parts(std::span<Entry> run, const Entry (&part_start)[parts + 1], Notes notes,
                Entry (&drawn_below)[parts + 1]) {
    VectorCounts<std::int32_t, Lanes, vectors, filled> counts(part_start + 1);
    find_parts_by<filled * lanes>(counts, run, part_start, notes, drawn_below);
}

#if defined(BURGER_DRAW_HAS_WIDE_LANES)
// find_parts_by(), with all sixteen parts in one register, however many
// have free burgers: those past the last that has any end at the range's
// end, above every draw, and so each keeps the whole range's free burgers.
WIDE_LANES void find_parts_wide(std::span<Entry> run, const Entry (&part_start)[parts + 1],
                                Notes notes, Entry (&drawn_below)[parts + 1]) {
    WideCounts<std::int32_t> counts{_mm512_loadu_si512(part_start + 1)};
    find_parts_by<parts>(counts, run, part_start, notes, drawn_below);
}
#endif

// Where each of sixteen parts as even as can be starts in a range `width`
// burgers wide, and where the last ends.
void even_starts(Entry width, Entry (&part_start)[parts + 1]) {
    for (std::size_t m = 0; m <= parts; ++m) {
        part_start[m] = static_cast<Entry>(std::uint64_t{width} * m / parts);
    }
}

// Where each part starts, counted in the free burgers of the parts before
// it, and where the last ends.
void starts_of(const Entry (&part_free)[parts], Entry (&part_start)[parts + 1]) {
    part_start[0] = 0;
    for (std::size_t m = 0; m < parts; ++m) part_start[m + 1] = part_start[m] + part_free[m];
}

// The second step of finding each draw's piece: its piece among the
// sixteen of the group that `piece_of` holds for it, from the group's
// pieces as they stand when it was drawn, which `piece_below` holds a
// group to 256 bits. `take_piece` finds it, as a find's counts take() a
// draw, in the group's counts in memory, since they are picked by group.
template <auto take_piece>
[[gnu::always_inline]] inline void find_in_groups_by(std::span<Entry> draws,
                                                     PieceLanes (*piece_below)[piece_vectors],
                                                     std::uint16_t* piece_of) {
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Entry group = piece_of[i];
        PieceLanes(&below)[piece_vectors] = piece_below[group];
        const Entry piece = take_piece(below, draws[i]);
        std::int16_t piece_start;
        std::memcpy(&piece_start, reinterpret_cast<const std::int16_t*>(below) + piece,
                    sizeof piece_start);
        draws[i] -= static_cast<Entry>(piece_start);
        piece_of[i] = static_cast<std::uint16_t>(group * parts + piece);
    }
}

#if defined(BURGER_DRAW_HAS_WIDE_LANES)
WIDE_LANES inline Entry take_piece_wide(PieceLanes (&below)[piece_vectors], Entry draw) {
    static_assert(sizeof below == sizeof(__m256i));
    auto* const group = reinterpret_cast<__m256i*>(below);
    const __m256i counts = _mm256_load_si256(group);
    const __mmask16 past =
        _mm256_cmpgt_epi16_mask(counts, _mm256_set1_epi16(static_cast<std::int16_t>(draw)));
    _mm256_store_si256(group, _mm256_mask_sub_epi16(counts, past, counts, _mm256_set1_epi16(1)));
    return parts - 1 - static_cast<Entry>(__builtin_popcount(past));
}

WIDE_LANES void find_in_groups_wide(std::span<Entry> draws,
                                    PieceLanes (*piece_below)[piece_vectors],
                                    std::uint16_t* piece_of) {
    find_in_groups_by<take_piece_wide>(draws, piece_below, piece_of);
}
#endif

// Finds each draw's piece among the sixteen pieces of each of `groups`
// groups, whose free burgers `piece_free` gives, group by group: first its
// group, in vectors of `Lane`s, then its piece among its group's. Leaves
// in each entry its index among its piece's free burgers, and its piece,
// 16 * group + piece, in `piece_of`. Each piece holds at most 255 free
// burgers; each group's start, and each index, must fit a `Lane`.
template <class Lane, class Vector, std::size_t groups>
void find_pieces(std::span<Entry> draws, const std::uint8_t* piece_free,
                 std::uint16_t* piece_of) {
    // The free burgers below each piece of each group, and the groups' own;
    // a group's pieces aligned as one 256-bit vector, for the wide find.
    alignas(32) PieceLanes piece_below[groups][piece_vectors];
    alignas(16) Lane group_start[groups];
    Entry below_group = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        std::int16_t piece_start[parts];
        Entry below = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            piece_start[p] = static_cast<std::int16_t>(below);
            below += piece_free[g * parts + p];
        }
        std::memcpy(piece_below[g], piece_start, sizeof piece_below[g]);
        group_start[g] = static_cast<Lane>(below_group);
        below_group += below;
    }
    find_groups<Lane, Vector, groups>(draws, group_start, piece_of);
#if defined(BURGER_DRAW_HAS_WIDE_LANES)
    if (wide_lanes_available()) {
        find_in_groups_wide(draws, piece_below, piece_of);
        return;
    }
#endif
    find_in_groups_by<land<std::int16_t, piece_vectors, PieceLanes, piece_vectors>>(
        draws, piece_below, piece_of);
}

// Settles the draws of a range at most pieced_width wide, all free before
// them, in the words of sixteen pieces of each of its sixteen parts: each
// draw finds its part, as a cut does, then its piece, and goes straight to
// its words. Reads every draw of `run` before it writes `out`, which may be
// `run`; `notes` are scratch.
template <class Select>
void settle_in_pieces(Select select, std::span<Entry> run, Entry width, Entry first_burger,
                      Entry* out, Notes notes) {
    Entry part_start[parts + 1];
    even_starts(width, part_start);
    Entry piece_start[parts][parts + 1];
    std::uint8_t piece_free[cut_pieces];
    LeafWords words[cut_pieces];
    for (std::size_t m = 0; m < parts; ++m) {
        even_starts(part_start[m + 1] - part_start[m], piece_start[m]);
        for (std::size_t p = 0; p < parts; ++p) {
            const Entry piece_width = piece_start[m][p + 1] - piece_start[m][p];
            piece_free[m * parts + p] = static_cast<std::uint8_t>(piece_width);
            words[m * parts + p] = leaf_words_of(piece_width);
        }
    }
    auto* const piece_of = reinterpret_cast<std::uint16_t*>(notes.places);
    find_pieces<std::int32_t, Lanes, parts>(run, piece_free, piece_of);
    for (std::size_t i = 0; i < run.size(); ++i) take_in(words[piece_of[i]], run[i], select);
    for (std::size_t m = 0; m < parts; ++m) {
        for (std::size_t p = 0; p < parts; ++p) {
            const Entry first = first_burger + part_start[m] + piece_start[m][p];
            out = write_taken(words[m * parts + p], first, out);
        }
    }
}

// Settles the draws of a range at most cut_parts * leaf_width wide, all
// free before them, in the words of its sixteen parts: each draw finds its
// part, as a cut does, and goes straight to its word, without being moved
// to its part first. Reads every draw of `run` before it writes `out`,
// which may be `run`; `notes` are scratch.
template <class Select>
void settle_in_parts(Select select, std::span<Entry> run, Entry width, Entry first_burger,
                     Entry* out, Notes notes) {
    Entry part_start[parts + 1];
    even_starts(width, part_start);
    std::int32_t start[parts];
    for (std::size_t m = 0; m < parts; ++m) start[m] = static_cast<std::int32_t>(part_start[m]);
    auto* const part_of = reinterpret_cast<std::uint16_t*>(notes.places);
    find_groups<std::int32_t, Lanes, parts>(run, start, part_of);
    LeafWords words[parts];
    for (std::size_t m = 0; m < parts; ++m) {
        words[m] = leaf_words_of(part_start[m + 1] - part_start[m]);
    }
    for (std::size_t i = 0; i < run.size(); ++i) take_in(words[part_of[i]], run[i], select);
    for (std::size_t m = 0; m < parts; ++m) {
        out = write_taken(words[m], first_burger + part_start[m], out);
    }
}

// Moves the draws of `from` to their parts in `to`, as the notes say, each
// part's draws in draw order.
void move_to_parts(std::span<const Entry> from, std::span<Entry> to, Notes notes,
                   const Entry (&drawn_below)[parts + 1]) {
    for (std::size_t stretch = 0; stretch < stretches(from.size()); ++stretch) {
        Entry start[parts];
        for (std::size_t m = 0; m < parts; ++m) {
            start[m] = drawn_below[m] + notes.drawn_before[stretch * parts + m];
        }
        const std::size_t first = stretch * stretch_draws;
        const std::size_t end = std::min(from.size(), first + stretch_draws);
        for (std::size_t i = first; i < end; ++i) {
            std::uint16_t note;
            std::memcpy(&note, notes.places + 2 * i, sizeof note);
            to[start[note >> place_bits] + (note & (stretch_draws - 1))] = from[i];
        }
    }
}

Notes notes_in(std::span<Entry> room, std::size_t draws) {
    return {reinterpret_cast<unsigned char*>(room.data()), room.data() + (draws + 1) / 2};
}

// Finds the part of each draw of `run`, as find_parts_by() does, in the wide
// find where the processor has it. The plain find compares only the
// vectors of parts up to the last with free burgers: the bitmap's root,
// and the last node of each of its levels, often have fewer than sixteen
// children.
// Measured on the root's cuts of 10^8 of 2^31 - 1, in batches of 2^24
// draws, before its two children had a cut of their own: 5.4 ns a draw
// against 7.2 to 9.8 for all four vectors (the time stamp counter around
// each cut, two runs each).
void find_parts_of(std::span<Entry> run, const Entry (&part_start)[parts + 1], Notes notes,
                   Entry (&drawn_below)[parts + 1]) {
#if defined(BURGER_DRAW_HAS_WIDE_LANES)
    if (wide_lanes_available()) {
        find_parts_wide(run, part_start, notes, drawn_below);
        return;
    }
#endif
    std::size_t filled = 1;
    while (filled < vectors && part_start[filled * lanes] != part_start[parts]) ++filled;
    using Find = void (*)(std::span<Entry>, const Entry (&)[parts + 1], Notes,
                          Entry (&)[parts + 1]);
    static_assert(vectors == 4);
    constexpr Find finds[vectors] = {find_parts<1>, find_parts<2>, find_parts<3>, find_parts<4>};
    finds[filled - 1](run, part_start, notes, drawn_below);
}

void cut(std::span<Entry> from, std::span<Entry> to, const Entry (&part_start)[parts + 1],
         Notes notes, Entry (&drawn_below)[parts + 1]) {
    find_parts_of(from, part_start, notes, drawn_below);
    move_to_parts(from, to, notes, drawn_below);
}

// Places the draws of `from`, in draw order, all of which landed among the
// `width` burgers after `before`, and leaves their burgers, ascending, in
// `from` when `back_in_from`, else in `to`, of the same size; the other is
// scratch, and so are the notes. Leaves are settled by `select`.
template <class Select>
void place(Select select, std::span<Entry> from, std::span<Entry> to, bool back_in_from,
           Entry before, Entry width, Notes notes) {
    if (from.empty()) return;
    Entry* const out = back_in_from ? from.data() : to.data();
    if (from.size() <= few_draws) {
        settle_by_insertion(from);
        for (std::size_t i = 0; i < from.size(); ++i) out[i] = from[i] + before + 1;
        return;
    }
    if (width <= leaf_width) {
        settle_in_words(select, from, width, before + 1, out);
        return;
    }
    if (width <= parts * leaf_width && from.size() >= parted_leaf_draws) {
        settle_in_parts(select, from, width, before + 1, out, notes);
        return;
    }
    if (width <= pieced_width && from.size() >= pieced_leaf_draws) {
        settle_in_pieces(select, from, width, before + 1, out, notes);
        return;
    }
    Entry part_start[parts + 1];
    even_starts(width, part_start);
    Entry drawn_below[parts + 1];
    cut(from, to, part_start, notes, drawn_below);
    // Each part's draws are now in `to`, and `from` is its scratch.
    for (std::size_t m = 0; m < parts; ++m) {
        const std::size_t first = drawn_below[m];
        const std::size_t count = drawn_below[m + 1] - first;
        place(select, to.subspan(first, count), from.subspan(first, count), !back_in_from,
              before + part_start[m], part_start[m + 1] - part_start[m], notes);
    }
}

}  // namespace

std::size_t cut_notes_room(std::size_t draws) {
    return (draws + 1) / 2 + stretches(draws) * parts;
}

void cut_draws(std::span<std::uint32_t> from, std::span<std::uint32_t> to,
               const std::uint32_t (&part_free)[cut_parts], std::span<std::uint32_t> notes,
               std::uint32_t (&drawn_below)[cut_parts + 1]) {
    Entry part_start[parts + 1];
    starts_of(part_free, part_start);
    cut(from, to.first(from.size()), part_start, notes_in(notes, from.size()), drawn_below);
}

// The node's words in groups of sixteen: its free burgers, at most
// 512 * 64, leave each index, and each group's start, within 16-bit lanes.
constexpr std::size_t word_groups = node_words / parts;
static_assert(word_groups * parts == node_words && node_words * 64 <= INT16_MAX + 1);

void find_draw_words(std::span<std::uint32_t> draws,
                     std::span<const std::uint8_t, node_words> word_free,
                     std::span<std::uint16_t> word_of) {
    find_pieces<std::int16_t, PieceLanes, word_groups>(draws, word_free.data(), word_of.data());
}

bool placing_uses_wide_lanes() {
#if defined(BURGER_DRAW_HAS_WIDE_LANES)
    return wide_lanes_available();
#else
    return false;
#endif
}

// The draws, as many entries again that each cut moves them into, and
// the notes of a cut.
std::size_t placing_room(std::size_t draws) { return 2 * draws + cut_notes_room(draws); }

void place_draws(std::span<std::uint32_t> room, std::size_t draws,
                 std::uint32_t free_burgers) {
    with_fastest_select(draws, [&](auto select) {
        place(select, room.first(draws), room.subspan(draws, draws), true, 0, free_burgers,
              notes_in(room.subspan(2 * draws), draws));
    });
}
