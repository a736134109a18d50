// SPDX-License-Identifier: MIT
// Times each form of the draw on the same counts, without the listing: the
// measurements behind the rule that chooses a form (draw/draw.cc).
// Built with -DBURGER_DRAW_BENCHMARKS=ON; bench/run runs it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>

#include "draw/forms.h"
#include "random/random_source.h"

namespace {

void keep(std::span<const std::int32_t> burgers, void* sum) {
    for (const std::int32_t burger : burgers) *static_cast<std::int64_t*>(sum) += burger;
}

void time_form(benchmark::State& state, DrawForm form) {
    const auto pick_count = static_cast<std::int32_t>(state.range(0));
    const auto burger_total = static_cast<std::int32_t>(state.range(1));
    std::int64_t sum = 0;
    for (auto _ : state) {
        seed_random(1797595200u);
        if (!draw_in_form(form, pick_count, burger_total, keep, &sum)) {
            state.SkipWithError("no memory");
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * pick_count);
}

// Picks and totals: at most half picked, then more, then the largest total.
void sparse_side(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t total : {1000000, 10000000, 100000000}) {
        for (const std::int64_t share : {64, 8, 2}) benchmark->Args({total / share, total});
    }
}

void dense_side(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t total : {10000000, 100000000}) {
        for (const std::int64_t left_over :
             {total / 4, total / 16, total / 32, total / 64, total / 1024, std::int64_t{256},
              std::int64_t{128}, std::int64_t{16}}) {
            benchmark->Args({total - left_over, total});
        }
    }
}

void largest_total(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t picks : {std::int64_t{1} << 20, std::int64_t{1} << 24, std::int64_t{1} << 26}) {
        benchmark->Args({picks, 2147483647});
    }
}

}  // namespace

BENCHMARK_CAPTURE(time_form, halving, DrawForm::halving)->Apply(sparse_side)->Apply(largest_total)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(time_form, bitmap, DrawForm::bitmap)->Apply(sparse_side)->Apply(dense_side)->Apply(largest_total)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(time_form, leftovers, DrawForm::leftovers)->Apply(dense_side)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
