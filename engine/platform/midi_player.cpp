/*
 * Turns a MIDI file into queued events and audio samples, driven by the node's internal process
 * notifications. play() checks the file and builds a FluidSynth player. Each processed frame then
 * asks render() for that frame's worth of samples, and rendering them is what moves the song
 * forward. Events met on the way are collected by a C callback and emitted as signals once the
 * synthesiser has returned. Ending goes through _end(), which raises a generation count so that a
 * render() in progress notices. The audio voice is optional: it can come and go while the song and
 * its events carry on.
 */
#include "engine/platform/midi_player.hpp"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_sample_queue.hpp"
#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/platform/shared_library.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(MidiPlayer);

namespace {

constexpr const char* FLUIDSYNTH_LIBRARY = "libfluidsynth.so.3";
constexpr size_t RENDER_BLOCK_FRAMES = 1024; // frames rendered per call into the synthesiser

// One path shared by all players, held in a function-local static so that it is built at first
// use, whatever the order in which other globals initialise.
std::string& soundfont_path() {
    static std::string path = "/usr/share/sounds/sf2/default-GM.sf2";
    return path;
}

// FluidSynth, opened the first time a MIDI file plays: most runs never play one.
struct FluidApi {
    // decltype takes each signature from the FluidSynth header without calling the function, so
    // nothing here needs the library at link time. A pointer that resolve() fills has the type the
    // header declares.
    decltype(&new_fluid_settings) new_settings = nullptr;
    decltype(&delete_fluid_settings) delete_settings = nullptr;
    decltype(&fluid_settings_setstr) setstr = nullptr;
    decltype(&fluid_settings_setint) setint = nullptr;
    decltype(&fluid_settings_setnum) setnum = nullptr;
    decltype(&new_fluid_synth) new_synth = nullptr;
    decltype(&delete_fluid_synth) delete_synth = nullptr;
    decltype(&fluid_synth_sfload) sfload = nullptr;
    decltype(&fluid_synth_write_float) write_float = nullptr;
    decltype(&fluid_synth_handle_midi_event) handle_event = nullptr;
    decltype(&fluid_synth_system_reset) system_reset = nullptr;
    decltype(&new_fluid_player) new_player = nullptr;
    decltype(&delete_fluid_player) delete_player = nullptr;
    decltype(&fluid_player_add_mem) add_mem = nullptr;
    decltype(&fluid_player_play) player_play = nullptr;
    decltype(&fluid_player_stop) player_stop = nullptr;
    decltype(&fluid_player_get_status) player_status = nullptr;
    decltype(&fluid_player_get_current_tick) current_tick = nullptr;
    decltype(&fluid_player_get_total_ticks) total_ticks = nullptr;
    decltype(&fluid_player_set_playback_callback) set_playback_callback = nullptr;
    decltype(&fluid_midi_event_get_type) event_type = nullptr;
    decltype(&fluid_midi_event_get_channel) event_channel = nullptr;
    decltype(&fluid_midi_event_get_key) event_key = nullptr;
    decltype(&fluid_midi_event_get_velocity) event_velocity = nullptr;
    decltype(&fluid_set_log_function) set_log_function = nullptr;
};

// Has the signature that fluid_set_log_function expects; the level and the user data are not used.
void fluid_log(int, const char* message, void*) { log_debug(cat("FluidSynth: ", message ? message : "")); }

// The lambda runs once per process, so a library that failed to load is not tried again and later
// calls return null at once. Both the library handle and the table are static, because the
// pointers in the table are usable only while the library stays loaded. It is all or nothing: one
// missing symbol stops the && chain and gives null, so code holding a non-null result need not
// test single pointers.
const FluidApi* fluid_api() {
    static const FluidApi* api = []() -> const FluidApi* {
        static SharedLibrary lib(FLUIDSYNTH_LIBRARY, "MIDI music");
        static FluidApi a;
        const bool found =
            lib.resolve(a.new_settings, "new_fluid_settings") &&
            lib.resolve(a.delete_settings, "delete_fluid_settings") &&
            lib.resolve(a.setstr, "fluid_settings_setstr") &&
            lib.resolve(a.setint, "fluid_settings_setint") &&
            lib.resolve(a.setnum, "fluid_settings_setnum") &&
            lib.resolve(a.new_synth, "new_fluid_synth") &&
            lib.resolve(a.delete_synth, "delete_fluid_synth") &&
            lib.resolve(a.sfload, "fluid_synth_sfload") &&
            lib.resolve(a.write_float, "fluid_synth_write_float") &&
            lib.resolve(a.handle_event, "fluid_synth_handle_midi_event") &&
            lib.resolve(a.system_reset, "fluid_synth_system_reset") &&
            lib.resolve(a.new_player, "new_fluid_player") &&
            lib.resolve(a.delete_player, "delete_fluid_player") &&
            lib.resolve(a.add_mem, "fluid_player_add_mem") &&
            lib.resolve(a.player_play, "fluid_player_play") &&
            lib.resolve(a.player_stop, "fluid_player_stop") &&
            lib.resolve(a.player_status, "fluid_player_get_status") &&
            lib.resolve(a.current_tick, "fluid_player_get_current_tick") &&
            lib.resolve(a.total_ticks, "fluid_player_get_total_ticks") &&
            lib.resolve(a.set_playback_callback, "fluid_player_set_playback_callback") &&
            lib.resolve(a.event_type, "fluid_midi_event_get_type") &&
            lib.resolve(a.event_channel, "fluid_midi_event_get_channel") &&
            lib.resolve(a.event_key, "fluid_midi_event_get_key") &&
            lib.resolve(a.event_velocity, "fluid_midi_event_get_velocity") &&
            lib.resolve(a.set_log_function, "fluid_set_log_function");
        if (!found) return nullptr;
        // Its messages go to our log, not to stderr; its debug chatter nowhere.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN}) a.set_log_function(level, fluid_log, nullptr);
        // A null function silences these levels instead of leaving the library's default printer
        // in place.
        for (int level : {FLUID_INFO, FLUID_DBG}) a.set_log_function(level, nullptr, nullptr);
        return &a;
    }();
    return api;
}

// ---------------------------------------------------------------- file check

struct Reader {
    // A view of the caller's bytes, not a copy; they must outlive the reader.
    std::span<const uint8_t> bytes;
    size_t at = 0;
    // Compares n with what is left rather than testing at + n, which could wrap for a huge length.
    // The first test keeps the unsigned subtraction from going below zero.
    bool has(size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
    bool u8(uint32_t& v) {
        if (!has(1)) return false;
        v = bytes[at++];
        return true;
    }
    // Reads n bytes, most significant first: 0x01 0xE0 gives 1 << 8 | 0xE0 = 480. On failure
    // neither v nor the position changes. n must be at most 4 to fit v.
    bool be(size_t n, uint32_t& v) {
        if (!has(n)) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | bytes[at++];
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool varlen(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t b;
            if (!u8(b)) return false;
            // Each byte adds seven bits and its top bit says that another follows: 0x81 0x48 gives
            // 1 << 7 | 0x48 = 200.
            v = v << 7 | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        // The fourth byte still asked for another one.
        return false;
    }
};

// Walks the events of one track without playing them, keeping the running status as it goes. Each
// length is tested against the chunk before it is skipped, so an event cannot reach into the next
// chunk. An empty track passes.
bool check_track(std::span<const uint8_t> track, std::string& why) {
    Reader r{track};
    // The last channel status, 0x80 to 0xEF, which following events may leave out. 0 means there
    // is none to reuse, as at the start and after a meta or system exclusive event.
    uint32_t running = 0;
    while (r.has(1)) {
        uint32_t delta, status;
        if (!r.varlen(delta)) return why = "a bad delta time", false;
        if (!r.u8(status)) return why = "an event cut short", false;
        if (status < 0x80) {
            if (!running) return why = "a data byte with no status before it", false;
            // Running status: after 0x90 60 100, the bytes 64 100 (past their delta time) are
            // another note-on for channel 0.
            status = running;
            --r.at; // that byte was the first data byte
        }
        if (status == 0xff) {
            uint32_t type, len;
            if (!r.u8(type) || !r.varlen(len) || !r.has(len)) return why = "a meta event cut short", false;
            r.at += len;
            running = 0;
            if (type == 0x2f) return true; // end of track: what follows is ignored
        } else if (status == 0xf0 || status == 0xf7) {
            uint32_t len;
            if (!r.varlen(len) || !r.has(len)) return why = "a system exclusive event cut short", false;
            r.at += len;
            running = 0;
        } else if (status >= 0xf0) {
            return why = cat("a system event 0x", std::to_string(status), " that has no place in a file"), false;
        } else {
            const uint32_t kind = status & 0xf0;
            // Program change and channel pressure carry one data byte, the other channel events
            // two: 0xC5 takes one, 0x93 takes two.
            const size_t data = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
            for (size_t i = 0; i < data; ++i) {
                uint32_t b;
                if (!r.u8(b)) return why = "a channel event cut short", false;
                if (b & 0x80) return why = "a channel event with a data byte above 127", false;
            }
            running = status;
        }
    }
    return true; // no end-of-track event: the player stops at the chunk's end
}

} // namespace

// ---------------------------------------------------------------- the synthesiser

struct MidiSynth {
    // Not owned. The player owns this object through _synth, so the pointer stays good for as long
    // as callbacks can arrive.
    MidiPlayer* owner = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // Lives for one play() only. The settings and the synth are kept between plays, and the loaded
    // soundfont with them.
    fluid_player_t* player = nullptr;
    // Set at the first attempt, successful or not, so a missing font is looked for once per
    // synthesiser and not at every start.
    bool font_tried = false;
    bool has_sound = false; // a soundfont loaded

