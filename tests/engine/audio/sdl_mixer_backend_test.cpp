#include "engine/audio/sdl_mixer_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// SDL's dummy driver mixes like a real device but sends nothing anywhere, so the SDL_mixer path
// (decoding, channels, the effect hooks on the audio thread) runs on machines without sound.
// The mixer runs in real time, so these check what does not depend on how far it got.
class SdlMixerTest : public TreeFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        write_bytes(dir.file("sfx/long.wav"), make_wav(30.0, 22050, 2));
        write_bytes(dir.file("sfx/short.wav"), make_wav(0.05, 44100, 1));
        write_text(dir.file("sfx/broken.wav"), "RIFF....WAVEnot really");
        write_text(dir.file("sfx/long_loop.res.json"),
                   R"({"type": "AudioStream", "props": {"path": "sfx/long.wav", "loop": true}})");
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
        AudioServer::get().reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (AudioServer::get().open_device() != Error::OK) GTEST_SKIP() << "SDL has no dummy audio driver here";
        TreeFixture::SetUp();
    }
    void TearDown() override {
        if (tree) TreeFixture::TearDown();
        AudioServer::get().reset();
        unsetenv("SDL_AUDIODRIVER");
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
    }
    AudioStreamPlayer* player(const char* stream, const char* bus = "Effects") {
        auto* p = make<AudioStreamPlayer>("P", root());
        p->set_stream_path(stream);
        p->set_bus(bus);
        return p;
    }
    TempDir dir{"qv_sdl_mixer"};
};

TEST_F(SdlMixerTest, PlaysStopsAndSwitchesEffectsWhileMixing) {
    AudioServer& server = AudioServer::get();
    EXPECT_TRUE(server.is_device_open());
    EXPECT_EQ(server.get_null_backend(), nullptr);
    EXPECT_STREQ(server.get_backend().get_name(), "sdl_mixer");

    auto* sfx = player("sfx/long.wav");
    auto* voice = player("sfx/long_loop", "Voice");
    auto* music = player("sfx/long.wav", "Music");
    sfx->play();
    voice->play(12.5); // a loop started part-way
    music->play(3.0);
    for (int i = 0; i < 10; ++i) {
        // Every switch the game makes, while the audio thread reads them.
        server.set_bus_effect_enabled(server.get_bus_index("Effects"), i % 3, i % 2 == 0);
        server.set_bus_effect_enabled(server.get_bus_index("Voice"), 1 + i % 3, i % 2 == 1);
        server.set_bus_effect_enabled(server.get_bus_index("Music"), i % 3, true);
        server.set_bus_volume_db(server.get_bus_index("Master"), -i);
        server.set_bus_mute(server.get_bus_index("Music"), i == 5);
        sfx->set_volume_db(-2.0 * i);
        tree->step_frame();
    }
    EXPECT_TRUE(sfx->is_playing());
    EXPECT_TRUE(voice->is_playing());
    EXPECT_NEAR(sfx->get_playback_position(), 10.0 / 60.0, 1e-9);
    EXPECT_NEAR(voice->get_playback_position(), 12.5 + 10.0 / 60.0, 1e-9);

    tree->set_pause(true);
    tree->step_frames(3);
    EXPECT_TRUE(sfx->is_playing());
    tree->set_pause(false);

    sfx->stop();
    voice->stop();
    EXPECT_FALSE(sfx->is_playing());
    EXPECT_FALSE(voice->is_playing());
    EXPECT_TRUE(music->is_playing());
    server.close_device();
    EXPECT_FALSE(music->is_playing()); // the device went away under it
    EXPECT_NE(server.get_null_backend(), nullptr);
}

TEST_F(SdlMixerTest, SoundsThatCannotDecodeStaySilentAndFinish) {
    auto* broken = player("sfx/broken.wav");
    auto* missing = player("sfx/missing.ogg");
    int finished = 0;
    for (auto* p : {broken, missing})
        p->connect("finished", Callable::from_function(p, [&finished](std::span<const Value>) -> Value {
                       ++finished;
                       return {};
                   }));
    broken->play();
    missing->play();
    tree->step_frame();
    EXPECT_EQ(finished, 2);
}

TEST_F(SdlMixerTest, MoreSoundsThanChannelsStillPlay) {
    std::vector<AudioStreamPlayer*> players;
    for (int i = 0; i < 60; ++i) {
        players.push_back(player("sfx/long.wav"));
        players.back()->play();
    }
    tree->step_frames(2);
    for (auto* p : players) EXPECT_TRUE(p->is_playing());
    for (auto* p : players) p->stop();
    tree->step_frame();
    // Freed channels are reused.
    auto* late = player("sfx/short.wav");
    late->play();
    EXPECT_TRUE(late->is_playing());
}

// The mixer's thread takes a generated voice's samples at its own pace; what the main thread can
// see is that the voice runs through volume, bus, pause and stop while it mixes.
TEST_F(SdlMixerTest, AGeneratedVoiceMixesOnItsBusUntilStopped) {
    AudioServer& server = AudioServer::get();
    auto samples = std::make_shared<AudioSampleQueue>();
    VoiceStart start;
    start.samples = samples;
    start.label = "tone";
    start.bus = server.get_bus_index("Music");
    const VoiceId voice = server.start_voice(start, ObjectID());
    ASSERT_NE(voice, 0u);
    std::vector<float> tone(735 * 2);
    for (size_t i = 0; i < 735; ++i) tone[2 * i] = tone[2 * i + 1] = 0.3f * float(std::sin(double(i) * 0.0627));
    for (int frame = 0; frame < 10; ++frame) {
        samples->push(tone.data(), 735);
        server.set_voice_volume_db(voice, -frame);
        server.set_bus_effect_enabled(start.bus, frame % 3, frame % 2 == 0);
        server.get_backend().set_paused(voice, frame == 5);
        server.step(1.0 / 60.0);
    }
    EXPECT_TRUE(server.is_voice_active(voice));
    server.stop_voice(voice);
    EXPECT_FALSE(server.is_voice_active(voice));
    samples.reset(); // the back end let go of its share when it halted the channel
    server.step(1.0 / 60.0);
}

} // namespace
} // namespace eng
