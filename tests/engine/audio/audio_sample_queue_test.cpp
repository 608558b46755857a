/*
 * Tests the queue that carries generated samples from a producer to the audio output, first alone
 * and then behind a voice of the AudioServer. Alone, samples are pushed as float stereo frames and
 * pulled as 16-bit output, with available() showing what was really taken. Behind a voice, the
 * null back end consumes the queue and its playback record shows what arrived. The server is
 * shared by the process, so the fixture resets it around each test.
 */
#include "engine/audio/audio_sample_queue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"

namespace eng {
namespace {

// A sine of `frames` frames at 44.1 kHz, the same on both sides.
std::vector<float> tone(size_t frames, double hz = 440.0, float amplitude = 0.5f, size_t offset = 0) {
    // offset shifts the starting phase, so blocks made with a running frame count join into one
    // unbroken sine.
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(offset + i) / 44100.0));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

std::vector<float> ramp(size_t frames) {
    std::vector<float> out(frames * 2);
    // Frame i becomes the 16-bit value i, so an output sample names the frame it came from. This
    // holds up to frame 32767, where the value reaches 1.0.
    for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = float(i) / 32767.0f;
    return out;
}

TEST(AudioSampleQueue, WaitsForItsCushionThenPlaysInOrder) {
    AudioSampleQueue q;
    std::vector<int16_t> out(256 * 2);
    const auto r = ramp(AudioSampleQueue::PRIME_FRAMES);
    q.push(r.data(), AudioSampleQueue::PRIME_FRAMES - 1);
    q.pull_s16(out.data(), 256, 2, 44100);
    EXPECT_EQ(out[0], 0);
    // The right side of frame 255. Frame 0 of the ramp is 0 anyway, so this sample is the telling
    // one: it would be 255 had playback begun.
    EXPECT_EQ(out[511], 0);
    EXPECT_EQ(q.available(), AudioSampleQueue::PRIME_FRAMES - 1) << "nothing is taken before the cushion is there";

    // The single missing frame completes the cushion. Playback must then start at frame 0, which
    // shows that the silent pull lost nothing.
    q.push(r.data() + 2 * (AudioSampleQueue::PRIME_FRAMES - 1), 1);
    q.pull_s16(out.data(), 256, 2, 44100);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(out[size_t(2 * i)], i);
        ASSERT_EQ(out[size_t(2 * i + 1)], i);
    }
    EXPECT_EQ(q.available(), AudioSampleQueue::PRIME_FRAMES - 256);
}

TEST(AudioSampleQueue, RunningDryWaitsForANewCushion) {
    AudioSampleQueue q;
    const auto t = tone(AudioSampleQueue::PRIME_FRAMES);
    q.push(t.data(), AudioSampleQueue::PRIME_FRAMES);
    // Filled with 7 so that the silence at the end must be written by the pull and cannot be left
    // over from the buffer.
    std::vector<int16_t> out((AudioSampleQueue::PRIME_FRAMES + 10) * 2, 7);
    q.pull_s16(out.data(), AudioSampleQueue::PRIME_FRAMES + 10, 2, 44100);
    EXPECT_EQ(out[out.size() - 1], 0) << "past the end is silence";
    EXPECT_EQ(q.available(), 0u);
    q.push(t.data(), 100); // less than a cushion: still silent
    q.pull_s16(out.data(), 50, 2, 44100);
    EXPECT_EQ(q.available(), 100u);
}

TEST(AudioSampleQueue, DropsWhatDoesNotFitAndDrainsEverything) {
    AudioSampleQueue q(44100, 4096);
    const auto t = tone(5000, 440.0, 0.25f);
    // push returns how many frames it accepted: of 5000, the 904 beyond the capacity of 4096 are
    // dropped.
    EXPECT_EQ(q.push(t.data(), 5000), 4096u);
    EXPECT_EQ(q.push(t.data(), 1), 0u);
    float peak = 0;
    EXPECT_EQ(q.drain(peak), 4096u);
    // The margin is needed because samples seldom fall exactly on the sine's crest.
    EXPECT_NEAR(peak, 0.25f, 1e-3f);
    EXPECT_EQ(q.available(), 0u);
    EXPECT_EQ(q.push(t.data(), 10), 10u); // room again, across the wrap
}