    // Takes things down in the reverse order of their making, since the player uses the synth and
    // the synth uses the settings. Any of the three may be null when _ensure_synth() gave up
    // halfway. The API pointer is not null here, because _ensure_synth() makes this object only
    // after the library has loaded.
    ~MidiSynth() {
        const FluidApi& f = *fluid_api();
        if (player) {
            f.player_stop(player);
            f.delete_player(player);
        }
        if (synth) f.delete_synth(synth);
        if (settings) f.delete_settings(settings);
    }

    // Runs inside write_float(), as the rendered samples reach each event. It replaces the
    // library's own handler, so it must pass the event on to the synth or the note would not
    // sound.
    static int on_event(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<MidiSynth*>(data);
        const FluidApi& f = *fluid_api();
        int type = f.event_type(event);
        const int channel = f.event_channel(event), key = f.event_key(event), velocity = f.event_velocity(event);
        // Meta events (the tempo) come here too; the player has already used them.
        if (type < MidiPlayer::NOTE_OFF || type >= 0xf0) return FLUID_OK;
        // Changes only the type reported to the owner; the synth still gets the event as it was
        // written.
        if (type == MidiPlayer::NOTE_ON && velocity == 0) type = MidiPlayer::NOTE_OFF;
        self->owner->_on_player_event(type, channel, key, velocity);
        return f.handle_event(self->synth, event);
    }
};

void MidiPlayer::bind_members(ClassBinder<MidiPlayer>& b) {
    b.property("file", &MidiPlayer::get_file, &MidiPlayer::set_file);
    b.property("bus", &MidiPlayer::get_bus, &MidiPlayer::set_bus);
    b.property("volume_db", &MidiPlayer::get_volume_db, &MidiPlayer::set_volume_db);
    b.property_readonly("playing", &MidiPlayer::is_playing);
    b.method("play", &MidiPlayer::play);
    b.method("stop", &MidiPlayer::stop);
    b.method("is_playing", &MidiPlayer::is_playing);
    b.signal("midi_event", {"type", "channel", "note"});
    b.signal("finished");
}

// Without this the node would get no NOTIFICATION_INTERNAL_PROCESS, and the song would never
// advance.
MidiPlayer::MidiPlayer() { set_process_internal(true); }

// Ends the voice first, while this object is still whole, because the voice was started under its
// instance id. It does not go through _end(), so no signal is emitted during destruction.
MidiPlayer::~MidiPlayer() {
    _stop_voice();
    _synth.reset();
}

// A player that has already tried to load a font keeps its result; the new path reaches those that
// have not.
void MidiPlayer::set_soundfont_path(const std::string& path) { soundfont_path() = path; }
const std::string& MidiPlayer::get_soundfont_path() { return soundfont_path(); }
bool MidiPlayer::is_available() { return fluid_api() != nullptr; }

// Refuses bad input before the synthesiser sees it. The checks run from cheap to costly: size,
// header, then each chunk. Bytes after the last declared track are not looked at.
bool MidiPlayer::check_file(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() > MAX_FILE_BYTES) return why = cat("larger than ", MAX_FILE_BYTES, " bytes"), false;
    Reader r{bytes};
    uint32_t len, format, tracks, division;
    if (!r.has(4) || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "MThd")
        return why = "no MIDI header", false;
    r.at = 4;
    if (!r.be(4, len) || len < 6 || !r.has(len)) return why = "a header cut short", false;
    // A header may declare more than the six bytes read here; the extra ones are skipped. With a
    // length of 8 the first chunk starts at 8 + 8 = 16.
    const size_t after_header = r.at + len;
    // These three reads cannot fail: the length is at least 6 and has(len) has just passed.
    r.be(2, format);
    r.be(2, tracks);
    r.be(2, division);
    r.at = after_header;
    if (format > 1) return why = cat("format ", format, " (only 0 and 1 play)"), false;
    if (tracks == 0 || (format == 0 && tracks != 1)) return why = cat(tracks, " tracks for format ", format), false;
    if (division == 0 || (division & 0x8000)) return why = "a time division in frames, or none", false;
    uint32_t found = 0;
    // Counts only MTrk chunks towards the declared number. Each pass moves on by at least the
    // eight bytes of a chunk header, so the loop ends even when the tracks are missing.
    while (found < tracks) {
        uint32_t size;
        if (!r.has(8)) return why = cat("only ", found, " of ", tracks, " tracks"), false;
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + r.at), 4);
        r.at += 4;
        r.be(4, size);
        if (!r.has(size)) return why = cat("chunk ", found + 1, " runs past the end of the file"), false;
        if (id == "MTrk") {
            std::string track_why;
            if (!check_track(bytes.subspan(r.at, size), track_why))
                return why = cat("track ", found + 1, ": ", track_why), false;
            ++found;
        }
        r.at += size; // chunks of other kinds are skipped
    }
    return true;
}

