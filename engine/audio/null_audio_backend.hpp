#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace eng {

// What a headless run played, for tests: every start, with when and how it ended.
struct PlaybackRecord {
    enum class End { PLAYING, STOPPED, FINISHED };

    VoiceId voice = 0;
    std::string path; // "res://assets/sfx/coin_get.ogg"
    std::string bus;  // at the start
    double volume_db = 0;     // at the start
    double last_volume_db = 0; // the latest value set while it played
    double pan = 0;            // at the start
    double last_pan = 0;       // the latest value set while it played
    double from_position = 0;
    bool loop = false;
    bool missing = false; // no file: it was silent
    bool generated = false;      // fed by a sample queue; `path` is its label
    size_t generated_frames = 0; // frames taken from the queue so far
    float peak = 0;              // the loudest sample taken, 0 .. 1
    double start_time = 0;
    double end_time = -1; // -1 while it plays
    End end = End::PLAYING;
};

// No device: voices run on their timelines and every start is recorded; a generated voice's
// queue is emptied at every step, as a device would, and the record counts what it took. Stream lengths come from
// the files' headers (see AudioStream::get_length and VoiceTimeline for the unknown case).
class NullAudioBackend final : public AudioBackend {
public:
    const char* get_name() const override { return "null"; }

    VoiceId start(const VoiceStart& start) override;
    void stop(VoiceId voice) override;
    void set_paused(VoiceId voice, bool paused) override;
    void set_volume_db(VoiceId voice, double volume_db) override;
    void set_pan(VoiceId voice, double pan) override;
    void set_bus(VoiceId voice, int bus, const std::string& bus_name) override;
    bool is_active(VoiceId voice) const override;
    double get_position(VoiceId voice) const override;
    void update(double delta, double now, std::vector<VoiceId>& ended) override;

    // Oldest first.
    const std::vector<PlaybackRecord>& records() const { return _records; }
    // The latest record of a voice, or null.
    const PlaybackRecord* find_record(VoiceId voice) const;
    // How many times a file started (the path with or without "res://").
    size_t count_starts(std::string_view path) const;
    bool is_paused(VoiceId voice) const;
    size_t active_count() const { return _voices.size(); }
    void clear_records();

private:
    struct Voice {
        VoiceTimeline timeline;
        size_t record = NO_RECORD;
        std::shared_ptr<AudioSampleQueue> samples;
    };
    static constexpr size_t NO_RECORD = ~size_t(0);
    PlaybackRecord* _record_of(VoiceId voice);

    std::map<VoiceId, Voice> _voices;
    std::vector<PlaybackRecord> _records;
    VoiceId _next = 1;
    double _now = 0;
};

} // namespace eng
