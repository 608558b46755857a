#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_sample_queue.hpp"
#include "engine/audio/audio_stream.hpp"

namespace eng {

class AudioServer;

// One sound playing (or held by a pause) in a back end. 0 means none.
using VoiceId = uint64_t;

struct VoiceStart {
    Ref<AudioStream> stream;
    // A voice fed by generated samples instead of a file (then `stream` stays null): it plays
    // what the queue holds until stopped and never finishes by itself. `label` names it in logs
    // and records.
    std::shared_ptr<AudioSampleQueue> samples;
    std::string label;
    int bus = 0;
    std::string bus_name;
    double volume_db = 0;
    double pan = 0;           // -1 all left .. 0 centred .. 1 all right
    double from_position = 0; // seconds into the stream
    double start_time = 0;    // the server's clock when it starts
};

// Where a voice is in its stream. Audio time runs with the tree's game time, one step per frame
// (the step's delta counts for voices started before it), so a sound of length L started at
// server time T ends at the step that reaches T + L. A stream of unknown length (missing or
// unreadable) is a zero-length sound: it ends at the first step, or, looping, plays silence
// until stopped.
struct VoiceTimeline {
    double position = 0;
    double length = -1; // seconds; < 0 unknown
    bool loop = false;
    bool paused = false;

    // Advances one step; true when a non-looping stream has reached its end.
    bool advance(double delta);
};

// The back end a server plays through: SDL_mixer with a device, or the recording null back end.
// Voices never fail to start: one that cannot sound (missing file, no free channel) still runs
// its timeline in silence, so players behave the same whatever the machine.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* get_name() const = 0;

    virtual VoiceId start(const VoiceStart& start) = 0;
    // Unknown or ended voices are ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual void set_paused(VoiceId voice, bool paused) = 0;
    virtual void set_volume_db(VoiceId voice, double volume_db) = 0;
    // -1 .. 1 (see VoiceStart::pan); the server clamps it.
    virtual void set_pan(VoiceId voice, double pan) = 0;
    virtual void set_bus(VoiceId voice, int bus, const std::string& bus_name) = 0;
    virtual bool is_active(VoiceId voice) const = 0;
    virtual double get_position(VoiceId voice) const = 0;

    // One audio step: `now` is the server's clock after it. Voices that ended by themselves
    // this step are appended to `ended` (and are gone from the back end).
    virtual void update(double delta, double now, std::vector<VoiceId>& ended) = 0;
    // A bus's volume, mute or effect switches changed.
    virtual void buses_changed(const AudioServer&) {}
};

} // namespace eng