void MidiPlayer::set_bus(const StringName& bus) {
    _bus = bus;
    // Moves the sounding voice at once; without a voice, the name is looked up when the next one
    // starts.
    if (_voice) AudioServer::get().set_voice_bus(_voice, _bus_index());
}

void MidiPlayer::set_volume_db(double volume_db) {
    // Minus infinity is let through and counts as silence. NaN must be refused because each
    // comparison with it is false, so the SILENT_DB tests would take it for an audible level.
    if (std::isnan(volume_db) || volume_db == INFINITY) {
        log_error(cat("MidiPlayer '", get_name(), "': refused volume ", volume_db, " dB"));
        return;
    }
    _volume_db = volume_db;
    // Going from -6 to -80 dB drops the voice while the song runs on, and going back to -6 starts
    // a new voice at the point the song has reached.
    if (_voice && _volume_db <= SILENT_DB) _stop_voice();
    else if (_voice) AudioServer::get().set_voice_volume_db(_voice, _volume_db);
    else if (_playing && !_failed) _start_voice();
}

int MidiPlayer::_bus_index() const {
    int index = AudioServer::get().get_bus_index(_bus.str());
    if (index >= 0) return index;
    log_debug(cat("MidiPlayer '", get_name(), "': no bus \"", _bus, "\"; playing on Master"));
    // _bus keeps the name asked for, so a bus added later is found when the next voice starts.
    return 0;
}