TEST(AudioSampleQueue, ResamplesToTheDeviceRateAndMixesDownToMono) {
    AudioSampleQueue q;
    const auto r = ramp(4096);
    q.push(r.data(), 4096);
    // A device at twice the rate takes every frame twice, halfway between on the odd ones.
    std::vector<int16_t> out(200);
    q.pull_s16(out.data(), 200, 1, 88200);
    // Output 3 lies at source position 1.5 and may round to 1 or 2, hence 0.51. Both sides of the
    // ramp are equal, so the mono mix keeps the value.
    for (int i = 0; i < 200; ++i) ASSERT_NEAR(out[size_t(i)], i / 2.0, 0.51) << i;
    // 200 output frames at double rate use up 100 source frames.
    EXPECT_EQ(q.available(), 4096u - 100u);
}

// A voice fed by generated samples, as the null back end records it: on its bus, with what it
// took from the queue.
class GeneratedVoiceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioServer::get().reset(); }
    void TearDown() override { AudioServer::get().reset(); }
};

TEST_F(GeneratedVoiceTest, AToneIsRecordedOnItsBusUntilStopped) {
    AudioServer& server = AudioServer::get();
    auto samples = std::make_shared<AudioSampleQueue>();
    VoiceStart start;
    start.samples = samples;
    start.label = "test tone";
    start.bus = server.get_bus_index("Music");
    start.volume_db = -3.0;
    const VoiceId voice = server.start_voice(start, ObjectID());
    ASSERT_NE(voice, 0u);

    size_t made = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // 735 frames are 44100 / 60, just what one step of a sixtieth of a second uses. After 120
        // steps, 88200 frames have been made.
        const auto t = tone(735, 440.0, 0.5f, made);
        samples->push(t.data(), 735);
        made += 735;
        server.step(1.0 / 60.0);
    }
    EXPECT_TRUE(server.is_voice_active(voice)) << "a generated voice never finishes by itself";
    const PlaybackRecord* r = server.get_null_backend()->find_record(voice);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->generated);
    EXPECT_FALSE(r->missing);
    EXPECT_EQ(r->path, "test tone");
    EXPECT_EQ(r->bus, "Music");
    EXPECT_DOUBLE_EQ(r->volume_db, -3.0);
    // Equality means that every pushed frame was taken, with none dropped or left waiting.
    EXPECT_EQ(r->generated_frames, made);
    EXPECT_NEAR(r->peak, 0.5f, 1e-3f);

    server.stop_voice(voice);
    // The record can still be found after the voice has stopped, and says how it ended.
    EXPECT_EQ(server.get_null_backend()->find_record(voice)->end, PlaybackRecord::End::STOPPED);
}

TEST_F(GeneratedVoiceTest, APausedVoiceLeavesItsSamplesQueued) {
    AudioServer& server = AudioServer::get();
    auto samples = std::make_shared<AudioSampleQueue>();
    VoiceStart start;
    start.samples = samples;
    const VoiceId voice = server.start_voice(start, ObjectID());
    const auto t = tone(735);
    samples->push(t.data(), 735);
    server.get_backend().set_paused(voice, true);
    // The vector only fills the parameter, and its contents are ignored. The temporary unique_ptr
    // lives until the end of the full expression, so the reference is valid throughout the call.
    server.get_backend().update(1.0 / 60.0, 1.0 / 60.0, *std::make_unique<std::vector<VoiceId>>());
    EXPECT_EQ(samples->available(), 735u);
    EXPECT_EQ(server.get_null_backend()->find_record(voice)->generated_frames, 0u);
}

} // namespace
} // namespace eng
