/*
 * Feeds 16-bit sample buffers through a MixerChannel and checks the samples that come out,
 * covering effects, gains, pan and the end of a sound. State flows one way: a test changes the
 * AudioServer, publish() passes that on to the MixerBus objects, and process() reads those and
 * rewrites the buffer in place. A server change therefore needs a publish() before the next
 * process(). begin_sound() must come first, as it picks the bus, gain and pan and clears what the
 * previous sound left behind.
 */
#include "engine/audio/mixer_channel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_server.hpp"

namespace eng {
namespace {

constexpr int RATE = 44100;

// What the SDL back end's effect hook does with one channel, on buffers instead of a device.
class MixerChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server().reset();
        // One MixerBus for each server bus, in the same order, because a bus index is used for
        // both lists. The slot count is filled in before the first publish().
        for (int b = 0; b < server().get_bus_count(); ++b) {
            auto bus = std::make_unique<MixerBus>();
            bus->slots = size_t(server().get_bus_effect_count(b));
            buses.push_back(std::move(bus));
        }
        publish();
        channel = std::make_unique<MixerChannel>(server().get_buses(), RATE);
    }
    void TearDown() override { server().reset(); }

    static AudioServer& server() { return AudioServer::get(); }
    int bus(const char* name) { return server().get_bus_index(name); }
    void publish() {
        for (size_t b = 0; b < buses.size(); ++b) buses[b]->publish(server(), int(b));
    }

    // A 700 Hz sine in interleaved stereo with the same value on both sides, hence two samples for
    // each frame. An amplitude of 0.5 peaks at about 16383.
    std::vector<int16_t> tone(size_t frames, double amplitude = 0.5) {
        std::vector<int16_t> s(2 * frames);
        for (size_t i = 0; i < frames; ++i)
            s[2 * i] = s[2 * i + 1] = int16_t(amplitude * 32767 * std::sin(2 * std::numbers::pi * 700 * double(i) / RATE));
        return s;
    }
    // Left-channel energy of what the channel makes of `frames` of silence.
    double ring_out(size_t frames = RATE / 4) {
        std::vector<int16_t> quiet(2 * frames, 0);
        channel->process(quiet.data(), frames, 2, buses);
        double sum = 0;
        for (size_t i = 0; i < frames; ++i) sum += std::fabs(double(quiet[2 * i]));
        return sum;
    }
    // Fills the effects' memory with a loud quarter second; the output itself is thrown away.
    void play_loud() {
        std::vector<int16_t> loud = tone(RATE / 4, 0.9);
        channel->process(loud.data(), RATE / 4, 2, buses);
    }

    std::vector<std::unique_ptr<MixerBus>> buses;
    std::unique_ptr<MixerChannel> channel;
};

TEST_F(MixerChannelTest, TheBusReverbRingsOnAfterTheSound) {
    server().set_bus_effect_enabled(bus("Effects"), 0, true);
    publish();
    channel->begin_sound(bus("Effects"), 1.0f);
    play_loud();
    EXPECT_GT(ring_out(), 0.0);
}

TEST_F(MixerChannelTest, ANewSoundStartsWithoutTheLastOnesTail) {
    server().set_bus_effect_enabled(bus("Effects"), 0, true);
    publish();
    channel->begin_sound(bus("Effects"), 1.0f);
    play_loud();
    // Same bus and same settings, so the new start is the only thing that can have removed the
    // tail.
    channel->begin_sound(bus("Effects"), 1.0f);
    EXPECT_EQ(ring_out(), 0.0);
}

TEST_F(MixerChannelTest, SwitchingAnEffectBackOnStartsFromSilence) {
    int effects = bus("Effects");
    server().set_bus_effect_enabled(effects, 0, true);
    publish();
    channel->begin_sound(effects, 1.0f);
    play_loud();
    server().set_bus_effect_enabled(effects, 0, false);
    publish();
    // This short buffer also lets the channel run once with the effect off, before it is switched
    // on again.
    EXPECT_EQ(ring_out(64), 0.0); // off: the dry silence only
    server().set_bus_effect_enabled(effects, 0, true);
    publish();
    EXPECT_EQ(ring_out(), 0.0) << "the old tail came back with the switch";
}

