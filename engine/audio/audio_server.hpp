#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_effects.hpp"
#include "engine/core/error.hpp"
#include "engine/core/object_id.hpp"

namespace eng {

class NullAudioBackend;
class SceneTree;

struct AudioEffectSlot {
    AudioEffectKind kind = AudioEffectKind::LOW_PASS;
    AudioEffectParams params;
    bool enabled = false;
};

struct AudioBus {
    std::string name;
    double volume_db = 0;
    bool mute = false;
    int send = -1; // the bus this one feeds; -1 for Master, which feeds the device
    std::vector<AudioEffectSlot> effects;
};

// Whoever owns a voice (the players) hears from the server through this.
class AudioVoiceOwner {
public:
    // The voice is gone: `finished` when its stream reached its end, false when the back end
    // changed under it.
    virtual void _audio_voice_ended(VoiceId voice, bool finished) = 0;
    // Asked every audio step: whether the voice should hold where it is (tree pause).
    virtual bool _audio_voice_held() const = 0;

protected:
    ~AudioVoiceOwner() = default;
};

// The mixer as the game sees it: buses by name and index, their volumes, mutes and effect slots,
// and the back end the voices play through.
//
// The buses are Master (0), Effects (1), Music (2) and Voice (3); each feeds Master. Effect slots:
//   Effects: 0 reverb, 1 muffling low-pass, 2 hit filter
//   Music:   0 hit filter, 1 low-pass and 2 reverb (the story filters)
//   Voice:   0 limiter (on), 1 reverb, 2 muffling low-pass, 3 hit filter
// Every slot but the voice limiter starts switched off.
//
// Start-up uses the null back end; a window calls open_device(), which falls back to the null
// back end when the device cannot open. Audio steps with the frames of the tree its players are
// in (game time: a slowed tree slows the timelines; a real device still plays in real time).
// Main thread only; the SDL back end talks to its audio thread itself.
class AudioServer {
public:
    static AudioServer& get();
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    // --- buses. Bad indexes are logged and ignored; getters then give 0 / false / "".
    int get_bus_count() const { return int(_buses.size()); }
    int get_bus_index(std::string_view name) const; // -1 when there is none
    std::string get_bus_name(int bus) const;
    // -inf is silence (a volume slider at 0). NaN and +inf are refused; above +24 dB is clamped.
    void set_bus_volume_db(int bus, double volume_db);
    double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // The name of the bus it feeds ("" for Master).
    std::string get_bus_send(int bus) const;
    int get_bus_effect_count(int bus) const;
    // Null for a bad index.
    const AudioEffectSlot* get_bus_effect(int bus, int effect) const;
    void set_bus_effect_enabled(int bus, int effect, bool enabled);
    bool is_bus_effect_enabled(int bus, int effect) const;
    // The linear gain a sound on `bus` leaves with: its bus's and every fed bus's volume,
    // 0 when any of them is muted.
    double get_bus_output_gain(int bus) const;
    const std::vector<AudioBus>& get_buses() const { return _buses; }

    // --- back ends
    // SDL_mixer on the default device (SDL_AUDIODRIVER picks the driver). On failure the null
    // back end stays, the reason is logged, and ERR_CANT_OPEN is returned. Voices playing on
    // the old back end end without `finished`.
    Error open_device();
    void close_device();
    bool is_device_open() const { return _device_open; }
    AudioBackend& get_backend() { return *_backend; }
    // The recording back end, or null while a device is open.
    NullAudioBackend* get_null_backend();

    // Back to the start-up state: a fresh null back end, no voices, the default buses, clock 0.
    void reset();

    // --- voices and time
    // Seconds of audio steps so far.
    double get_time() const { return _time; }
    // One audio step: holds voices whose owners are paused, advances the rest, tells owners
    // whose voices ended. The tree's frames call it; tests may too.
    void step(double delta);
    // Audio follows the frames of one tree, the last one a player entered.
    void attach_tree(SceneTree* tree);

    // `owner_object` is the Object that is also the AudioVoiceOwner (it may be null).
    VoiceId start_voice(VoiceStart start, ObjectID owner_object);
    void stop_voice(VoiceId voice);
    void set_voice_volume_db(VoiceId voice, double volume_db);
    // -1 all left .. 1 all right; clamped, NaN is centred.
    void set_voice_pan(VoiceId voice, double pan);
    void set_voice_bus(VoiceId voice, int bus);
    bool is_voice_active(VoiceId voice) const;
    double get_voice_position(VoiceId voice) const;

private:
    AudioServer();
    void _set_default_buses();
    bool _check_bus(int bus, const char* what) const;
    void _buses_changed();
    void _replace_backend(std::unique_ptr<AudioBackend> backend, bool device);

    std::vector<AudioBus> _buses;
    std::unique_ptr<AudioBackend> _backend;
    bool _device_open = false;
    std::unordered_map<VoiceId, ObjectID> _owners;
    std::vector<VoiceId> _ended; // reused each step
    double _time = 0;
    ObjectID _tree;
    int _tree_hook = 0;
};

} // namespace eng
