// SPDX-License-Identifier: MIT
#include <algorithm>
#include <bit>

#include "draw/forms.h"
#include "draw/placing.h"
#include "draw/room.h"
#include "draw/word_select.h"
#include "random/random_source.h"

// How the bitmap works. One bit a burger says whether it has been drawn,
// with counts of the free burgers of each word of 64 and each block of 512.
// The draws are taken a batch at a time: a batch is placed (draw/placing.h)
// among the burgers free before it, in ascending order, and one walk along
// the counts then finds each of those free burgers and marks it drawn.
// Placing takes time that grows with the log of the batch, not of every
// pick, and room with the batch; at the end a scan of the bits gives the
// burgers in ascending order.
//
// Measured on one core against a Fenwick tree of the blocks' counts, each
// draw searched on its own (32 at a time, side by side): 59 against 173 ns
// a pick for 5*10^6 of 10^7, and 100 against 575 for 10^8 of 2^31 - 1,
// where every search of the tree and the bits waits on memory.

namespace {

using Word = std::uint64_t;
constexpr std::size_t word_bits = 64;
constexpr std::size_t block_words = 8;
constexpr std::size_t block_bits = word_bits * block_words;
// The free burgers of a word, and of a block, are counted in these.
using WordCount = std::uint8_t;
using BlockCount = std::uint16_t;
static_assert(word_bits <= UINT8_MAX && block_bits <= UINT16_MAX);

// The largest total has this many words, in whole blocks. A word's index
// and a rank in it, packed into 32 bits, say where a draw lands.
constexpr std::size_t most_words =
    (std::size_t{INT32_MAX} + block_bits - 1) / block_bits * block_words;
constexpr unsigned rank_bits = 6;
static_assert(std::size_t{1} << rank_bits == word_bits);
static_assert((std::uint64_t{most_words} << rank_bits) <= std::uint64_t{UINT32_MAX} + 1);

// The bits, and the free burgers of each word and each block of them.
struct Bitmap {
    std::span<Word> words;
    std::span<WordCount> word_free;
    std::span<BlockCount> block_free;
};

// Draws placed at once: a batch of a sixty-fourth of the burgers keeps the
// walk along the blocks to one block for every eight draws. Placing takes
// time a draw that grows with the log of the batch, so batches are no
// larger. The sixty-fourth and the clamps tune speed only (any batch gives
// the same burgers), within the memory bound, which a batch's room counts
// toward.
std::size_t batch_size(std::size_t burger_total, std::size_t pick_count) {
    constexpr std::size_t smallest = std::size_t{1} << 12;
    constexpr std::size_t largest = std::size_t{1} << 20;
    return std::min(pick_count, std::clamp(burger_total / 64, smallest, largest));
}

// What the bitmap holds for the counts.
struct Sizes {
    std::size_t blocks;
    std::size_t words;  // in whole blocks
    std::size_t batch;
};

Sizes sizes_for(std::int32_t pick_count, std::int32_t burger_total) {
    const auto total = static_cast<std::size_t>(burger_total);
    const std::size_t blocks = (total + block_bits - 1) / block_bits;
    return {blocks, blocks * block_words,
            batch_size(total, static_cast<std::size_t>(pick_count))};
}

// Has the cache line holding `word` fetched, to be written soon.
void ask_for(const Word* word) {
#if defined(__GNUC__)
    __builtin_prefetch(word, 1);
#else
    (void)word;
#endif
}

// Marks drawn the free burgers at `positions` (from 1, ascending) among
// those free before, and takes them off their words' and blocks' counts.
// First a walk along the counts turns each position into its word and its
// rank among the word's free bits; then the bits are set, each word asked
// for well before it is needed, since at the largest totals the words are
// far apart in memory.
void mark_batch(std::span<std::uint32_t> positions, Bitmap& bitmap) {
    std::size_t block = 0;
    std::uint32_t free_below = 0;  // in the blocks before `block`, as it was
    std::uint32_t marked_here = 0;
    for (std::uint32_t& position : positions) {
        const std::uint32_t rank = position - 1;
        while (rank >= free_below + bitmap.block_free[block]) {
            free_below += bitmap.block_free[block];
            bitmap.block_free[block] -= static_cast<BlockCount>(marked_here);
            marked_here = 0;
            ++block;
        }
        // The batch's earlier burgers in this block are all below this one,
        // and taken off the counts.
        std::uint32_t rank_in_word = rank - free_below - marked_here;
        std::size_t word = block * block_words;
        while (rank_in_word >= bitmap.word_free[word]) {
            rank_in_word -= bitmap.word_free[word];
            ++word;
        }
        --bitmap.word_free[word];
        ++marked_here;
        position = static_cast<std::uint32_t>(word << rank_bits) | rank_in_word;
    }
    bitmap.block_free[block] -= static_cast<BlockCount>(marked_here);

    constexpr std::size_t ahead = 16;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i + ahead < positions.size()) {
            ask_for(&bitmap.words[positions[i + ahead] >> rank_bits]);
        }
        Word& word = bitmap.words[positions[i] >> rank_bits];
        const unsigned rank_in_word = positions[i] & ((1u << rank_bits) - 1);
        word |= Word{1} << select_bit(~word, rank_in_word);
    }
}

