/*
 * Times the engine's binary encoding and decoding on one nested record. Both benchmarks build that
 * record before their timed loop, so its construction is never measured. Throughput is reckoned
 * from the encoded size, which is also reported as a counter, so a change of format shows beside
 * the speed.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/io/binary_value.hpp"

namespace {

// Shaped like a late-game save: a player block, two hundred rooms with their chests and
// enemies, and a long list of story flags. About 100 KB encoded.
eng::Value save_like_record() {
    eng::Dictionary player{
        {"name", "Zoë"},
        {"hp", 11},
        {"position", eng::Vector2(1320.5, -480.25)},
        {"tint", eng::Color(1, 0.9, 0.8, 1)},
    };
    eng::Array rooms;
    for (int i = 0; i < 200; ++i) {
        eng::Array enemies;
        for (int e = 0; e < 4; ++e)
            enemies.push_back(eng::Dictionary{{"kind", "bat"}, {"hp", e}, {"at", eng::Vector2(e * 16.0, i * 8.0)}});
        // Room 4, for example, has visited true (4 % 3 is 1), bounds starting at x = 1364, chests
        // 4, 5, 6 and its last bat at (48, 32).
        rooms.push_back(eng::Dictionary{
            {"id", std::string("region_1/room_") + std::to_string(i)},
            {"visited", i % 3 != 0},
            {"bounds", eng::Rect2(i * 341.0, 0, 341, 192)},
            {"chests", eng::Array{i, i + 1, i + 2}},
            {"enemies", enemies},
        });
    }
    eng::Dictionary flags;
    for (int i = 0; i < 1000; ++i) flags.set(std::string("story_flag_") + std::to_string(i), i % 2 == 0);
    return eng::Dictionary{{"version", 3}, {"player", player}, {"rooms", rooms}, {"flags", flags}};
}

void BM_BinaryEncodeSave(benchmark::State& state) {
    const eng::Value record = save_like_record();
    // Kept across iterations, and its final size stands for the bytes of each one, so encode_value
    // has to replace the contents rather than append.
    std::vector<uint8_t> out;
    for (auto _ : state) {
        eng::encode_value(record, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_BinaryEncodeSave)->Unit(benchmark::kMicrosecond);

void BM_BinaryDecodeSave(benchmark::State& state) {
    const std::vector<uint8_t> data = eng::encode_value(save_like_record());
    for (auto _ : state) {
        // A new value each time: freeing the decoded tree at the end of the iteration is timed
        // too.
        eng::Value v;
        benchmark::DoNotOptimize(eng::decode_value(data, v));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_BinaryDecodeSave)->Unit(benchmark::kMicrosecond);

} // namespace
