#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/file_access.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/vars_global.hpp"

namespace {

// A late play-through: the whole map visited, many rooms, flags and kills.
void fill_late_game(eng::Dictionary& record) {
    eng::Array tiles, rooms, flags;
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 40; ++y) tiles.push_back(eng::Array{x, y});
    for (int i = 0; i < 300; ++i) rooms.push_back("r" + std::to_string(i));
    for (int i = 0; i < 400; ++i) flags.push_back("story_flag_number_" + std::to_string(i));
    eng::Dictionary kills;
    for (int i = 0; i < 120; ++i) kills.set("enemy_" + std::to_string(i), i * 3);
    record.set("visited_tiles", tiles);
    record.set("visible_tiles", tiles.duplicate(true));
    record.set("visited_rooms", rooms);
    record.set("flags", flags);
    record.set("enemies_deaths", kills);
    record.set("current_room_path", "res://stages/vask/rooms/r120");
    record.set("last_save_room_used", "res://stages/vask/rooms/r118");
}

struct SaveWorld {
    SaveWorld() {
        char pattern[] = "/tmp/qv_save_bench_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        eng::set_user_data_dir(dir);
        qv::add_autoloads(tree);
        vars = qv::VarsGlobal::singleton();
        saves = qv::Savedata::singleton();
        fill_late_game(vars->game_data);
    }
    ~SaveWorld() {
        eng::set_user_data_dir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    eng::SceneTree tree;
    qv::VarsGlobal* vars = nullptr;
    qv::Savedata* saves = nullptr;
};

// Target: under 5 ms, fsyncs included.
void BM_SaveFullRecord(benchmark::State& state) {
    SaveWorld w;
    for (auto _ : state) {
        if (w.saves->save_game(0, "vask", "BENCH") != eng::Error::OK) state.SkipWithError("save failed");
    }
    std::vector<uint8_t> bytes;
    eng::read_file(qv::Savedata::save_path(0, "vask"), bytes);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMillisecond);

// Target: under 5 ms: read, decode, check every key and room path, install the record.
void BM_LoadFullRecord(benchmark::State& state) {
    SaveWorld w;
    if (w.saves->save_game(0, "vask", "BENCH") != eng::Error::OK) state.SkipWithError("save failed");
    for (auto _ : state) {
        if (w.saves->load_game(0, "vask") != eng::Error::OK) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFullRecord)->Unit(benchmark::kMillisecond);

} // namespace
