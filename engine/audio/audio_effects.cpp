/*
 * Converts between decibels and linear gain, and runs chains of effects over 16-bit stereo sound.
 * make_audio_effect builds a reverb, low-pass, hit filter or limiter from its parameters.
 * process_stereo_int16 turns samples into floats a block at a time, applies the first gain, passes
 * the block through the effects in order, then applies the second gain and writes the samples
 * back. Effects work in place on interleaved left and right values, with counts given in frames.
 * The filters and the reverb remember earlier sound between calls, so an instance should serve one
 * stream and be reset before another.
 */
#include "engine/audio/audio_effects.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace eng {

double linear2db(double linear) {
    // Written as a negation so that NaN joins zero and negative input in giving minus infinity.
    if (!(linear > 0)) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(linear);
}

double db2linear(double db) {
    if (std::isnan(db)) return 0.0;
    return std::pow(10.0, db / 20.0); // -inf gives exactly 0
}

const char* audio_effect_kind_name(AudioEffectKind kind) {
    switch (kind) {
    case AudioEffectKind::REVERB: return "reverb";
    case AudioEffectKind::LOW_PASS: return "low-pass";
    case AudioEffectKind::HIT_FILTER: return "hit filter";
    case AudioEffectKind::LIMITER: return "limiter";
    }
    return "?";
}

namespace {

// Filter memory that decays into the denormal range makes some CPUs crawl; the tail is inaudible
// long before that.
inline float flush_tiny(float x) { return std::fabs(x) < 1e-20f ? 0.0f : x; }

// A second-order filter section (transposed direct form II), one state pair per channel.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1[2] = {0, 0}, z2[2] = {0, 0};

    enum class Type { LOW_PASS, HIGH_PASS };

    // Works out the coefficients and clears the filter's memory, so calling it in mid-sound loses
    // the running state.
    void design(Type type, double cutoff_hz, double q, int sample_rate) {
        double fs = sample_rate > 0 ? sample_rate : 44100;
        // Keeps the cutoff below half the sample rate, where the formulas hold: 30,000 Hz at
        // 44,100 becomes 19,845.
        double fc = std::clamp(std::isfinite(cutoff_hz) ? cutoff_hz : 1000.0, 10.0, 0.45 * fs);
        double quality = std::clamp(std::isfinite(q) ? q : 0.707, 0.1, 10.0);
        double w0 = 2.0 * std::numbers::pi * fc / fs;
        double cw = std::cos(w0);
        double alpha = std::sin(w0) / (2.0 * quality);
        double a0 = 1.0 + alpha;
        double nb0, nb1, nb2;
        if (type == Type::LOW_PASS) {
            // These add up to 2(1 - cw), as do a0 and the two undivided a terms, so a constant
            // signal passes at gain 1.
            nb0 = (1.0 - cw) / 2.0;
            nb1 = 1.0 - cw;
            nb2 = (1.0 - cw) / 2.0;
        } else {
            // These add up to 0, so a constant signal is removed.
            nb0 = (1.0 + cw) / 2.0;
            nb1 = -(1.0 + cw);
            nb2 = (1.0 + cw) / 2.0;
        }
        b0 = float(nb0 / a0);
        b1 = float(nb1 / a0);
        b2 = float(nb2 / a0);
        a1 = float(-2.0 * cw / a0);
        a2 = float((1.0 - alpha) / a0);
        reset();
    }

    void reset() { z1[0] = z1[1] = z2[0] = z2[1] = 0; }

    float run(float x, int ch) {
        float y = b0 * x + z1[ch];
        // Uses the old z2, so it must come before z2 is updated.
        z1[ch] = flush_tiny(b1 * x - a1 * y + z2[ch]);
        z2[ch] = flush_tiny(b2 * x - a2 * y);
        return y;
    }

    void process(float* frames, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            frames[2 * i] = run(frames[2 * i], 0);
            frames[2 * i + 1] = run(frames[2 * i + 1], 1);
        }
    }
};

class LowPassEffect final : public AudioEffect {
public:
    LowPassEffect(const AudioEffectParams& p, int sample_rate) {
        _filter.design(Biquad::Type::LOW_PASS, p.cutoff_hz, p.resonance, sample_rate);
    }
    AudioEffectKind kind() const override { return AudioEffectKind::LOW_PASS; }
    void reset() override { _filter.reset(); }
    void process(float* frames, size_t count) override { _filter.process(frames, count); }

private:
    Biquad _filter;
};