// Makes the synth at the first play that needs it and keeps it for later ones. It is built in a
// local, so on a failure halfway the destructor frees the parts and _synth stays null, and the
// next play() tries again.
bool MidiPlayer::_ensure_synth() {
    if (_synth) return true;
    const FluidApi* f = fluid_api();
    if (!f) return false;
    auto s = std::make_unique<MidiSynth>();
    s->owner = this;
    s->settings = f->new_settings();
    if (!s->settings) return false;
    // Must equal the rate of the sample queue and the rate render() is driven at, or both pitch
    // and tempo would be off.
    f->setnum(s->settings, "synth.sample-rate", double(MIX_RATE));
    // The player's clock is the samples we render: exact in tests, no timer thread.
    f->setstr(s->settings, "player.timing-source", "sample");
    f->setint(s->settings, "synth.cpu-cores", 1);
    f->setint(s->settings, "synth.threadsafe-api", 0); // main thread only
    f->setint(s->settings, "synth.lock-memory", 0);
    // Chorus and reverb cost a third of a frame's synthesis; the Music bus has a reverb of its
    // own for the scenes that want one.
    f->setint(s->settings, "synth.chorus.active", 0);
    f->setint(s->settings, "synth.reverb.active", 0);
    s->synth = f->new_synth(s->settings);
    if (!s->synth) {
        log_debug(cat("MidiPlayer '", get_name(), "': the synthesiser would not start"));
        return false;
    }
    _synth = std::move(s);
    return true;
}

