// SPDX-License-Identifier: MIT
// Times each form of the draw on the same counts, without the listing: the
// measurements behind the rule that chooses a form (draw/draw.cc) and the
// knobs of draw/tuning.h. Each form runs every shape whose room it can
// hold within the draw's ceiling. Built with -DBURGER_DRAW_BENCHMARKS=ON;
// bench/run runs it. Given --draw_path alone, it only prints the path that
// large draws take in this build on this processor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "draw/forms.h"
#include "draw/processor.h"
#include "random/random_source.h"

namespace {

void keep(std::span<const std::int32_t> burgers, void* sum) {
    for (const std::int32_t burger : burgers) *static_cast<std::int64_t*>(sum) += burger;
}

void time_form(benchmark::State& state, const FormEntry* form) {
    const auto pick_count = static_cast<std::int32_t>(state.range(0));
    const auto burger_total = static_cast<std::int32_t>(state.range(1));
    std::int64_t sum = 0;
    for (auto _ : state) {
        seed_random(1797595200u);
        if (!form->draw(pick_count, burger_total, keep, &sum)) state.SkipWithError("no memory");
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * pick_count);
}

// The path a large draw takes in this build on this processor, by name, or
// by its parts where no named path is it.
std::string name_of_large_path() {
    const DrawPath path = path_for(std::size_t{1} << 30);
    for (const NamedPath& named : named_paths) {
        if (named.path == path) return named.name;
    }
    const char* const finds[] = {"plain", "avx2", "avx512"};
    return std::string(finds[static_cast<int>(path.finds)]) + " finds, bits " +
           (path.select == BitSelect::deposit ? "deposited" : "counted");
}

// Picks and totals: at most half picked, then more, then the largest total.
std::vector<std::pair<std::int64_t, std::int64_t>> shapes() {
    std::vector<std::pair<std::int64_t, std::int64_t>> all;
    for (const std::int64_t total : {1000000, 10000000, 100000000}) {
        for (const std::int64_t share : {64, 8, 2}) all.emplace_back(total / share, total);
    }
    for (const std::int64_t total : {10000000, 100000000}) {
        for (const std::int64_t left_over :
             {total / 4, total / 16, total / 32, total / 64, total / 1024, std::int64_t{65536},
              std::int64_t{4096}, std::int64_t{1024}, std::int64_t{256}, std::int64_t{128},
              std::int64_t{16}}) {
            all.emplace_back(total - left_over, total);
        }
    }
    for (const int power : {20, 24, 26}) all.emplace_back(std::int64_t{1} << power, 2147483647);
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--draw_path") {
        std::puts(name_of_large_path().c_str());
        return 0;
    }
    constexpr std::uint64_t ceiling = std::uint64_t{600} << 20;
    for (const FormEntry& form : draw_forms) {
        for (const auto& [picks, total] : shapes()) {
            const auto pick_count = static_cast<std::int32_t>(picks);
            const auto burger_total = static_cast<std::int32_t>(total);
            if (form.room_bytes(pick_count, burger_total) > ceiling) continue;
            benchmark::RegisterBenchmark(("time_form/" + std::string(form.name)).c_str(),
                                         time_form, &form)
                ->Args({picks, total})
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::AddCustomContext("draw_path", name_of_large_path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