class HitFilterEffect final : public AudioEffect {
public:
    HitFilterEffect(const AudioEffectParams& p, int sample_rate) {
        _low_cut.design(Biquad::Type::HIGH_PASS, p.low_cut_hz, 0.707, sample_rate);
        _high_cut.design(Biquad::Type::LOW_PASS, p.high_cut_hz, 0.707, sample_rate);
        // Capped at 0 dB, so this factor can lower the sound but never raise it: -6 gives about
        // 0.5, +6 gives 1.
        _gain = float(db2linear(std::isfinite(p.gain_db) ? std::min(p.gain_db, 0.0) : 0.0));
    }
    AudioEffectKind kind() const override { return AudioEffectKind::HIT_FILTER; }
    void reset() override {
        _low_cut.reset();
        _high_cut.reset();
    }
    void process(float* frames, size_t count) override {
        _low_cut.process(frames, count);
        _high_cut.process(frames, count);
        for (size_t i = 0; i < 2 * count; ++i) frames[i] *= _gain;
    }

private:
    Biquad _low_cut, _high_cut;
    float _gain = 1;
};

class LimiterEffect final : public AudioEffect {
public:
    explicit LimiterEffect(const AudioEffectParams& p) {
        double c = std::isfinite(p.ceiling_db) ? std::clamp(p.ceiling_db, -24.0, 0.0) : -1.0;
        // The ceiling setting marks where bending starts, not a hard maximum: -1 dB puts the knee
        // near 0.89, and louder samples can still come out above it.
        _knee = float(db2linear(c));
    }
    AudioEffectKind kind() const override { return AudioEffectKind::LIMITER; }
    void reset() override {}
    void process(float* frames, size_t count) override {
        // Below the knee the sound passes untouched; above it, it bends smoothly towards full
        // scale and never reaches past it.
        float room = 1.0f - _knee;
        for (size_t i = 0; i < 2 * count; ++i) {
            float x = frames[i];
            float a = std::fabs(x);
            if (a <= _knee) continue;
            // With a knee of 0.5, a sample of 1.0 becomes 0.5 + 0.5 * tanh(1), about 0.88. A knee
            // of 1 leaves no room to divide by, so the sample is cut to the knee.
            float bent = room > 0 ? _knee + room * std::tanh((a - _knee) / room) : _knee;
            frames[i] = std::copysign(bent, x);
        }
    }

private:
    float _knee = 0.89f;
};

// A small Schroeder room: parallel damped combs into two series all-passes, per channel, the
// right channel's delays a little longer so the tail spreads across the stereo field.
class ReverbEffect final : public AudioEffect {
public:
    ReverbEffect(const AudioEffectParams& p, int sample_rate) {
        // The delay tunings are counted in samples at 44,100 Hz; at 48,000 the 1,116 comb grows to
        // 1,214, which keeps its time about the same.
        double scale = (sample_rate > 0 ? sample_rate : 44100) / 44100.0;
        double room = std::clamp(std::isfinite(p.room_size) ? p.room_size : 0.6, 0.0, 1.0);
        double damp = std::clamp(std::isfinite(p.damping) ? p.damping : 0.5, 0.0, 1.0);
        // Ranges from 0.70 to 0.98, staying under 1 so that the tail dies away.
        _feedback = float(0.70 + 0.28 * room);
        _damp = float(0.4 * damp);
        _wet = float(std::clamp(std::isfinite(p.wet) ? p.wet : 0.3, 0.0, 1.0));
        _dry = float(std::clamp(std::isfinite(p.dry) ? p.dry : 1.0, 0.0, 1.0));
        for (int ch = 0; ch < 2; ++ch) {
            size_t spread = ch == 0 ? 0 : STEREO_SPREAD;
            for (size_t i = 0; i < COMBS; ++i) _combs[ch][i].resize(size_t(double(COMB_TUNING[i] + spread) * scale));
            for (size_t i = 0; i < ALLPASSES; ++i)
                _allpasses[ch][i].resize(size_t(double(ALLPASS_TUNING[i] + spread) * scale));
        }
    }
    AudioEffectKind kind() const override { return AudioEffectKind::REVERB; }

    void reset() override {
        for (auto& side : _combs)
            for (Comb& c : side) c.clear();
        for (auto& side : _allpasses)
            for (Allpass& a : side) a.clear();
    }

