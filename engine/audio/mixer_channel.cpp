/*
 * Applies voice volume, bus effects, bus volume and pan to 16-bit samples in the audio thread,
 * steered by the main thread through atomics. MixerBus::publish copies a bus's state out of the
 * server, and begin_sound announces a new sound by raising the generation. process() then picks
 * the chain of the sound's bus and runs it with those values.
 */
#include "engine/audio/mixer_channel.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.hpp"

namespace eng {

// slots has to be set before this call, as it bounds the loop. A slot the server does not have is
// published as off.
void MixerBus::publish(const AudioServer& server, int bus) {
    gain.store(float(server.get_bus_output_gain(bus)), std::memory_order_relaxed);
    for (size_t s = 0; s < slots; ++s) {
        const AudioEffectSlot* slot = server.get_bus_effect(bus, int(s));
        enabled[s].store(slot && slot->enabled, std::memory_order_relaxed);
    }
}

EffectChain::EffectChain(const AudioBus& bus, int sample_rate) {
    // Cut to the size of the switch arrays. Switched-off slots get their effect too, so index s
    // means the same slot in _effects, _was_on and enabled.
    size_t n = std::min(bus.effects.size(), MAX_BUS_SLOTS);
    for (size_t s = 0; s < n; ++s) _effects.push_back(make_audio_effect(bus.effects[s].kind, bus.effects[s].params, sample_rate));
}

void EffectChain::reset() {
    for (auto& e : _effects) e->reset();
    _was_on.fill(false);
}

void EffectChain::run(int16_t* stereo, size_t frames, float pre_gain, float post_gain, const MixerBus& switches) {
    std::array<AudioEffect*, MAX_BUS_SLOTS> active{};
    size_t count = 0;
    for (size_t s = 0; s < _effects.size() && s < switches.slots; ++s) {
        bool on = switches.enabled[s].load(std::memory_order_relaxed);
        // Resets on the change from off to on: with switches off, on, on over three blocks, the
        // second block alone resets.
        if (on && !_was_on[s]) _effects[s]->reset();
        _was_on[s] = on;
        if (on) active[count++] = _effects[s].get();
    }
    // Called even with no active effect, because the two gains still have to be applied.
    process_stereo_int16(stereo, frames, pre_gain, std::span<AudioEffect* const>(active.data(), count), post_gain);
}

MixerChannel::MixerChannel(const std::vector<AudioBus>& layout, int sample_rate) {
    _chains.resize(layout.size());
    // Chains are indexed by bus number; entry 0 stays empty but keeps the numbering.
    for (size_t b = 1; b < layout.size(); ++b) _chains[b] = EffectChain(layout[b], sample_rate);
}

uint32_t MixerChannel::begin_sound(int bus, float voice_gain, float pan) {
    _bus.store(bus, std::memory_order_relaxed);
    _gain.store(voice_gain, std::memory_order_relaxed);
    _pan.store(pan, std::memory_order_relaxed);
    // Raised last, with release order, so the audio thread that sees the new generation also sees
    // its bus, gain and pan. The first sound gets 1 while _done starts at 0, so it does not look
    // finished.
    return _generation.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void MixerChannel::process(int16_t* samples, size_t frames, int channels,
                           std::span<const std::unique_ptr<MixerBus>> buses) {
    uint32_t gen = _generation.load(std::memory_order_acquire);
    if (gen != _seen_generation) {
        // A new sound: no tail of the last one may ring into it.
        for (EffectChain& c : _chains) c.reset();
        _seen_generation = gen;
    }
    int bus = _bus.load(std::memory_order_relaxed);
    // A bus number out of range falls back to Master, whose chain here is empty.
    if (bus < 0 || size_t(bus) >= buses.size() || size_t(bus) >= _chains.size()) bus = 0;
    float pre = _gain.load(std::memory_order_relaxed);
    float post = buses.empty() ? 1.0f : buses[size_t(bus)]->gain.load(std::memory_order_relaxed);
    if (channels == 2 && !buses.empty()) {
        _chains[size_t(bus)].run(samples, frames, pre, post, *buses[size_t(bus)]);
        float pan = std::clamp(_pan.load(std::memory_order_relaxed), -1.0f, 1.0f);
        // NaN passes through the clamp unchanged, so it is caught here and leaves the samples
        // centred.
        if (pan == 0.0f || !std::isfinite(pan)) return;
        // A balance: only the side away from the sound gets quieter, so nothing can clip.
        float left = pan > 0 ? 1.0f - pan : 1.0f, right = pan < 0 ? 1.0f + pan : 1.0f;
        // A pan of 0.25 gives left 0.75 and right 1, so a left sample of 1000 becomes 750.
        for (size_t i = 0; i < frames; ++i) {
            samples[2 * i] = int16_t(std::lrint(float(samples[2 * i]) * left));
            samples[2 * i + 1] = int16_t(std::lrint(float(samples[2 * i + 1]) * right));
        }
        return;
    }
    float gain = pre * post;
    // A gain that is not finite gives silence. Below, a sample of 30000 at gain 2 is held at 32767
    // instead of wrapping round.
    if (!std::isfinite(gain)) gain = 0;
    size_t n = frames * size_t(std::max(channels, 1));
    for (size_t i = 0; i < n; ++i)
        samples[i] = int16_t(std::clamp(std::lrint(float(samples[i]) * gain), -32768L, 32767L));
}

} // namespace eng
