// SPDX-License-Identifier: MIT
// What no draw of the same shape can go below, timed on its own: drawing
// the indices, listing the burgers, and a radix sort of as many 32-bit
// keys, the least work that puts that many numbers in order. Beside the
// listing, the floor of its lines: the same bytes, each burger's digits
// made afresh, eight at a time in AVX2's registers, and nothing else.
// bench/run sets each shape's time beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "app/console_texts.h"
#include "app/listing.h"
#include "draw/draw.h"
#include "draw/processor.h"
#include "random/random_source.h"

namespace {

constexpr std::uint32_t seconds = 1797595200u;

void shape_args(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({5000000, 10000000})
        ->Args({9000000, 10000000})
        ->Args({50000000, 100000000})
        ->Args({100000000, 2147483647});
}

std::int32_t picks_of(const benchmark::State& state) {
    return static_cast<std::int32_t>(state.range(0));
}
std::int32_t total_of(const benchmark::State& state) {
    return static_cast<std::int32_t>(state.range(1));
}

// The indices of every pick, a batch at a time, as the forms draw them.
void generator(benchmark::State& state) {
    const IndexLanes lanes = index_lanes(path_for(std::size_t{1} << 30));
    std::vector<std::uint32_t> batch(std::size_t{1} << 16);
    for (auto _ : state) {
        seed_random(seconds);
        for (std::int32_t drawn = 0; drawn < picks_of(state);) {
            const auto size = std::min<std::size_t>(
                batch.size(), static_cast<std::size_t>(picks_of(state) - drawn));
            draw_indices(std::span(batch).first(size), total_of(state) - drawn, lanes);
            drawn += static_cast<std::int32_t>(size);
        }
        benchmark::DoNotOptimize(batch.data());
    }
    state.SetItemsProcessed(state.iterations() * picks_of(state));
}

void keep(std::span<const std::int32_t> burgers, void* kept) {
    auto& all = *static_cast<std::vector<std::int32_t>*>(kept);
    all.insert(all.end(), burgers.begin(), burgers.end());
}

// The shape's own burgers, ascending, into `burgers`, which the listing
// and its floor are timed on; false, with the benchmark skipped, where the
// draw cannot have its memory.
bool draw_shape(benchmark::State& state, std::vector<std::int32_t>& burgers) {
    burgers.reserve(static_cast<std::size_t>(picks_of(state)));
    seed_random(seconds);
    if (draw_picks(picks_of(state), total_of(state), keep, &burgers)) return true;
    state.SkipWithError("no memory");
    return false;
}

// The listing of the shape's own burgers, to /dev/null.
void listing(benchmark::State& state) {
    std::vector<std::int32_t> burgers;
    if (!draw_shape(state, burgers)) return;
    std::FILE* const null = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        Listing& lines = start_listing(null);
        for (std::size_t at = 0; at < burgers.size(); at += 4096) {
            list_burgers(std::span(burgers).subspan(at, std::min<std::size_t>(4096, burgers.size() - at)),
                         &lines);
        }
        finish_listing(lines);
    }
    std::fclose(null);
    state.SetItemsProcessed(state.iterations() * picks_of(state));
}

#if defined(__x86_64__)
#define AVX2_DIGITS [[gnu::target("avx2"), gnu::always_inline]] inline

// Each 32-bit lane divided by 10^8 or 10^4, as 64-bit products by the
// reciprocal shifted down, exact below 2^32: the even lanes, then the odd.
AVX2_DIGITS __m256i divided(__m256i value, std::uint32_t reciprocal, int shift) {
    const __m256i times = _mm256_set1_epi32(static_cast<std::int32_t>(reciprocal));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(value, times), shift);
    const __m256i odd = _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(value, 32), times), shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// The tens of each 16-bit lane below 100.
AVX2_DIGITS __m256i tens_of(__m256i pairs) {
    return _mm256_mulhi_epu16(pairs, _mm256_set1_epi16(6554));
}

// The ten digits of eight burgers, leading zeros and all, as characters,
// the most significant first: of each, the two highest in `high`, the
// eight below them in `low`.
struct EightNumbers {
    char low[8][8];
    std::uint16_t high[8];
};

