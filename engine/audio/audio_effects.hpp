#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace eng {

// Decibels and linear amplitude. 0 and below are silence (-inf dB), and -inf dB is 0.
double linear2db(double linear);
double db2linear(double db);

enum class AudioEffectKind {
    REVERB,     // a room around the sound
    LOW_PASS,   // muffling: under water, behind a wall
    HIT_FILTER, // a thin, distant sound for the moment after a heavy hit
    LIMITER,    // keeps loud peaks under full scale without hard clipping
};

const char* audio_effect_kind_name(AudioEffectKind kind);

// What one effect slot of a bus does. Each kind reads only its own fields.
struct AudioEffectParams {
    double cutoff_hz = 900.0;  // LOW_PASS
    double resonance = 0.707;  // LOW_PASS (filter Q)
    double low_cut_hz = 700.0; // HIT_FILTER: what is left is the band low_cut..high_cut
    double high_cut_hz = 3500.0;
    double gain_db = -4.0;     // HIT_FILTER: level of what is left
    double room_size = 0.6;    // REVERB, 0..1
    double damping = 0.5;      // REVERB, 0..1: how quickly the highs die in the tail
    double wet = 0.3;          // REVERB
    double dry = 1.0;          // REVERB
    double ceiling_db = -1.0;  // LIMITER: where the soft knee starts
};

// One effect's state. Buffers are interleaved stereo float frames, processed in place; nothing
// here allocates after construction, so the audio thread can call process() freely.
class AudioEffect {
public:
    virtual ~AudioEffect() = default;
    virtual AudioEffectKind kind() const = 0;
    // Forgets the tail (delay lines, filter memory).
    virtual void reset() = 0;
    virtual void process(float* frames, size_t frame_count) = 0;
};

std::unique_ptr<AudioEffect> make_audio_effect(AudioEffectKind kind, const AudioEffectParams& params,
                                               int sample_rate);

// Runs a chain over interleaved stereo 16-bit samples, the way a bus does: the sound enters at
// `pre_gain`, goes through the effects in order, and leaves at `post_gain`, clamped to 16 bits.
void process_stereo_int16(int16_t* samples, size_t frame_count, float pre_gain,
                          std::span<AudioEffect* const> effects, float post_gain);

} // namespace eng
