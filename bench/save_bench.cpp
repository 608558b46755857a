/*
 * Times writing and reading back a large game record through Savedata, and sets the save against a
 * plain write and fsync of the same bytes. A benchmark first builds a SaveWorld, which moves the
 * user data folder to a temporary directory, adds the autoloads to a scene tree and fills
 * VarsGlobal's game_data. save_game then has that record to write, and load_game finds the file
 * under the same 0 and "vask". For the comparison, SavedBytes saves once and reads the file into
 * memory, and bare_write writes those bytes out again.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qv_save_bench_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        // Set before the autoloads join the tree, so that files they open in the user data folder
        // while starting come from the new directory, not the player's own.
        eng::set_user_data_dir(dir);
        qv::add_autoloads(tree);
        vars = qv::VarsGlobal::singleton();
        saves = qv::Savedata::singleton();
        fill_late_game(vars->game_data);
    }
    ~SaveWorld() {
        eng::set_user_data_dir("");
        // With ec, a failed removal is reported instead of thrown; an exception leaving a
        // destructor would end the program.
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

// What a save cannot go below: the same bytes written over a file in the same folder and synced.
bool bare_write(const std::string& file, const std::vector<uint8_t>& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as a failure, and fsync runs only once all the bytes are written.
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the write failed.
    return ::close(fd) == 0 && ok;
}

struct SavedBytes {
    explicit SavedBytes(SaveWorld& w) {
        ok = w.saves->save_game(0, "vask", "BENCH") == eng::Error::OK &&
             eng::read_file(qv::Savedata::save_path(0, "vask"), bytes) == eng::Error::OK;
        // Inside the world's folder, so it is written on the same file system as the save.
        bare_file = w.dir + "/bare.bin";
    }
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string bare_file;
};

void BM_BareWriteAndFsync(benchmark::State& state) {
    SaveWorld w;
    SavedBytes saved(w);
    if (!saved.ok) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!bare_write(saved.bare_file, saved.bytes)) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * int64_t(saved.bytes.size()));
}
BENCHMARK(BM_BareWriteAndFsync)->Unit(benchmark::kMillisecond);

// Target: a save within 2x the bare write of its bytes. The two alternate, so a disk that is busy
// with someone else's work slows both alike; `ratio` is the save's time over the bare write's.
void BM_SaveAgainstBareWrite(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    SaveWorld w;
    SavedBytes saved(w);
    if (!saved.ok) state.SkipWithError("save failed");
    // The braces start both sums at zero; without them the durations would hold indeterminate
    // values.
    Clock::duration save_time{}, bare_time{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (w.saves->save_game(0, "vask", "BENCH") != eng::Error::OK) state.SkipWithError("save failed");
        const Clock::time_point t1 = Clock::now();
        if (!bare_write(saved.bare_file, saved.bytes)) state.SkipWithError("write failed");
        const Clock::time_point t2 = Clock::now();
        save_time += t1 - t0;
        bare_time += t2 - t1;
    }
    auto ms = [&](Clock::duration d) {
        // Mean per iteration: 400 ms over 100 iterations gives 4. The floor of 1 avoids dividing
        // by zero when the run was skipped.
        return std::chrono::duration<double, std::milli>(d).count() / double(std::max<int64_t>(1, state.iterations()));
    };
    state.counters["save_ms"] = ms(save_time);
    state.counters["bare_ms"] = ms(bare_time);
    state.counters["ratio"] = bare_time.count() > 0 ? double(save_time.count()) / double(bare_time.count()) : 0.0;
}
BENCHMARK(BM_SaveAgainstBareWrite)->Unit(benchmark::kMillisecond);

// Target: under 5 ms: read, decode, check every key and room path, install the record.
void BM_LoadFullRecord(benchmark::State& state) {
    SaveWorld w;
    // Loading needs a file to read, so one save is made before timing starts.
    if (w.saves->save_game(0, "vask", "BENCH") != eng::Error::OK) state.SkipWithError("save failed");
    for (auto _ : state) {
        if (w.saves->load_game(0, "vask") != eng::Error::OK) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFullRecord)->Unit(benchmark::kMillisecond);

} // namespace