TEST_F(MixerChannelTest, VoiceAndBusVolumesMultiply) {
    server().set_bus_volume_db(bus("Music"), linear2db(0.5));
    publish();
    channel->begin_sound(bus("Music"), 0.5f);
    std::vector<int16_t> s = {16000, -16000, 8000, 400};
    channel->process(s.data(), 2, 2, buses);
    // 0.5 for the voice times 0.5 for the bus is 0.25, so 16000 becomes 4000 and 400 becomes 100.
    EXPECT_EQ(s, (std::vector<int16_t>{4000, -4000, 2000, 100}));

    // The sound plays on Music, so this shows that a published bus already includes Master's mute.
    server().set_bus_mute(bus("Master"), true);
    publish();
    std::vector<int16_t> m = {16000, -16000};
    channel->process(m.data(), 1, 2, buses);
    EXPECT_EQ(m, (std::vector<int16_t>{0, 0}));
}

TEST_F(MixerChannelTest, SetBusAndGainApplyToThePlayingSound) {
    server().set_bus_volume_db(bus("Voice"), linear2db(0.25));
    publish();
    channel->begin_sound(bus("Effects"), 1.0f);
    channel->set_bus(bus("Voice"));
    channel->set_voice_gain(2.0f);
    std::vector<int16_t> s = {8000, 8000};
    channel->process(s.data(), 1, 2, buses);
    // The Voice bus at 0.25 times a voice gain of 2.0 is 0.5, so 8000 becomes 4000. Had the sound
    // stayed on Effects, it would be 16000.
    EXPECT_EQ(s[0], 4000); // the voice limiter leaves a quiet sample alone
}

TEST_F(MixerChannelTest, PanFadesTheFarSideOnly) {
    struct Case {
        float pan;
        int16_t left, right;
    };
    // A balance: the near side keeps its level, so a loud sound never clips when panned.
    const Case cases[] = {{0.0f, 8000, 8000}, {1.0f, 0, 8000}, {-1.0f, 8000, 0}, {0.5f, 4000, 8000},
                          {-0.25f, 8000, 6000}, {7.0f, 0, 8000}};
    // A pan of 0.5 leaves the left side 1 - 0.5 of its level, 4000 of 8000, and -0.25 leaves the
    // right side 6000. 7.0 is clamped to 1.0; unclamped, the left factor would be -6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        channel->begin_sound(bus("Effects"), 1.0f, c.pan);
        std::vector<int16_t> s = {8000, 8000, 8000, 8000};
        channel->process(s.data(), 2, 2, buses);
        EXPECT_EQ(s, (std::vector<int16_t>{c.left, c.right, c.left, c.right}));
    }
    channel->set_pan(-1.0f); // moved while it plays
    std::vector<int16_t> s = {8000, 8000};
    channel->process(s.data(), 1, 2, buses);
    EXPECT_EQ(s, (std::vector<int16_t>{8000, 0}));
    // Without a pan argument the sound is centred, so the -1.0 set just before does not carry
    // over.
    channel->begin_sound(bus("Effects"), 1.0f); // a new sound starts centred
    std::vector<int16_t> mono = {1000, 1000};
    channel->process(mono.data(), 1, 2, buses);
    EXPECT_EQ(mono, (std::vector<int16_t>{1000, 1000}));
}

TEST_F(MixerChannelTest, OtherSpeakerLayoutsGetTheirVolumeOnly) {
    // The low-pass is on, yet the result below is exactly half of each sample: with one channel
    // instead of two, effects are skipped and the gain alone applies.
    server().set_bus_effect_enabled(bus("Effects"), 1, true);
    publish();
    channel->begin_sound(bus("Effects"), 0.5f);
    std::vector<int16_t> mono = {1000, -1000, 30000};
    channel->process(mono.data(), 3, 1, buses);
    EXPECT_EQ(mono, (std::vector<int16_t>{500, -500, 15000}));
}

TEST_F(MixerChannelTest, ABusOutOfRangePlaysAsMaster) {
    server().set_bus_volume_db(bus("Master"), linear2db(0.5));
    publish();
    // There is no bus 17. The halved samples show that Master's gain was used, where a bus at 0 dB
    // would have left 1000.
    channel->begin_sound(17, 1.0f);
    std::vector<int16_t> s = {1000, 1000};
    channel->process(s.data(), 1, 2, buses);
    EXPECT_EQ(s, (std::vector<int16_t>{500, 500}));
}

TEST_F(MixerChannelTest, DoneMatchesOnlyTheSoundThatEnded) {
    uint32_t first = channel->begin_sound(1, 1.0f);
    channel->mark_done();
    EXPECT_TRUE(channel->is_done(first));
    uint32_t second = channel->begin_sound(1, 1.0f);
    // The done mark was set before this sound began and belongs to the first id, so a late end
    // notice cannot finish the sound that took over the channel.
    EXPECT_FALSE(channel->is_done(second));
    EXPECT_NE(first, second);
}

} // namespace
} // namespace eng
