/*
 * Plays the game's sounds, voices and music by name and switches the audio filters on the buses.
 * load_bank fills _bank with entries, and the node behind an entry is created by _make on its
 * first use and then kept. Music goes through MusicTrack, which runs a high and a low version in
 * step and crossfades between them; other sounds are single players faded by Audio's own tween.
 * Fades finish in the tween_completed handlers, which stop a player only if it was meant to end.
 */
#include "src/autoload/audio.hpp"

#include <memory>
#include <set>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"

namespace qv {

namespace {

// The slow motion ends before the filters do: hit_filter_audio_start waits this long, then starts
// the timer with the next value.
constexpr double HIT_SLOW_SECONDS = 0.05;  // game seconds of slow motion per hit
constexpr double HIT_FILTER_SECONDS = 1.0; // s the filters stay on after the slow motion

// The first Audio created holds this until it is destroyed; later instances do not replace it.
Audio* g_audio = nullptr;

// Lets a unique_ptr release an engine object through delete_object instead of plain delete.
struct ObjectDeleter {
    void operator()(eng::Object* o) const { eng::delete_object(o); }
};

// The player comes back without a parent, so the caller has to add it to a node that will own it.
eng::AudioStreamPlayer* make_player(const std::string& name, const std::string& path, const char* bus, double db,
                                    bool loop = false) {
    auto* p = new eng::AudioStreamPlayer();
    p->set_name(name);
    if (loop) {
        // A stream of its own: the loader's cached one is shared with anyone else naming the file.
        eng::Ref<eng::AudioStream> stream(new eng::AudioStream());
        stream->set_stream_path(path);
        stream->set_loop(true);
        p->set_stream(stream);
    } else {
        p->set_stream_path(path);
    }
    p->set_bus(bus);
    p->set_volume_db(db);
    return p;
}

} // namespace

// --- MusicTrack

void MusicTrack::bind_members(eng::ClassBinder<MusicTrack>& b) {
    b.method("play", &MusicTrack::play);
    b.method("stop_all", &MusicTrack::stop_all);
    b.method("is_stopped", &MusicTrack::is_stopped);
}

// Has to run before any other method of the track, since they use _high, _low and _tween without a
// null check. Both players start silent; play() raises one of them.
void MusicTrack::setup(const std::string& high_path, const std::string& low_path, double volume_db) {
    base_volume_db = volume_db;
    _high = make_player("High", high_path, "Music", SILENT_DB, true);
    _low = make_player("Low", low_path, "Music", SILENT_DB, true);
    _tween = new eng::Tween();
    _tween->set_name("Tween");
    add_child(_high);
    add_child(_low);
    add_child(_tween);
    _tween->connect("tween_completed", eng::callable_mp(this, &MusicTrack::_on_tween_completed));
}

// Any style other than "low" means the high version.
eng::AudioStreamPlayer* MusicTrack::player(const std::string& style) const { return style == "low" ? _low : _high; }

bool MusicTrack::is_stopped() const { return !_high->is_playing() && !_low->is_playing(); }

// Moves a volume from wherever it is now, so a fade interrupted halfway turns around without a
// jump. The old interpolation is removed first, or two of them would drive the same volume.
void MusicTrack::_fade(eng::AudioStreamPlayer* p, double to, double fade) {
    _tween->remove(p, "volume_db");
    // An immediate change starts no interpolation, so no completion signal will follow it;
    // stop_all has to allow for that.
    if (fade <= 0) {
        p->set_volume_db(to);
        return;
    }
    _tween->interpolate_property(p, "volume_db", p->get_volume_db(), to, fade, eng::Tween::TRANS_LINEAR, eng::Tween::EASE_IN_OUT);
    _tween->start();
}

// With play("low", 3) on a stopped track both versions start silent and low rises to the base
// volume in 3 seconds. A later play("high", 3) only swaps the volumes, and the playback position
// carries on.
void MusicTrack::play(const std::string& style, double fade) {
    const std::string s = style == "low" ? "low" : "high";
    // A track that is fading out counts as stopped and begins again from the start. Clearing
    // _stopping keeps the completion handler from ending the new playback.
    if (is_stopped() || _stopping) {
        // Both styles run in step so a later switch lands on the same beat.
        _stopping = false;
        _high->set_volume_db(SILENT_DB);
        _low->set_volume_db(SILENT_DB);
        _high->play();
        _low->play();
    }
    _style = s;
    _fade(player(s), base_volume_db, fade);
    _fade(player(s == "low" ? "high" : "low"), SILENT_DB, fade);
}

void MusicTrack::stop_all(double fade) {
    if (is_stopped()) return;
    // Set before the fades begin, because the completion handler stops the players only while this
    // is true.
    _stopping = true;
    _fade(_high, SILENT_DB, fade);
    _fade(_low, SILENT_DB, fade);
    // No completion signal comes without a fade, so the players are stopped here.
    if (fade <= 0) {
        _high->stop();
        _low->stop();
        _stopping = false;
    }
}

void MusicTrack::_on_tween_completed(const eng::Value&, const eng::Value&) {
    // Two fades run while stopping. The first to finish must not cut off the other, so the handler
    // waits until no interpolation is left.
    if (!_stopping || _tween->get_interpolation_count() > 0) return;
    _high->stop();
    _low->stop();
    _stopping = false;
}

// --- Audio

Audio::Audio() {
    set_name("Audio");
    // Menus play sounds while the tree is paused.
    set_pause_mode(eng::PauseMode::PROCESS);
    if (!g_audio) g_audio = this;
}

Audio::~Audio() {
    if (g_audio == this) g_audio = nullptr;
}

void Audio::bind_members(eng::ClassBinder<Audio>& b) {
    b.property("is_playing_music", &Audio::is_playing_music);
    // The values in braces are the defaults for the last arguments when a call comes through the
    // binding.
    b.method("play_sfx", &Audio::play_sfx, {eng::Value(false), eng::Value(1.0)});
    b.method("stop_sfx", &Audio::stop_sfx, {eng::Value(false), eng::Value(1.0)});
    b.method("sfx_is_playing", &Audio::sfx_is_playing);
    b.method("play_voice", &Audio::play_voice);
    b.method("play_music", &Audio::play_music, {eng::Value("high"), eng::Value(3.0), eng::Value(false)});
    b.method("stop_music", &Audio::stop_music, {eng::Value("all"), eng::Value(3.0)});
    b.method("change_music_style", &Audio::change_music_style, {eng::Value("high")});
    b.method("is_music_playing", &Audio::is_music_playing);
    b.method("set_enabled_reverb", &Audio::set_enabled_reverb, {eng::Value(true)});
    b.method("underwater_filter_enabled", &Audio::underwater_filter_enabled, {eng::Value(true)});
}

Audio* Audio::singleton() { return g_audio; }

void Audio::_ready() {
    eng::AudioServer& server = eng::AudioServer::get();
    // Looked up once; the filter methods keep using these indices, so the buses must not be
    // reordered afterwards.
    effects_idx = server.get_bus_index("Effects");
    music_idx = server.get_bus_index("Music");
    voice_idx = server.get_bus_index("Voice");
    _tween = new eng::Tween();
    _tween->set_name("Tween");
    add_child(_tween);
    _tween->connect("tween_completed", eng::callable_mp(this, &Audio::_on_tween_completed));
    _hit_timer = new eng::Timer();
    _hit_timer->set_name("TimerHitFilterAudio");
    _hit_timer->set_one_shot(true);
    add_child(_hit_timer);
    _hit_timer->connect("timeout", eng::callable_mp(this, &Audio::_on_TimerHitFilterAudio_timeout));
    // A bank loaded before the node became ready is kept.
    if (_bank.empty()) load_bank();
}

// Reads the bank from the given text, or from BANK_PATH when the text is empty. Parsing is
// finished before anything is cleared, so a failed load leaves the previous bank and its players
// as they were.
bool Audio::load_bank(const std::string& text_in) {
    std::string text = text_in;
    if (text.empty() && eng::read_file_text(BANK_PATH, text) != eng::Error::OK) {
        eng::log_error(eng::cat("Audio: cannot read ", BANK_PATH, "; no sounds will play"));
        return false;
    }
    eng::Value bank;
    if (eng::parse_json(text, bank) != eng::Error::OK || bank.type() != eng::ValueType::DICTIONARY) {
        eng::log_error(eng::cat("Audio: ", BANK_PATH, " is not a sound bank"));
        return false;
    }
    const eng::Dictionary d = bank.to_dictionary();
    const eng::Dictionary volumes = d.get("volume_db").to_dictionary();
    std::set<std::string> loops;
    for (const eng::Value& v : d.get("loop").to_array()) loops.insert(v.to_string());
    auto loops_by_name = [&](const std::string& n) {
        // "rain_loop" loops by its ending alone; a name that is just "_loop" does not, as
        // something must come before the suffix.
        return loops.count(n) > 0 || (n.size() > 5 && n.compare(n.size() - 5, 5, "_loop") == 0);
    };
    // Freeing a group takes its players and tracks with it, so the bank, the music list and the
    // base volumes that refer to them are emptied right after.
    for (eng::Node* group : {_sfx, _bgm, _voice})
        if (group) group->free();
    _bank.clear();
    for (auto& list : _names) list.clear();
    _musics.clear();
    _base_db.clear();
    auto group = [&](const char* name) {
        auto* n = new eng::Node();
        n->set_name(name);
        add_child(n);
        return n;
    };
    _sfx = group("Sfx");
    _bgm = group("Bgm");
    _voice = group("Voice");
    auto enter = [&](const char* key, Group g) {
        for (const eng::Value& v : d.get(key).to_array()) {
            const std::string n = v.to_string();
            // A name listed twice is what its last listing says, and is named once in a group.
            auto [it, fresh] = _bank.try_emplace(n);
            // A name listed twice under "sfx" is added once. One listed under "sfx" and then
            // "voice" appears in both name lists, but its entry ends up as voice, since the later
            // group overwrites it.
            if (fresh || it->second.group != g) _names[int(g)].push_back(n);
            // A name without a volume gets 0 dB, and only sound effects take the loop flag. The
            // null node makes get_sound_node build the player on first use.
            it->second = BankEntry{g, volumes.get(n, 0.0).to_real(), g == Group::SFX && loops_by_name(n), nullptr};
        }
    };
    enter("sfx", Group::SFX);
    enter("music", Group::MUSIC);
    enter("voice", Group::VOICE);
    return true;
}

// Called once for each entry, by get_sound_node while the entry has no node. The result is stored
// in the entry and owned by its group node.
eng::Node* Audio::_make(const std::string& n, BankEntry& e) {
    switch (e.group) {
    case Group::SFX: {
        auto* p = make_player(n, eng::cat("assets/sfx/", n, ".ogg"), "Effects", e.volume_db, e.loop);
        _sfx->add_child(p);
        // Fades change the player's live volume, so the intended one is remembered separately
        // under its instance id.
        _base_db[p->get_instance_id()] = e.volume_db;
        e.node = p;
        break;
    }
    case Group::MUSIC: {
        auto* m = new MusicTrack();
        m->set_name(n);
        // One entry stands for two files: "cave" would load "cave_high.ogg" and "cave_low.ogg".
        m->setup(eng::cat("assets/music/", n, "_high.ogg"), eng::cat("assets/music/", n, "_low.ogg"), e.volume_db);
        _bgm->add_child(m);
        _musics.push_back(m);
        e.node = m;
        break;
    }
    case Group::VOICE: {
        auto* p = make_player(n, eng::cat("assets/voice/", n, ".ogg"), "Voice", e.volume_db);
        _voice->add_child(p);
        _base_db[p->get_instance_id()] = e.volume_db;
        e.node = p;
        break;
    }
    }
    return e.node;
}

std::vector<std::string> Audio::names(const std::string& group) const {
    if (group == "sfx") return _names[int(Group::SFX)];
    if (group == "music") return _names[int(Group::MUSIC)];
    if (group == "voice") return _names[int(Group::VOICE)];
    return {};
}

eng::Node* Audio::get_sound_node(const std::string& name) {
    auto it = _bank.find(name);
    if (it == _bank.end()) {
        eng::log_error(eng::cat("Audio: no sound named \"", name, "\""));
        return nullptr;
    }
    // The first request for a sound pays for creating its player; later ones return the same node.
    return it->second.node ? it->second.node : _make(name, it->second);
}

MusicTrack* Audio::get_music(const std::string& name) {
    auto it = _bank.find(name);
    // The group is checked before the cast below, since the node's real type depends on it. An
    // unknown name passes this test and is logged by get_sound_node.
    if (it != _bank.end() && it->second.group != Group::MUSIC) {
        eng::log_error(eng::cat("Audio: \"", name, "\" is not a music track"));
        return nullptr;
    }
    return static_cast<MusicTrack*>(get_sound_node(name));
}

eng::AudioStreamPlayer* Audio::_player(const std::string& name) {
    auto it = _bank.find(name);
    // A music entry holds a MusicTrack, which the cast below must never meet. It gives null
    // without a log line, so the sfx and voice calls simply do nothing for it.
    if (it != _bank.end() && it->second.group == Group::MUSIC) return nullptr;
    return static_cast<eng::AudioStreamPlayer*>(get_sound_node(name));
}

void Audio::_fade(eng::AudioStreamPlayer* p, double from, double to, double duration, bool fade_out) {
    _tween->remove(p, "volume_db");
    // The mark tells the completion handler whether reaching the target volume should also stop
    // the player. A new fade in either direction replaces the mark of the earlier one.
    if (fade_out) _fading_out.insert(p->get_instance_id());
    else _fading_out.erase(p->get_instance_id());
    _tween->interpolate_property(p, "volume_db", from, to, duration, eng::Tween::TRANS_LINEAR, eng::Tween::EASE_IN_OUT);
    _tween->start();
}

void Audio::_on_tween_completed(const eng::Value& object, const eng::Value&) {
    auto* p = object.to_object_as<eng::AudioStreamPlayer>();
    // The object may no longer be a player by the time the signal arrives.
    if (!p) return;
    // Only a fade-out ends a sound; a fade-in to a quiet base volume keeps playing.
    if (_fading_out.erase(p->get_instance_id())) p->stop();
}

void Audio::play_sfx(const std::string& name, bool fadein, double duration_fade) {
    auto* p = _player(name);
    if (!p) return;
    // The remembered volume is used, not the current one, which an interrupted fade may have left
    // near silence.
    const double base = _base_db.count(p->get_instance_id()) ? _base_db[p->get_instance_id()] : p->get_volume_db();
    if (fadein) {
        p->set_volume_db(SILENT_DB);
        _fade(p, SILENT_DB, base, duration_fade, false);
    } else {
        // An earlier fade-out must lose both its interpolation and its mark, or it would lower and
        // then stop the sound started here.
        _tween->remove(p, "volume_db");
        _fading_out.erase(p->get_instance_id());
        p->set_volume_db(base);
    }
    p->play();
}

void Audio::stop_sfx(const std::string& name, bool fadeout, double duration_fade) {
    auto* p = _player(name);
    if (!p) return;
    if (!fadeout) {
        _tween->remove(p, "volume_db");
        _fading_out.erase(p->get_instance_id());
        p->stop();
        return;
    }
    const double base = _base_db.count(p->get_instance_id()) ? _base_db[p->get_instance_id()] : p->get_volume_db();
    _fade(p, base, SILENT_DB, duration_fade, true);
}

// Looks in the bank directly instead of calling _player, so asking about a sound does not create
// it. Voice names are answered too; music names give false.
bool Audio::sfx_is_playing(const std::string& name) const {
    auto it = _bank.find(name);
    if (it == _bank.end()) {
        eng::log_error(eng::cat("Audio: no sound named \"", name, "\""));
        return false;
    }
    // A player not made yet has never played.
    const BankEntry& e = it->second;
    return e.node && e.group != Group::MUSIC && static_cast<eng::AudioStreamPlayer*>(e.node)->is_playing();
}

void Audio::play_voice(const std::string& name) {
    if (auto* p = _player(name)) p->play();
}

void Audio::play_music(const std::string& name, const std::string& opt, double duration_fade, bool restart) {
    if (name == "silence") {
        _current_music = name;
        stop_music();
        return;
    }
    // A misspelt track is a fault in the caller; the music playing now must not pay for it.
    MusicTrack* requested = get_music(name);
    if (!requested) return;
    _current_music = name;
    for (MusicTrack* m : _musics)
        if (m != requested || restart) m->stop_all(duration_fade);
    is_playing_music = true;
    requested->play(opt, duration_fade);
}

void Audio::stop_music(const std::string& name, double duration_fade) {
    if (name == "all") {
        _current_music = "silence";
        for (MusicTrack* m : _musics) m->stop_all(duration_fade);
    } else if (MusicTrack* m = get_music(name)) {
        m->stop_all(duration_fade);
    } else {
        return;
    }
    is_playing_music = false;
}

void Audio::change_music_style(const std::string& opt) {
    if (_current_music == "silence") return;
    MusicTrack* m = get_music(_current_music);
    // A track that has ended or was never started is not brought to life by a change of style.
    if (!m || m->is_stopped()) return;
    m->play(opt, 3.0);
}

// The effect slots are fixed numbers that have to match the bus layout. In these methods a
// filter's slot on the voice bus is one higher than on the effects bus: 0 and 1 here, 1 and 2 for
// underwater, 2 and 3 for hits.
void Audio::set_enabled_reverb(bool on) {
    eng::AudioServer& s = eng::AudioServer::get();
    s.set_bus_effect_enabled(effects_idx, 0, on);
    s.set_bus_effect_enabled(voice_idx, 1, on);
}

void Audio::underwater_filter_enabled(bool on) {
    eng::AudioServer& s = eng::AudioServer::get();
    s.set_bus_effect_enabled(effects_idx, 1, on);
    s.set_bus_effect_enabled(voice_idx, 2, on);
}

void Audio::_hit_filters(bool on, bool just_music) {
    eng::AudioServer& s = eng::AudioServer::get();
    s.set_bus_effect_enabled(music_idx, 0, on);
    // Leaves the other two buses as they are, so filters switched on there by an earlier full hit
    // stay on until the timer ends.
    if (just_music) return;
    s.set_bus_effect_enabled(effects_idx, 2, on);
    s.set_bus_effect_enabled(voice_idx, 3, on);
}

// Runs up to the wait in the caller's frame and finishes later. For a single hit, the filters go
// on at once, the slow motion lasts 0.05 game seconds, and the timer then runs for 1 second before
// the filters go off.
eng::Task Audio::hit_filter_audio_start(bool just_music_filter) {
    // A filter still fading out from an earlier hit must not switch this one off mid-way.
    _hit_timer->stop();
    _hit_filters(true, just_music_filter);
    // Each hit holds its own claim on the time scale, so the end of one never cuts short the
    // slow motion of another (a second hit, a boss's defeat). The claim goes with the frame,
    // also when the coroutine is dropped with this node.
    const std::unique_ptr<eng::TimeScaleOwner, ObjectDeleter> slow(new eng::TimeScaleOwner(HIT_SLOW_SCALE));
    co_await eng::wait(HIT_SLOW_SECONDS);
    // Starting the timer again on each hit means that overlapping hits share one switch-off,
    // counted from the last of them.
    _hit_timer->start(HIT_FILTER_SECONDS);
}

// Switches off all three buses whatever kind of hit came last, because a music-only hit may have
// followed a full one and stopped its timer.
void Audio::_on_TimerHitFilterAudio_timeout() { _hit_filters(false, false); }

ENG_REGISTER_CLASS(MusicTrack);
ENG_REGISTER_CLASS(Audio);

} // namespace qv
