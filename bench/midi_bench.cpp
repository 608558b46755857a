// One frame of MIDI synthesis: what the music costs the main loop each frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/audio/audio_server.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/support/midi_writer.hpp"

namespace {

constexpr size_t FRAME_SAMPLES = 735; // 1/60 s at 44.1 kHz

// Target: under 0.2 ms a frame with sixteen notes sounding at once.
void BM_MidiChordFrame(benchmark::State& state) {
    if (!eng::MidiPlayer::is_available() || !std::filesystem::exists(eng::MidiPlayer::get_soundfont_path())) {
        state.SkipWithError("no FluidSynth or no soundfont");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_midi_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    eng::MidiWriter w(60.0);
    w.program(0, 0, 19); // an organ: the notes hold as long as the keys do
    for (int k = 0; k < 16; ++k) w.note(0, 0, 48 + k * 2, 0.0, 10000.0, 80);
    const auto bytes = w.bytes();
    std::ofstream(dir / "chord.mid", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    eng::ResourceFS::init(dir.string());
    eng::AudioServer::get().reset();
    {
        eng::SceneTree tree;
        auto* player = new eng::MidiPlayer();
        tree.get_root()->add_child(player);
        player->set_file("chord.mid");
        player->play();
        for (int i = 0; i < 10; ++i) player->render(FRAME_SAMPLES); // every note sounding
        for (auto _ : state) {
            player->render(FRAME_SAMPLES);
            eng::AudioServer::get().step(1.0 / 60.0); // the null back end takes the samples
        }
        player->stop();
    }
    eng::AudioServer::get().reset();
    eng::ResourceFS::shutdown();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MidiChordFrame)->Unit(benchmark::kMicrosecond);

} // namespace
