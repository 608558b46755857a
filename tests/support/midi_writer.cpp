/*
 * Gathers channel events per track at absolute ticks and encodes them only when bytes() runs.
 * Events may be added in any time order, because bytes() sorts each track and then writes the gaps
 * between neighbours as delta times. It works on copies, so a later call starts from the same
 * events.
 */
#include "tests/support/midi_writer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

void put_be(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// Seven bits a byte, highest group first, with the top bit set on all but the last: 480 becomes
// 0x83 0x60. Zero still takes one byte; four groups hold 28 bits.
void put_varlen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7f);
        v >>= 7;
    } while (v && n < 4);
    for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(groups[i] | (i ? 0x80 : 0)));
}

uint8_t clamp7(int v) { return uint8_t(std::clamp(v, 0, 127)); }

} // namespace

// The top bit of the header's division word would select SMPTE timing, so ticks stop at 0x7fff.
MidiWriter::MidiWriter(double beats_per_minute, int ticks_per_beat)
    : _bpm(beats_per_minute > 0 ? beats_per_minute : 120.0), _ticks_per_beat(std::clamp(ticks_per_beat, 1, 0x7fff)) {}

uint32_t MidiWriter::_tick(double beat) const { return uint32_t(std::lround(std::max(beat, 0.0) * _ticks_per_beat)); }

// The reference holds only until a later call grows the list of tracks.
std::vector<MidiWriter::Event>& MidiWriter::_track(int track) {
    const size_t t = size_t(std::max(track, 0));
    if (_tracks.size() <= t) _tracks.resize(t + 1);
    return _tracks[t];
}

void MidiWriter::program(int track, int channel, int program, double beat) {
    _track(track).push_back({_tick(beat), 0, {uint8_t(0xc0 | (channel & 15)), clamp7(program)}});
}

void MidiWriter::control(int track, int channel, int controller, int value, double beat) {
    _track(track).push_back({_tick(beat), 1, {uint8_t(0xb0 | (channel & 15)), clamp7(controller), clamp7(value)}});
}

void MidiWriter::note(int track, int channel, int key, double beat, double length, int velocity) {
    auto& events = _track(track);
    // MIDI reads a note-on with velocity 0 as a note-off, hence the minimum of 1.
    events.push_back({_tick(beat), 3, {uint8_t(0x90 | (channel & 15)), clamp7(key), uint8_t(std::clamp(velocity, 1, 127))}});
    events.push_back({_tick(beat + length), 2, {uint8_t(0x80 | (channel & 15)), clamp7(key), 0}});
}

std::vector<uint8_t> MidiWriter::bytes() const {
    std::vector<std::vector<Event>> tracks = _tracks;
    if (tracks.empty()) tracks.resize(1);
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    put_be(out, 6, 4);
    put_be(out, tracks.size() == 1 ? 0 : 1, 2);
    put_be(out, uint32_t(tracks.size()), 2);
    put_be(out, uint32_t(_ticks_per_beat), 2);
    const uint32_t end_tick = _tick(_end_beat);
    for (size_t t = 0; t < tracks.size(); ++t) {
        std::vector<Event> events = tracks[t];
        if (t == 0) {
            const uint32_t us_per_beat = uint32_t(std::lround(60'000'000.0 / _bpm));
            // Order -1 sorts the tempo ahead of other events at tick 0. At 60 beats a minute it is
            // 1,000,000 microseconds, bytes 0f 42 40.
            events.push_back({0, -1, {0xff, 0x51, 0x03, uint8_t(us_per_beat >> 16), uint8_t(us_per_beat >> 8), uint8_t(us_per_beat)}});
        }
        // Ticks must rise here, or the unsigned delta below would wrap. Full ties keep the order
        // they were added in.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        for (const Event& e : events) {
            put_varlen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.data.begin(), e.data.end());
        }
        put_varlen(body, end_tick > now ? end_tick - now : 0);
        body.insert(body.end(), {0xff, 0x2f, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put_be(out, uint32_t(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

} // namespace eng
