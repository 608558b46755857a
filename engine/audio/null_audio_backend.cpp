/*
 * Plays voices without a sound device by moving their timelines and writing down what happened.
 * start() adds a voice and its record, the setters and stop() update that record, and update()
 * advances the timelines, empties sample queues and reports the voices that ended. Records outlive
 * their voices and stay until clear_records().
 */
#include "engine/audio/null_audio_backend.hpp"

#include <algorithm>

#include "engine/io/path.hpp"

namespace eng {

VoiceId NullAudioBackend::start(const VoiceStart& start) {
    VoiceId id = _next++;
    _now = start.start_time;
    Voice v;
    const AudioStream* s = start.stream.get();
    // Written so that NaN also gives 0, since it fails the comparison.
    v.timeline.position = start.from_position > 0 ? start.from_position : 0;
    v.timeline.length = s ? s->get_length() : -1;
    v.timeline.loop = s && s->has_loop();
    v.samples = start.samples;
    if (v.samples) v.timeline.loop = true; // plays until stopped
    PlaybackRecord r;
    r.voice = id;
    r.path = s ? s->get_stream_path() : start.label;
    r.generated = v.samples != nullptr;
    r.bus = start.bus_name;
    r.volume_db = r.last_volume_db = start.volume_db;
    r.pan = r.last_pan = start.pan;
    r.from_position = v.timeline.position;
    r.loop = v.timeline.loop;
    // A voice with neither a queue nor a stream counts as missing too.
    r.missing = !v.samples && (!s || s->is_missing());
    r.start_time = start.start_time;
    // An index, not a pointer, because a growing vector moves its records. It is taken before the
    // push, so it names the record about to be added.
    v.record = _records.size();
    _records.push_back(std::move(r));
    _voices.emplace(id, v);
    return id;
}

// Null for an unknown voice and for one whose record was cleared. The pointer holds until the next
// start() or clear_records().
PlaybackRecord* NullAudioBackend::_record_of(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || it->second.record == NO_RECORD) return nullptr;
    return &_records[it->second.record];
}

void NullAudioBackend::stop(VoiceId voice) {
    if (PlaybackRecord* r = _record_of(voice)) {
        r->end = PlaybackRecord::End::STOPPED;
        // stop() is given no time, so the end is dated with that of the latest start() or
        // update().
        r->end_time = _now;
    }
    _voices.erase(voice);
}

void NullAudioBackend::set_paused(VoiceId voice, bool paused) {
    auto it = _voices.find(voice);
    if (it != _voices.end()) it->second.timeline.paused = paused;
}

void NullAudioBackend::set_volume_db(VoiceId voice, double volume_db) {
    if (PlaybackRecord* r = _record_of(voice)) r->last_volume_db = volume_db;
}

void NullAudioBackend::set_pan(VoiceId voice, double pan) {
    if (PlaybackRecord* r = _record_of(voice)) r->last_pan = pan;
}

void NullAudioBackend::set_bus(VoiceId, int, const std::string&) {}

bool NullAudioBackend::is_active(VoiceId voice) const { return _voices.count(voice) != 0; }

bool NullAudioBackend::is_paused(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.timeline.paused;
}

double NullAudioBackend::get_position(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0 : it->second.timeline.position;
}

void NullAudioBackend::update(double delta, double now, std::vector<VoiceId>& ended) {
    _now = now;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        // A paused voice leaves its queue untouched.
        if (v.samples && !v.timeline.paused) {
            float peak = 0;
            const size_t taken = v.samples->drain(peak);
            if (PlaybackRecord* r = _record_of(it->first)) {
                r->generated_frames += taken;
                r->peak = std::max(r->peak, peak);
            }
        }
        if (!v.timeline.advance(delta)) {
            ++it;
            continue;
        }
        // The record is reached through _voices, so it has to be closed before the voice is
        // erased.
        if (PlaybackRecord* r = _record_of(it->first)) {
            r->end = PlaybackRecord::End::FINISHED;
            r->end_time = now;
        }
        // Ended voices are appended; what the caller already had in the list stays.
        ended.push_back(it->first);
        it = _voices.erase(it);
    }
}

// Searches the records rather than _voices, so it also finds voices that have ended.
const PlaybackRecord* NullAudioBackend::find_record(VoiceId voice) const {
    for (auto it = _records.rbegin(); it != _records.rend(); ++it)
        if (it->voice == voice) return &*it;
    return nullptr;
}

size_t NullAudioBackend::count_starts(std::string_view path) const {
    std::string norm;
    if (!normalize_path(path, norm)) return 0;
    if (!is_res_path(norm)) norm = "res://" + norm;
    size_t n = 0;
    for (const PlaybackRecord& r : _records)
        if (r.path == norm) ++n;
    return n;
}

void NullAudioBackend::clear_records() {
    _records.clear();
    // Voices still running play on unrecorded; their old index would otherwise point at a later
    // voice's record.
    for (auto& [id, v] : _voices) v.record = NO_RECORD;
}

} // namespace eng