// The soundfont loads when the player first has to sound: a silent chart never needs it.
bool MidiPlayer::_load_soundfont() {
    // Needs _synth to exist; _start_voice() tests that before it calls this.
    if (_synth->font_tried) return _synth->has_sound;
    _synth->font_tried = true;
    const FluidApi& f = *fluid_api();
    const std::string& font = soundfont_path();
    std::error_code ec;
    if (font.empty() || !std::filesystem::exists(font, ec)) {
        log_debug(cat("MidiPlayer '", get_name(), "': no soundfont at \"", font, "\"; the music is silent"));
    } else if (f.sfload(_synth->synth, font.c_str(), 1) == FLUID_FAILED) {
        log_debug(cat("MidiPlayer '", get_name(), "': the soundfont ", font, " would not load; the music is silent"));
    } else {
        _synth->has_sound = true;
    }
    return _synth->has_sound;
}

void MidiPlayer::play() {
    // Clears away an earlier play without `finished`, so a restart does not look like an ending.
    _end(false);
    _playing = true;
    // Each early return below leaves _playing and _failed both set, and the next render() turns
    // that into `finished`. A caller waiting for the signal therefore gets it for a refused file
    // too, and not from inside play().
    _failed = true; // until everything below has worked
    std::vector<uint8_t> bytes;
    std::string why;
    if (Error e = ResourceFS::read_bytes(_file, bytes); e != Error::OK) {
        log_debug(cat("MidiPlayer '", get_name(), "': cannot read \"", _file, "\" (", error_name(e), ")"));
        return;
    }
    if (!check_file(bytes, why)) {
        log_debug(cat("MidiPlayer '", get_name(), "': ", _file, " is not a MIDI file it can play: ", why));
        return;
    }
    if (!_ensure_synth()) {
        log_debug(cat("MidiPlayer '", get_name(), "': no synthesiser; ", _file, " does not play"));
        return;
    }
    const FluidApi& f = *fluid_api();
    _synth->player = f.new_player(_synth->synth);
    if (!_synth->player) return;
    // Must be in place before playing starts, or the first events would go unreported.
    f.set_playback_callback(_synth->player, &MidiSynth::on_event, _synth.get());
    // The library copies the buffer, so `bytes` may go when this method returns. If either call
    // fails, _end() deletes the player later.
    if (f.add_mem(_synth->player, bytes.data(), bytes.size()) != FLUID_OK || f.player_play(_synth->player) != FLUID_OK) {
        log_debug(cat("MidiPlayer '", get_name(), "': the synthesiser refused ", _file));
        return;
    }
    _failed = false;
    _start_voice();
}

void MidiPlayer::stop() { _end(false); }

// The one way out of a play, whether stopped, restarted or finished. Harmless when nothing is
// playing, apart from counting a generation.
void MidiPlayer::_end(bool finished) {
    const bool was_playing = _playing;
    if (_synth && _synth->player) {
        const FluidApi& f = *fluid_api();
        f.player_stop(_synth->player);
        f.delete_player(_synth->player);
        // render() uses this pointer without a test, so it relies on the generation check to
        // return first once this has run.
        _synth->player = nullptr;
        f.system_reset(_synth->synth); // no note rings into the next start
    }
    _stop_voice();
    _playing = false;
    _failed = false;
    _frames_due = 0;
    _events.clear();
    ++_generation;
    // Comes last, when all the state is already reset, so a handler may call play() from here
    // without having its new start undone.
    if (finished && was_playing) emit_signal("finished");
}

// Only queues. Emitting here would run handlers inside write_float(), where stopping would delete
// the player that is making the call.
void MidiPlayer::_on_player_event(int type, int channel, int key, int) { _events.push_back({type, channel, key}); }