AVX2_DIGITS void make_eight(const std::int32_t* burgers, EightNumbers& made) {
    const __m256i burger = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(burgers));
    const __m256i high = divided(burger, 1441151881, 57);
    const __m256i low =
        _mm256_sub_epi32(burger, _mm256_mullo_epi32(high, _mm256_set1_epi32(100000000)));
    const __m256i upper = divided(low, 0xD1B71759, 45);
    const __m256i lower = _mm256_sub_epi32(low, _mm256_mullo_epi32(upper, _mm256_set1_epi32(10000)));
    // In 16-bit lanes, the upper four digits first, each split in two pairs
    // of digits, the higher in the lower byte; then each pair in tens and
    // ones.
    const __m256i fours = _mm256_or_si256(upper, _mm256_slli_epi32(lower, 16));
    const __m256i hundreds =
        _mm256_srli_epi16(_mm256_mulhi_epu16(fours, _mm256_set1_epi16(5243)), 3);
    const __m256i pairs = _mm256_or_si256(
        hundreds, _mm256_slli_epi16(
                      _mm256_sub_epi16(fours, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100))), 8));
    const __m256i tens = _mm256_or_si256(tens_of(_mm256_and_si256(pairs, _mm256_set1_epi16(0xFF))),
                                         _mm256_slli_epi16(tens_of(_mm256_srli_epi16(pairs, 8)), 8));
    const __m256i ones = _mm256_sub_epi8(
        pairs, _mm256_add_epi8(_mm256_slli_epi16(tens, 3), _mm256_add_epi8(tens, tens)));
    const __m256i zero = _mm256_set1_epi8('0');
    // Each 128-bit half holds four burgers, those in its lower eight bytes
    // first. Stored a half at a time: a 256-bit store is not forwarded to
    // the smaller loads of each line.
    const __m256i first = _mm256_or_si256(_mm256_unpacklo_epi8(tens, ones), zero);
    const __m256i second = _mm256_or_si256(_mm256_unpackhi_epi8(tens, ones), zero);
    auto* const out = reinterpret_cast<__m128i*>(made.low);
    _mm_storeu_si128(out, _mm256_castsi256_si128(first));
    _mm_storeu_si128(out + 1, _mm256_castsi256_si128(second));
    _mm_storeu_si128(out + 2, _mm256_extracti128_si256(first, 1));
    _mm_storeu_si128(out + 3, _mm256_extracti128_si256(second, 1));
    // The two highest digits, below 22.
    const __m256i high_tens = _mm256_srli_epi32(_mm256_mullo_epi32(high, _mm256_set1_epi32(103)), 10);
    const __m256i high_ones =
        _mm256_sub_epi32(high, _mm256_mullo_epi32(high_tens, _mm256_set1_epi32(10)));
    const __m256i high_digits = _mm256_or_si256(
        _mm256_or_si256(high_tens, _mm256_slli_epi32(high_ones, 8)), _mm256_set1_epi32(0x3030));
    const __m256i packed =
        _mm256_permute4x64_epi64(_mm256_packus_epi32(high_digits, high_digits), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(made.high), _mm256_castsi256_si128(packed));
}

// The listing's lines of `burgers`, ascending, of two digits or more, into
// `block`, written to `out` whenever full: the ten digits stored whole from
// before each line, over the end of the line before, which the suffix's
// last eight bytes then put back, as the listing does. The last few
// burgers short of eight are left out.
[[gnu::target("avx2")]] void lines_made_eight_at_a_time(std::span<const std::int32_t> burgers,
                                                         std::span<char> block, std::FILE* out) {
    constexpr std::string_view suffix = console_text::listing_line_suffix;
    char suffix_copy[16] = {};
    std::memcpy(suffix_copy, suffix.data(), suffix.size());
    constexpr std::size_t before = 8;  // room before the first line
    std::size_t digits = 1;
    std::uint32_t next_power = 10;
    std::size_t used = 0;
    EightNumbers made;
    for (std::size_t n = 0; n + 8 <= burgers.size(); n += 8) {
        make_eight(burgers.data() + n, made);
        if (used + 8 * 32 > block.size() - before) {
            std::fwrite(block.data() + before, 1, used, out);
            used = 0;
        }
        for (std::size_t k = 0; k < 8; ++k) {
            const auto burger = static_cast<std::uint32_t>(burgers[n + k]);
            while (burger >= next_power) {
                ++digits;
                next_power = digits < 10 ? next_power * 10 : UINT32_MAX;
            }
            char* const line = block.data() + before + used;
            char* const whole = line + digits - 10;
            std::memcpy(whole, &made.high[k], 2);
            std::memcpy(whole + 2, made.low[k], 8);
            std::memcpy(line - 8, suffix.data() + suffix.size() - 8, 8);
            std::memcpy(line + digits, suffix_copy, sizeof suffix_copy);
            used += digits + suffix.size();
        }
    }
    std::fwrite(block.data() + before, 1, used, out);
}
#endif

// The floor of the listing's lines, on the shape's own burgers, to
// /dev/null; skipped where the processor has no AVX2.
void lines_floor(benchmark::State& state) {
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    std::vector<std::int32_t> burgers;
    if (!draw_shape(state, burgers)) return;
    // Those of one digit, listed as they are, are left out.
    const auto stepped = std::span(burgers).subspan(static_cast<std::size_t>(
        std::ranges::lower_bound(burgers, 10) - burgers.begin()));
    std::vector<char> block(listing_block_size);
    std::FILE* const null = std::fopen("/dev/null", "wb");
    for (auto _ : state) lines_made_eight_at_a_time(stepped, block, null);
    std::fclose(null);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stepped.size() / 8 * 8));
#else
    state.SkipWithError("AVX2 is x86-64's");
#endif
}

// Three passes of 11 bits over as many keys as picks, in the shape's range.
void radix_sort(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(picks_of(state));
    std::vector<std::uint32_t> keys(count);
    std::vector<std::uint32_t> spare(count);
    for (auto _ : state) {
        state.PauseTiming();
        seed_random(seconds);
        draw_indices(keys, total_of(state), IndexLanes::plain);
        state.ResumeTiming();
        for (unsigned shift = 0; shift < 33; shift += 11) {
            std::array<std::size_t, 2048> start{};
            for (const std::uint32_t key : keys) ++start[(key >> shift) & 2047];
            std::size_t sum = 0;
            for (std::size_t& at : start) sum += std::exchange(at, sum);
            for (const std::uint32_t key : keys) spare[start[(key >> shift) & 2047]++] = key;
            keys.swap(spare);
        }
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * picks_of(state));
}

}  // namespace

BENCHMARK(generator)->Apply(shape_args)->Unit(benchmark::kMillisecond);
BENCHMARK(listing)->Apply(shape_args)->Unit(benchmark::kMillisecond);
BENCHMARK(lines_floor)->Apply(shape_args)->Unit(benchmark::kMillisecond);
BENCHMARK(radix_sort)->Apply(shape_args)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