// Hands the drawn burgers to `take`, ascending, a block at a time.
void hand_over(std::span<const Word> words, TakeBurgers take, void* taker) {
    std::int32_t block[4096];
    std::size_t used = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
        for (Word drawn = words[w]; drawn != 0; drawn &= drawn - 1) {
            block[used++] = static_cast<std::int32_t>(
                w * word_bits + static_cast<std::size_t>(std::countr_zero(drawn)) + 1);
            if (used == std::size(block)) {
                take({block, std::size(block)}, taker);
                used = 0;
            }
        }
    }
    take({block, used}, taker);
}

}  // namespace

std::uint64_t bitmap_room_bytes(std::int32_t pick_count, std::int32_t burger_total) {
    const Sizes sizes = sizes_for(pick_count, burger_total);
    return std::uint64_t{sizes.words} * (sizeof(Word) + sizeof(WordCount)) +
           std::uint64_t{sizes.blocks} * sizeof(BlockCount) +
           std::uint64_t{placing_room(sizes.batch)} * sizeof(std::uint32_t);
}

bool draw_on_bitmap(std::int32_t pick_count, std::int32_t burger_total,
                    TakeBurgers take, void* taker) {
    const auto total = static_cast<std::size_t>(burger_total);
    const auto [blocks, word_count, batch] = sizes_for(pick_count, burger_total);
    const Room<Word> bits = obtain_zeroed_room<Word>(word_count);
    const Room<WordCount> word_counts = obtain_room<WordCount>(word_count);
    const Room<BlockCount> block_counts = obtain_room<BlockCount>(blocks);
    const Room<std::uint32_t> room = obtain_room<std::uint32_t>(placing_room(batch));
    if (!bits || !word_counts || !block_counts || !room) return false;
    Bitmap bitmap{{bits.get(), word_count}, {word_counts.get(), word_count},
                  {block_counts.get(), blocks}};
    const std::span<std::uint32_t> draws(room.get(), placing_room(batch));

    // The bits past the last burger are never reached: the counts hold only
    // real burgers, and those come first.
    for (std::size_t w = 0; w < word_count; ++w) {
        bitmap.word_free[w] = static_cast<WordCount>(
            std::min(word_bits, total - std::min(total, w * word_bits)));
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        bitmap.block_free[b] = static_cast<BlockCount>(std::min(block_bits, total - b * block_bits));
    }
    for (std::int32_t drawn = 0; drawn < pick_count;) {
        const std::int32_t free_burgers = burger_total - drawn;
        const auto size = static_cast<std::size_t>(
            std::min<std::int32_t>(static_cast<std::int32_t>(batch), pick_count - drawn));
        draw_indices(draws.first(size), free_burgers);
        place_draws(draws, size, static_cast<std::uint32_t>(free_burgers));
        mark_batch(draws.first(size), bitmap);
        drawn += static_cast<std::int32_t>(size);
    }
    hand_over(bitmap.words.first((total + word_bits - 1) / word_bits), take, taker);
    return true;
}
