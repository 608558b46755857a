/*
 * Checks the audio server's bus table, effect switches, volumes, output gains and ownerless voices
 * on a machine that needs no sound device. AudioServer is a process-wide singleton, so the fixture
 * resets it before and after every test; otherwise a mute or volume set in one test would leak
 * into the next. The tests change state through the setters and read it back through getters,
 * captured log lines or the playback records of the null back end. Voices move on when a test
 * calls step(), which makes their positions exact.
 */
#include "engine/audio/audio_server.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

class AudioServerTest : public ::testing::Test {
protected:
    void SetUp() override { server().reset(); }
    void TearDown() override { server().reset(); }
    static AudioServer& server() { return AudioServer::get(); }
    // An unknown name gives -1, so a misspelt bus in a test becomes a bad index that the setters
    // log and ignore.
    int bus(const char* name) const { return server().get_bus_index(name); }
};

TEST_F(AudioServerTest, BusesByNameAndIndex) {
    // Fatal, because the loop below reads exactly four names and indexes.
    ASSERT_EQ(server().get_bus_count(), 4);
    const char* names[] = {"Master", "Effects", "Music", "Voice"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(server().get_bus_index(names[i]), i);
        EXPECT_EQ(server().get_bus_name(i), names[i]);
        // Master ends the chain and so has an empty send. The other three feed it, which is why
        // its volume and mute reach them too.
        EXPECT_EQ(server().get_bus_send(i), i == 0 ? "" : "Master");
    }
    EXPECT_EQ(server().get_bus_index("music"), -1); // names are exact
    EXPECT_EQ(server().get_bus_index(""), -1);
}

// The slots the game switches by index: a wrong layout silently muffles the wrong bus.
TEST_F(AudioServerTest, EffectSlotsFollowTheLayout) {
    struct Slot {
        const char* bus;
        int index;
        AudioEffectKind kind;
        // The state straight after reset(). The limiter in Voice slot 0 is the one listed effect
        // that starts enabled.
        bool on;
    } slots[] = {
        {"Effects", 0, AudioEffectKind::REVERB, false},    {"Effects", 1, AudioEffectKind::LOW_PASS, false},
        {"Effects", 2, AudioEffectKind::HIT_FILTER, false}, {"Voice", 0, AudioEffectKind::LIMITER, true},
        {"Voice", 1, AudioEffectKind::REVERB, false},      {"Voice", 2, AudioEffectKind::LOW_PASS, false},
        {"Voice", 3, AudioEffectKind::HIT_FILTER, false},  {"Music", 0, AudioEffectKind::HIT_FILTER, false},
        {"Music", 1, AudioEffectKind::LOW_PASS, false},    {"Music", 2, AudioEffectKind::REVERB, false},
    };
    for (const Slot& s : slots) {
        // A null slot must stop the test here, since the next line reads through the pointer.
        const AudioEffectSlot* fx = server().get_bus_effect(bus(s.bus), s.index);
        ASSERT_NE(fx, nullptr) << s.bus << " " << s.index;
        EXPECT_EQ(fx->kind, s.kind) << s.bus << " " << s.index;
        EXPECT_EQ(server().is_bus_effect_enabled(bus(s.bus), s.index), s.on) << s.bus << " " << s.index;
    }
    EXPECT_EQ(server().get_bus_effect_count(bus("Master")), 0);
    EXPECT_EQ(server().get_bus_effect_count(bus("Effects")), 3);
    EXPECT_EQ(server().get_bus_effect_count(bus("Music")), 3);
    EXPECT_EQ(server().get_bus_effect_count(bus("Voice")), 4);
}

TEST_F(AudioServerTest, SwitchingAnEffectTouchesOnlyThatSlot) {
    server().set_bus_effect_enabled(bus("Effects"), 1, true);
    server().set_bus_effect_enabled(bus("Voice"), 2, true);
    for (int b = 0; b < server().get_bus_count(); ++b)
        for (int e = 0; e < server().get_bus_effect_count(b); ++e) {
            // Voice slot 0 is expected on although this test did not switch it: that is the
            // limiter, enabled from the start.
            bool expected = (b == bus("Effects") && e == 1) || (b == bus("Voice") && (e == 2 || e == 0));
            EXPECT_EQ(server().is_bus_effect_enabled(b, e), expected) << b << "/" << e;
        }
    server().set_bus_effect_enabled(bus("Effects"), 1, false);
    EXPECT_FALSE(server().is_bus_effect_enabled(bus("Effects"), 1));
}

TEST_F(AudioServerTest, BadIndexesAreLoggedAndChangeNothing) {
    LogCapture log;
    server().set_bus_effect_enabled(bus("Effects"), 3, true);
    server().set_bus_effect_enabled(bus("Effects"), -1, true);
    server().set_bus_effect_enabled(9, 0, true);
    server().set_bus_volume_db(-1, -6);
    server().set_bus_mute(4, true);
    EXPECT_FALSE(server().is_bus_effect_enabled(bus("Music"), 7));
    EXPECT_EQ(server().get_bus_name(12), "");
    // These come from bus 9, bus -1, bus 4 and the name query for 12. Valid indexes run from 0 to
    // 3, so 4 is the first one past the end.
    EXPECT_EQ(log.count("no bus"), 4u);
    EXPECT_EQ(log.count("has no effect"), 2u);
    EXPECT_TRUE(log.contains("no effect 7"));
    for (int b = 0; b < server().get_bus_count(); ++b) {
        // 0 dB and unmuted is the starting state, so a bad index that was clamped onto a real bus
        // would show up here.
        EXPECT_EQ(server().get_bus_volume_db(b), 0.0);
        EXPECT_FALSE(server().is_bus_mute(b));
    }
}

