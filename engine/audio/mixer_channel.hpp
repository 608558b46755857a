#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_effects.hpp"

namespace eng {

class AudioServer;
struct AudioBus;

constexpr size_t MAX_BUS_SLOTS = 8;

// A bus as the audio thread sees it: the main thread publishes, the mixer reads.
struct MixerBus {
    std::atomic<float> gain{1.0f}; // the bus's and every fed bus's volume; 0 when any is muted
    std::array<std::atomic<bool>, MAX_BUS_SLOTS> enabled{};
    size_t slots = 0;

    void publish(const AudioServer& server, int bus);
};

// The effects of one bus's slots, with the switch state the audio thread last saw: an effect
// switched on starts from silence instead of replaying the tail it had when switched off.
class EffectChain {
public:
    EffectChain() = default;
    EffectChain(const AudioBus& bus, int sample_rate);

    // Audio thread. In at `pre_gain`, through the switched-on effects, out at `post_gain`.
    void run(int16_t* stereo, size_t frames, float pre_gain, float post_gain, const MixerBus& switches);
    void reset();
    bool empty() const { return _effects.empty(); }

private:
    std::vector<std::unique_ptr<AudioEffect>> _effects;
    std::array<bool, MAX_BUS_SLOTS> _was_on{};
};

// One mixer channel: the sound on it has a bus and a volume; the channel keeps its own chain for
// every bus, because two sounds must never share one reverb's state. The Master bus has no chain
// here: its effects run once on the whole mix.
class MixerChannel {
public:
    MixerChannel(const std::vector<AudioBus>& layout, int sample_rate);

    // Main thread: a new sound starts; returns its generation.
    uint32_t begin_sound(int bus, float voice_gain, float pan = 0.0f);
    void set_bus(int bus) { _bus.store(bus, std::memory_order_relaxed); }
    void set_voice_gain(float gain) { _gain.store(gain, std::memory_order_relaxed); }
    // -1 all left .. 1 all right: the far side fades, the near side keeps its level.
    void set_pan(float pan) { _pan.store(pan, std::memory_order_relaxed); }
    // The mixer saw the sound of `generation` end (any thread).
    void mark_done() { _done.store(_generation.load(std::memory_order_acquire), std::memory_order_release); }
    bool is_done(uint32_t generation) const { return _done.load(std::memory_order_acquire) == generation; }

    // Audio thread: the channel's interleaved 16-bit samples, `channels` per frame. Effects and
    // pan need stereo; other layouts get the volumes only.
    void process(int16_t* samples, size_t frames, int channels, std::span<const std::unique_ptr<MixerBus>> buses);

private:
    std::atomic<uint32_t> _generation{0};
    std::atomic<uint32_t> _done{0};
    std::atomic<int> _bus{0};
    std::atomic<float> _gain{1.0f};
    std::atomic<float> _pan{0.0f};
    uint32_t _seen_generation = 0; // audio thread
    std::vector<EffectChain> _chains;
};

} // namespace eng
