// SPDX-License-Identifier: MIT
// What no draw of the same shape can go below, timed on its own: drawing
// the indices, listing the burgers, and a radix sort of as many 32-bit
// keys, the least work that puts that many numbers in order. bench/run
// sets each shape's time beside them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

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

// The listing of the shape's own burgers, to /dev/null.
void listing(benchmark::State& state) {
    std::vector<std::int32_t> burgers;
    burgers.reserve(static_cast<std::size_t>(picks_of(state)));
    seed_random(seconds);
    if (!draw_picks(picks_of(state), total_of(state), keep, &burgers)) {
        state.SkipWithError("no memory");
        return;
    }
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
BENCHMARK(radix_sort)->Apply(shape_args)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
