/*
 * Tests the audio effects and the 16-bit mixing chain by feeding them made-up signals and
 * measuring what comes out. Sines give filter gains, an impulse shows the reverb's tail, and
 * square waves stress the effects at full scale. Float buffers are interleaved stereo, so a buffer
 * holds twice as many values as frames, and process takes the frame count. Effects work in place
 * and keep state between calls, which is why each test makes its own.
 */
#include "engine/audio/audio_effects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

namespace eng {
namespace {

constexpr int RATE = 44100;
constexpr double INF = std::numeric_limits<double>::infinity();

// Interleaved stereo frames of a sine on both channels.
std::vector<float> sine(double hz, double seconds, float amplitude = 0.5f) {
    // The fraction is cut off: 0.5 s gives 22050 frames, thus 44100 floats.
    size_t frames = size_t(seconds * RATE);
    std::vector<float> out(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        float v = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / RATE));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

// Root mean square of the left channel from frame `from` on.
double rms(const std::vector<float>& frames, size_t from = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; 2 * i < frames.size(); ++i, ++n) sum += double(frames[2 * i]) * frames[2 * i];
    // An empty range gives 0 instead of dividing by zero, so a check for silence also passes on an
    // empty buffer.
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

AudioEffectParams defaults() { return AudioEffectParams(); }

TEST(Decibels, ConvertBothWays) {
    // Decibels here are 20 * log10 of the amplitude: 0.5 gives -6.0206 and 0.1 gives -20. Each
    // pair is checked in both directions.
    struct Case {
        double linear, db;
    } cases[] = {{1.0, 0.0}, {0.5, -6.0206}, {2.0, 6.0206}, {0.1, -20.0}, {0.0001, -80.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(linear2db(c.linear), c.db, 1e-3) << c.linear;
        EXPECT_NEAR(db2linear(c.db), c.linear, 1e-4) << c.db;
    }
}

TEST(Decibels, SilenceIsMinusInfinity) {
    EXPECT_EQ(linear2db(0.0), -INF); // a volume slider at 0
    EXPECT_EQ(linear2db(-1.0), -INF);
    EXPECT_EQ(db2linear(-INF), 0.0);
    // A NaN level has to come out as silence, not travel on into the samples.
    EXPECT_EQ(db2linear(std::nan("")), 0.0);
}

// How much of a sine gets through each filter, once the filter has settled.
struct PassCase {
    AudioEffectKind kind;
    double hz;
    // Bounds on output level divided by input level: 1 is unchanged, 0 is fully blocked.
    double min_ratio, max_ratio;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the namespace of PassCase.
void PrintTo(const PassCase& c, std::ostream* os) { *os << audio_effect_kind_name(c.kind) << " at " << c.hz << " Hz"; }

class FilterPassband : public ::testing::TestWithParam<PassCase> {};

TEST_P(FilterPassband, LetsThroughWhatItShould) {
    const PassCase& c = GetParam();
    auto fx = make_audio_effect(c.kind, defaults(), RATE);
    std::vector<float> in = sine(c.hz, 0.5);
    std::vector<float> out = in;
    fx->process(out.data(), out.size() / 2);
    // Both levels skip the first 4410 frames (0.1 s), where the filter is still settling, and
    // cover the same remaining 17640, so the ratio is the steady gain.
    double ratio = rms(out, RATE / 10) / rms(in, RATE / 10);
    EXPECT_GE(ratio, c.min_ratio) << audio_effect_kind_name(c.kind) << " at " << c.hz << " Hz";
    EXPECT_LE(ratio, c.max_ratio) << audio_effect_kind_name(c.kind) << " at " << c.hz << " Hz";
}

// A loss of 4 dB is a ratio of 10^(-4/20), about 0.63, which lies inside the 0.45 to 0.7 allowed
// at 1500 Hz. The limiter gets a sine of amplitude 0.5 and must leave its level within one
// percent.
INSTANTIATE_TEST_SUITE_P(Filters, FilterPassband,
                         ::testing::Values(PassCase{AudioEffectKind::LOW_PASS, 100, 0.95, 1.05},
                                           PassCase{AudioEffectKind::LOW_PASS, 10000, 0.0, 0.05},
                                           // the hit filter keeps a middle band, 4 dB down
                                           PassCase{AudioEffectKind::HIT_FILTER, 60, 0.0, 0.1},
                                           PassCase{AudioEffectKind::HIT_FILTER, 1500, 0.45, 0.7},
                                           PassCase{AudioEffectKind::HIT_FILTER, 15000, 0.0, 0.1},
                                           PassCase{AudioEffectKind::LIMITER, 440, 0.99, 1.01}));

TEST(Filters, ChannelsStayApart) {
    auto fx = make_audio_effect(AudioEffectKind::LOW_PASS, defaults(), RATE);
    std::vector<float> in = sine(200, 0.2);
    for (size_t i = 1; i < in.size(); i += 2) in[i] = 0; // right channel silent
    fx->process(in.data(), in.size() / 2);
    // Compared exactly: a silent channel has nothing to filter, so any nonzero value has leaked
    // over from the left. The assert stops at the first such frame.
    for (size_t i = 1; i < in.size(); i += 2) ASSERT_EQ(in[i], 0.0f) << "frame " << i / 2;
}

TEST(Reverb, TailRingsAfterTheImpulse) {
    AudioEffectParams p;
    // Without this the impulse itself would appear in frame 0 and break the check for silence
    // below.
    p.dry = 0.0;
    auto fx = make_audio_effect(AudioEffectKind::REVERB, p, RATE);
    std::vector<float> buf(2 * RATE, 0.0f); // one second
    buf[0] = buf[1] = 1.0f;
    fx->process(buf.data(), buf.size() / 2);
    // Nothing can come out before the shortest delay line has gone round once.
    EXPECT_EQ(rms(std::vector<float>(buf.begin(), buf.begin() + 2 * 400)), 0.0);
    // Covers frames 4410 to 11024, from 0.1 s to 0.25 s after the impulse. The threshold only asks
    // that something still rings, not how loudly.
    double tail = rms(std::vector<float>(buf.begin() + 2 * (RATE / 10), buf.begin() + 2 * (RATE / 4)));
    EXPECT_GT(tail, 1e-5);
}

TEST(Reverb, DryOnlyWhenWetIsZero) {
    AudioEffectParams p;
    p.wet = 0.0;
    p.dry = 1.0;
    auto fx = make_audio_effect(AudioEffectKind::REVERB, p, RATE);
    std::vector<float> in = sine(300, 0.1);
    std::vector<float> out = in;
    fx->process(out.data(), out.size() / 2);
    // Exact equality, sample by sample: even a trace of the wet path fails.
    EXPECT_EQ(out, in);
}

// Each TEST_P on this fixture runs once per effect kind listed in the instantiation below; a kind
// left out there is not covered.
class EveryEffect : public ::testing::TestWithParam<AudioEffectKind> {};

// Full-scale square waves are the worst a game sound throws at a filter: nothing may blow up
// or turn into NaN, which would be a burst of noise on the speakers.
TEST_P(EveryEffect, StaysFiniteAndBoundedOnFullScaleInput) {
    auto fx = make_audio_effect(GetParam(), defaults(), RATE);
    // Two channels times two seconds. The sign flips every 50 frames, so a period is 100 frames,
    // or 441 Hz, starting at -1.
    std::vector<float> buf(2 * 2 * RATE);
    for (size_t i = 0; i < buf.size() / 2; ++i) buf[2 * i] = buf[2 * i + 1] = (i / 50) % 2 ? 1.0f : -1.0f;
    fx->process(buf.data(), buf.size() / 2);
    float peak = 0;
    for (float v : buf) {
        // Must come before the maximum: std::max(peak, NaN) keeps peak, so a NaN would otherwise
        // go unnoticed.
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    // The limit is above 1 because a filter may overshoot on a square wave's edges; it catches
    // runaway growth, not mild peaks.
    EXPECT_LT(peak, 4.0f) << audio_effect_kind_name(GetParam());
}

TEST_P(EveryEffect, ResetForgetsTheTail) {
    auto fx = make_audio_effect(GetParam(), defaults(), RATE);
    std::vector<float> loud = sine(500, 0.2, 0.9f);
    fx->process(loud.data(), loud.size() / 2);
    fx->reset();
    // Half a second of silence, 22050 frames. With silent input, anything heard can only come from
    // state that survived the reset.
    std::vector<float> quiet(2 * RATE / 2, 0.0f);
    fx->process(quiet.data(), quiet.size() / 2);
    EXPECT_EQ(rms(quiet), 0.0) << audio_effect_kind_name(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryEffect,
                         ::testing::Values(AudioEffectKind::REVERB, AudioEffectKind::LOW_PASS,
                                           AudioEffectKind::HIT_FILTER, AudioEffectKind::LIMITER),
                         [](const auto& param_info) {
                             std::string n = audio_effect_kind_name(param_info.param);
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so dashes and spaces are replaced. The results must also
                             // stay distinct.
                             std::replace(n.begin(), n.end(), '-', '_');
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST(Limiter, NeverPassesFullScaleAndLeavesQuietSoundsAlone) {
    auto fx = make_audio_effect(AudioEffectKind::LIMITER, defaults(), RATE);
    // Three stereo frames. The first stays under the level where bending starts and must come back
    // bit for bit; -3 and 20 are far over full scale and must land within 1 while keeping their
    // sign and order.
    std::vector<float> buf = {0.2f, -0.5f, 0.95f, -3.0f, 20.0f, -1.0f};
    fx->process(buf.data(), buf.size() / 2);
    EXPECT_EQ(buf[0], 0.2f);
    EXPECT_EQ(buf[1], -0.5f);
    for (float v : buf) EXPECT_LE(std::fabs(v), 1.0f);
    EXPECT_LT(buf[3], -0.89f); // sign and size kept, just bent
    EXPECT_GT(buf[4], buf[2]); // louder stays louder
}

TEST(Int16Chain, GainsApplyAndClampToSixteenBits) {
    std::vector<int16_t> s = {16000, -16000, 32767, -32768, 100, -100};
    // 16000 * 4 = 64000 is over the range and clamps to 32767, its negative to -32768, while 100
    // simply becomes 400. Wrapping instead of clamping would flip signs.
    process_stereo_int16(s.data(), s.size() / 2, 1.0f, {}, 4.0f);
    EXPECT_EQ(s, (std::vector<int16_t>{32767, -32768, 32767, -32768, 400, -400}));

    std::vector<int16_t> h = {1000, -1000, 3, 0};
    process_stereo_int16(h.data(), h.size() / 2, 0.5f, {}, 1.0f);
    // 3 * 0.5 = 1.5 becomes 2, so results are rounded; truncation would give 1.
    EXPECT_EQ(h, (std::vector<int16_t>{500, -500, 2, 0}));
}

TEST(Int16Chain, UnityWithoutEffectsIsExact) {
    std::vector<int16_t> s(2 * 1000);
    // Steps of 37 from -32768 reach 32759 at i = 1771, then wrap to -32740, so the samples span
    // nearly the whole 16-bit range with both signs.
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(int(i * 37 % 65536) - 32768);
    std::vector<int16_t> copy = s;
    process_stereo_int16(s.data(), s.size() / 2, 1.0f, {}, 1.0f);
    EXPECT_EQ(s, copy);
}

TEST(Int16Chain, BadGainIsSilence) {
    std::vector<int16_t> s = {1000, 1000};
    // Converting a NaN to an integer is undefined in C++, so the gain has to be caught before the
    // samples are converted back.
    process_stereo_int16(s.data(), 1, std::nanf(""), {}, 1.0f);
    EXPECT_EQ(s, (std::vector<int16_t>{0, 0}));
}

TEST(Int16Chain, RunsEffectsOverLongBuffers) {
    // Longer than the chain's internal block, so the filter state must carry across blocks.
    auto a = make_audio_effect(AudioEffectKind::LOW_PASS, defaults(), RATE);
    // A second filter with its own state serves as the reference: it takes the same signal as
    // floats in a single call.
    auto b = make_audio_effect(AudioEffectKind::LOW_PASS, defaults(), RATE);
    std::vector<float> f = sine(8000, 0.05, 0.5f);
    std::vector<int16_t> s(f.size());
    for (size_t i = 0; i < f.size(); ++i) s[i] = int16_t(std::lrint(f[i] * 32768.0f));
    // The chain holds plain pointers; a keeps ownership and must outlive the call.
    AudioEffect* chain[] = {a.get()};
    process_stereo_int16(s.data(), s.size() / 2, 1.0f, chain, 1.0f);
    b->process(f.data(), f.size() / 2);
    // f now holds the reference output. The margin of 2 leaves room for rounding to 16 bits on the
    // way in and again on the way out.
    for (size_t i = 0; i < f.size(); ++i) ASSERT_NEAR(s[i], f[i] * 32768.0f, 2.0) << "sample " << i;
}

} // namespace
} // namespace eng
