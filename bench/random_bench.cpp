/*
 * Measures how many draws per second eng::Random delivers for several kinds of request. Each
 * benchmark seeds its own generator with the same two numbers outside the timed loop, so it
 * repeats the same sequence every run, and the state simply advances from one iteration to the
 * next. DoNotOptimize keeps the compiler from dropping draws whose results go unused.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "engine/core/random.hpp"

// items_per_second in the output is draws (calls) per second.

namespace {

void BM_NextU32(benchmark::State& state) {
    eng::Random rng(42, 54);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.next_u32());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_NextU32);

void BM_Bounded(benchmark::State& state) {
    eng::Random rng(42, 54);
    const auto bound = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.bounded(bound));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
// 6 is a dice roll; 0xC0000001 rejects about a quarter of its draws, the worst case worth having.
BENCHMARK(BM_Bounded)->Arg(6)->Arg(1000)->Arg(0xC0000001);

void BM_RandiRange(benchmark::State& state) {
    eng::Random rng(42, 54);
    const int64_t span = state.range(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.randi_range(-span, span));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
// The first span covers 201 values; the second covers 2^41 + 1, too many for a single 32-bit draw.
BENCHMARK(BM_RandiRange)->Arg(100)->Arg(int64_t(1) << 40);

void BM_RandiRangeFull(benchmark::State& state) {
    eng::Random rng(42, 54);
    for (auto _ : state) {
        // This range holds 2^64 values, a count that does not fit in 64 unsigned bits and would
        // wrap to 0, so the extreme case is timed on its own.
        benchmark::DoNotOptimize(rng.randi_range(INT64_MIN, INT64_MAX));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandiRangeFull);

void BM_Randf(benchmark::State& state) {
    eng::Random rng(42, 54);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.randf());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Randf);

void BM_RandfRange(benchmark::State& state) {
    eng::Random rng(42, 54);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.randf_range(-3.0, 8.0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandfRange);

void BM_Randfn(benchmark::State& state) {
    eng::Random rng(42, 54);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.randfn(0.0, 1.0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Randfn);

void BM_WeightedIndex(benchmark::State& state) {
    eng::Random rng(42, 54);
    std::vector<int64_t> weights(size_t(state.range(0)));
    // Weights are 0, 1, 2 and so on, so index 0 carries none. With 4 entries they total 6, and
    // index 3 holds half of that.
    std::iota(weights.begin(), weights.end(), int64_t(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(rng.weighted_index(weights));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_WeightedIndex)->Arg(4)->Arg(64);

void BM_Shuffle(benchmark::State& state) {
    eng::Random rng(42, 54);
    std::vector<int> items(size_t(state.range(0)));
    std::iota(items.begin(), items.end(), 0);
    for (auto _ : state) {
        // The order is not reset, so each pass shuffles the last result; 52 items count as 51
        // draws.
        rng.shuffle(items);
        benchmark::ClobberMemory();
    }
    // Counted per element moved, i.e. per bounded() draw.
    state.SetItemsProcessed(int64_t(state.iterations()) * (state.range(0) - 1));
}
BENCHMARK(BM_Shuffle)->Arg(52)->Arg(4096);

} // namespace
