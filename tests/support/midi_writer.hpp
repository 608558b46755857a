#pragma once

// Standard MIDI files written from notes, for test fixtures and for the game's own music (the
// content step tools/midi_build turns a score into a file with it). Times are in beats; at 60
// beats a minute a beat is a second.

#include <cstdint>
#include <vector>

namespace eng {

class MidiWriter {
public:
    explicit MidiWriter(double beats_per_minute = 60.0, int ticks_per_beat = 480);

    // On `track` (made as needed; track 0 carries the tempo).
    void program(int track, int channel, int program, double beat = 0.0);
    void note(int track, int channel, int key, double beat, double length, int velocity = 100);
    void control(int track, int channel, int controller, int value, double beat);
    // Every track ends here, or at its last event when that is later.
    void end_at(double beat) { _end_beat = beat; }

    // Format 0 with one track, 1 with more.
    std::vector<uint8_t> bytes() const;

private:
    struct Event {
        uint32_t tick;
        int order; // ties: note-offs before note-ons, so a repeated key restarts cleanly
        std::vector<uint8_t> data;
    };
    uint32_t _tick(double beat) const;
    std::vector<Event>& _track(int track);

    double _bpm;
    int _ticks_per_beat;
    double _end_beat = 0;
    std::vector<std::vector<Event>> _tracks;
};

} // namespace eng