    void process(float* frames, size_t count) override {
        for (size_t i = 0; i < count; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                float in = frames[2 * i + size_t(ch)];
                // A steady input can build up about fifty-fold in a comb with feedback 0.98, and
                // four combs are added together, so little is fed in.
                float feed = in * INPUT_GAIN;
                float acc = 0;
                for (Comb& c : _combs[ch]) acc += c.run(feed, _feedback, _damp);
                for (Allpass& a : _allpasses[ch]) acc = a.run(acc);
                frames[2 * i + size_t(ch)] = in * _dry + acc * _wet;
            }
        }
    }

private:
    static constexpr size_t COMBS = 4, ALLPASSES = 2, STEREO_SPREAD = 23;
    static constexpr std::array<size_t, COMBS> COMB_TUNING{1116, 1188, 1277, 1356};
    static constexpr std::array<size_t, ALLPASSES> ALLPASS_TUNING{556, 441};
    static constexpr float INPUT_GAIN = 0.03f;

    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
        // At least one slot, so buf[pos] is valid even when a low sample rate scales the delay to
        // nothing.
        void resize(size_t n) { buf.assign(std::max<size_t>(n, 1), 0.0f); }
        void clear() {
            std::fill(buf.begin(), buf.end(), 0.0f);
            store = 0;
            pos = 0;
        }
        float run(float in, float feedback, float damp) {
            // The oldest sample, written buf.size() calls ago, is read before its slot is reused.
            float out = buf[pos];
            // A low-pass inside the loop: the more damping, the more treble is lost on each trip
            // round the buffer.
            store = flush_tiny(out * (1.0f - damp) + store * damp);
            buf[pos] = flush_tiny(in + store * feedback);
            if (++pos == buf.size()) pos = 0;
            return out;
        }
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
        void resize(size_t n) { buf.assign(std::max<size_t>(n, 1), 0.0f); }
        void clear() {
            std::fill(buf.begin(), buf.end(), 0.0f);
            pos = 0;
        }
        float run(float in) {
            float held = buf[pos];
            // Half of what was held goes round again. A single 1 gives -1 at once, then 1, 0.5,
            // 0.25 and so on, one per trip.
            buf[pos] = flush_tiny(in + held * 0.5f);
            if (++pos == buf.size()) pos = 0;
            return held - in;
        }
    };

    std::array<std::array<Comb, COMBS>, 2> _combs;
    std::array<std::array<Allpass, ALLPASSES>, 2> _allpasses;
    float _feedback = 0.84f, _damp = 0.2f, _wet = 0.3f, _dry = 1.0f;
};

} // namespace

std::unique_ptr<AudioEffect> make_audio_effect(AudioEffectKind kind, const AudioEffectParams& params,
                                               int sample_rate) {
    switch (kind) {
    case AudioEffectKind::REVERB: return std::make_unique<ReverbEffect>(params, sample_rate);
    case AudioEffectKind::LOW_PASS: return std::make_unique<LowPassEffect>(params, sample_rate);
    case AudioEffectKind::HIT_FILTER: return std::make_unique<HitFilterEffect>(params, sample_rate);
    case AudioEffectKind::LIMITER: return std::make_unique<LimiterEffect>(params);
    }
    // Reached only with a value outside the enum; process_stereo_int16 skips null entries.
    return nullptr;
}

// Both gains are linear factors, not decibels, and samples holds frame_count left and right pairs
// that are rewritten in place.
void process_stereo_int16(int16_t* samples, size_t frame_count, float pre_gain,
                          std::span<AudioEffect* const> effects, float post_gain) {
    constexpr size_t BLOCK = 256; // frames; on the stack, so the audio thread never allocates
    std::array<float, 2 * BLOCK> block;
    if (!std::isfinite(pre_gain)) pre_gain = 0;
    if (!std::isfinite(post_gain)) post_gain = 0;
    for (size_t done = 0; done < frame_count;) {
        // 600 frames go through as 256, 256 and 88; the effects' memory carries over between
        // blocks.
        size_t n = std::min(BLOCK, frame_count - done);
        int16_t* s = samples + 2 * done;
        for (size_t i = 0; i < 2 * n; ++i) block[i] = float(s[i]) * (pre_gain / 32768.0f);
        for (AudioEffect* e : effects)
            if (e) e->process(block.data(), n);
        for (size_t i = 0; i < 2 * n; ++i) {
            float v = block[i] * post_gain * 32768.0f;
            // Done before the clamp, which would let NaN through to lrint.
            if (!(v == v)) v = 0; // NaN
            // Full scale, 1.0, comes to 32,768, one more than int16_t holds.
            v = std::clamp(v, -32768.0f, 32767.0f);
            s[i] = int16_t(std::lrint(v));
        }
        done += n;
    }
}

} // namespace eng