void MidiPlayer::render(size_t frames) {
    if (!_playing) return;
    // Tested before the loop, so a refused file finishes even when zero frames are due.
    if (_failed) {
        _end(true);
        return;
    }
    const FluidApi& f = *fluid_api();
    // Remembers which play this call belongs to. stop() or play() in a handler goes through _end()
    // and changes the count.
    const uint64_t generation = _generation;
    _scratch.resize(RENDER_BLOCK_FRAMES * 2);
    while (frames > 0) {
        const size_t n = std::min(frames, RENDER_BLOCK_FRAMES);
        frames -= n;
        // Both channels go into one buffer, left from index 0 and right from 1, each in steps of
        // 2. That gives L R L R, at most 2048 floats a block.
        f.write_float(_synth->synth, int(n), _scratch.data(), 0, 2, _scratch.data(), 1, 2);
        // Without a voice the samples are dropped, but they had to be rendered all the same
        // because they are the song's clock.
        if (_voice && _samples) _samples->push(_scratch.data(), n);
        // Reported after the synthesiser returns, so a handler may stop or restart the player.
        std::vector<Event> events;
        // Takes the list away from the member, so _end() clearing _events, or a restart, cannot
        // disturb the loop below.
        events.swap(_events);
        for (const Event& e : events) {
            emit_signal("midi_event", e.type, e.channel, e.note);
            // The player may be deleted or replaced by now, so the rest of the events and frames
            // of the old play are abandoned.
            if (_generation != generation) return;
        }
        // The player itself reports done seconds after the last tick, to let notes ring out;
        // the file's end is its last tick.
        const int total = f.total_ticks(_synth->player);
        // Tested after the block's events went out, so the last notes are reported before
        // `finished`. A total of 0 is no use as an end mark, since tick 0 would already have
        // reached it; then only the status decides.
        if (f.player_status(_synth->player) == FLUID_PLAYER_DONE ||
            (total > 0 && f.current_tick(_synth->player) >= total)) {
            _end(true);
            return;
        }
    }
}

void MidiPlayer::_start_voice() {
    // The order matters: _load_soundfont() comes last because it is the costly step and needs
    // _synth. When any test fails the song plays on unheard, and a later volume change or tree
    // entry tries again.
    if (_voice || !_synth || _volume_db <= SILENT_DB || !is_inside_tree() || !_load_soundfont()) return;
    // Shared with the voice: render() pushes into it from this side.
    _samples = std::make_shared<AudioSampleQueue>(MIX_RATE);
    VoiceStart start;
    start.samples = _samples;
    std::string norm;
    start.label = normalize_path(_file, norm) ? (is_res_path(norm) ? norm : "res://" + norm) : _file;
    start.bus = _bus_index();
    start.volume_db = _volume_db;
    _voice = AudioServer::get().start_voice(start, get_instance_id());
}

void MidiPlayer::_stop_voice() {
    if (_voice) AudioServer::get().stop_voice(_voice);
    // 0 stands for no voice, so calling this twice does no harm.
    _voice = 0;
    _samples.reset();
}

void MidiPlayer::_audio_voice_ended(VoiceId voice, bool) {
    // A late notice about a voice already replaced or stopped must not touch the current one.
    if (voice != _voice) return;
    // The back end changed under it (a device opened or closed): go on on the new one.
    _voice = 0;
    // The new voice gets a fresh queue; the song's position is in the synthesiser and is not lost.
    _samples.reset();
    if (_playing && !_failed) _start_voice();
}

// True holds the voice, in the same states in which the song gets no process time to render new
// samples.
bool MidiPlayer::_audio_voice_held() const { return !is_inside_tree() || !can_process(); }

void MidiPlayer::_notification(int what) {
    Node::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        // Comes before the voice starts, so the audio server already knows the tree. play() may
        // have been called outside the tree, where _start_voice() refuses, so the voice is started
        // here.
        AudioServer::get().attach_tree(get_tree());
        if (_playing && !_failed) _start_voice();
        break;
    case NOTIFICATION_INTERNAL_PROCESS: {
        if (!_playing) break;
        // Keeps the fraction so that the clock does not drift. At 1/60 s a frame is due 735
        // samples; at 1/144 s it is 306.25, so three frames render 306 and the fourth 307.
        _frames_due += get_process_delta_time() * MIX_RATE;
        const double whole = std::floor(_frames_due);
        _frames_due -= whole;
        render(size_t(whole));
        break;
    }
    default: break;
    }
}

} // namespace eng