TEST_F(AudioServerTest, VolumeAndMuteGiveTheOutputGain) {
    int effects = bus("Effects"), master = bus("Master");
    EXPECT_DOUBLE_EQ(server().get_bus_output_gain(effects), 1.0);
    server().set_bus_volume_db(effects, linear2db(0.5));
    EXPECT_NEAR(server().get_bus_output_gain(effects), 0.5, 1e-9);
    server().set_bus_volume_db(master, linear2db(0.5));
    // Gains multiply along the send: 0.5 on Effects times 0.5 on Master is 0.25. Music, still at 0
    // dB itself, gets Master's 0.5 alone.
    EXPECT_NEAR(server().get_bus_output_gain(effects), 0.25, 1e-9); // through Master
    EXPECT_NEAR(server().get_bus_output_gain(bus("Music")), 0.5, 1e-9);

    server().set_bus_mute(master, true);
    EXPECT_TRUE(server().is_bus_mute(master));
    EXPECT_EQ(server().get_bus_output_gain(effects), 0.0);
    server().set_bus_mute(master, false);

    server().set_bus_volume_db(effects, linear2db(0.0)); // a slider at 0
    // linear2db(0.0) is minus infinity, and the server stores it as a legal volume with a gain of
    // exactly 0. Plus infinity, in contrast, is refused.
    EXPECT_EQ(server().get_bus_volume_db(effects), -INF);
    EXPECT_EQ(server().get_bus_output_gain(effects), 0.0);
}

TEST_F(AudioServerTest, RefusesVolumesThatAreNotVolumes) {
    int music = bus("Music");
    // Differs from the default of 0 dB, so a refused call that reset the volume instead of leaving
    // it would be caught.
    server().set_bus_volume_db(music, -12);
    LogCapture log;
    server().set_bus_volume_db(music, std::nan(""));
    server().set_bus_volume_db(music, INF);
    EXPECT_EQ(server().get_bus_volume_db(music), -12);
    EXPECT_EQ(log.count("refused"), 2u);
    server().set_bus_volume_db(music, 300);
    // A finite volume that is too loud is clamped to the 24 dB ceiling, not refused, so 300
    // becomes 24.
    EXPECT_EQ(server().get_bus_volume_db(music), 24);
}

TEST_F(AudioServerTest, ResetRestoresTheStartingLayout) {
    server().set_bus_volume_db(1, -20);
    server().set_bus_mute(2, true);
    server().set_bus_effect_enabled(3, 0, false);
    // Moves the clock off zero, so that the get_time() check below proves something.
    server().step(1.5);
    server().reset();
    EXPECT_EQ(server().get_bus_volume_db(1), 0);
    EXPECT_FALSE(server().is_bus_mute(2));
    EXPECT_TRUE(server().is_bus_effect_enabled(3, 0));
    EXPECT_EQ(server().get_time(), 0);
    EXPECT_NE(server().get_null_backend(), nullptr);
}

TEST_F(AudioServerTest, NoDeviceMeansTheNullBackEnd) {
    // A driver that does not exist stands for a machine without sound.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    EXPECT_EQ(server().open_device(), Error::ERR_CANT_OPEN);
    // The expectation before this is not fatal, so the variable is cleared even when it fails and
    // later tests do not inherit it.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(server().is_device_open());
    ASSERT_NE(server().get_null_backend(), nullptr);
    EXPECT_STREQ(server().get_backend().get_name(), "null");
    EXPECT_TRUE(log.contains("no sound device"));
}

TEST_F(AudioServerTest, VoicesWithoutAnOwnerRunOnTheirOwn) {
    VoiceStart start;
    start.stream = Ref<AudioStream>::make();
    start.stream->set_length(0.5);
    start.bus = bus("Voice");
    // The empty ObjectID means that no node owns the voice; step() alone has to carry it to its
    // end.
    VoiceId v = server().start_voice(start, ObjectID());
    ASSERT_NE(v, 0u);
    server().step(0.25);
    EXPECT_TRUE(server().is_voice_active(v));
    EXPECT_DOUBLE_EQ(server().get_voice_position(v), 0.25);
    // The second quarter second brings the position to exactly the length of 0.5, which already
    // counts as finished.
    server().step(0.25);
    EXPECT_FALSE(server().is_voice_active(v));
    // The record stays after the voice has ended, so the way and time it ended can still be read.
    const PlaybackRecord* r = server().get_null_backend()->find_record(v);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bus, "Voice");
    EXPECT_EQ(r->end, PlaybackRecord::End::FINISHED);
    EXPECT_DOUBLE_EQ(r->end_time, 0.5);
}

} // namespace
} // namespace eng
