#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace eng {
class AudioStreamPlayer;
class Timer;
class Tween;
} // namespace eng

namespace qv {

// One music track in two styles, "high" and "low", played in step; switching style cross-fades.
class MusicTrack : public eng::Node {
    ENG_CLASS(MusicTrack, eng::Node)
public:
    static constexpr double SILENT_DB = -80.0;
    double base_volume_db = 0.0;

    static void bind_members(eng::ClassBinder<MusicTrack>& b);
    void setup(const std::string& high_path, const std::string& low_path, double volume_db);
    void play(const std::string& style, double fade);
    void stop_all(double fade);
    bool is_stopped() const;
    const std::string& get_style() const { return _style; }
    eng::AudioStreamPlayer* player(const std::string& style) const;

private:
    void _fade(eng::AudioStreamPlayer* p, double to, double fade);
    void _on_tween_completed(const eng::Value& object, const eng::Value& key);
    eng::AudioStreamPlayer* _high = nullptr;
    eng::AudioStreamPlayer* _low = nullptr;
    eng::Tween* _tween = nullptr;
    std::string _style = "high";
    bool _stopping = false;
};

// All sound goes through here: a bank of named players for effects, music tracks and voices. A
// name's player (or track) is made the first time something asks for it: the bank names
// hundreds, a room plays a few, and each one made is a node every frame walks past.
class Audio : public eng::Node {
    ENG_CLASS(Audio, eng::Node)
public:
    static constexpr const char* BANK_PATH = "res://assets/audio/sound_bank.json";
    static constexpr double SILENT_DB = -80.0;
    static constexpr double HIT_SLOW_SCALE = 0.1;

    bool is_playing_music = false;
    int effects_idx = 1, music_idx = 2, voice_idx = 3;

    Audio();
    ~Audio() override;
    static void bind_members(eng::ClassBinder<Audio>& b);
    static Audio* singleton();

    void _ready() override;
    // Builds the bank from the registry's text (the file when empty). False on a bad registry.
    bool load_bank(const std::string& text = "");
    // "sfx", "music" or "voice": the bank's names, in its order.
    std::vector<std::string> names(const std::string& group) const;

    void play_sfx(const std::string& name, bool fadein = false, double duration_fade = 1.0);
    void stop_sfx(const std::string& name, bool fadeout = false, double duration_fade = 1.0);
    bool sfx_is_playing(const std::string& name) const;
    void play_voice(const std::string& name);
    void play_music(const std::string& name, const std::string& opt = "high", double duration_fade = 3.0, bool restart = false);
    void stop_music(const std::string& name = "all", double duration_fade = 3.0);
    void change_music_style(const std::string& opt = "high");
    bool is_music_playing(const std::string& name) const { return _current_music == name; }
    const std::string& current_music() const { return _current_music; }
    void set_enabled_reverb(bool on = true);
    void underwater_filter_enabled(bool on = true);
    eng::Task hit_filter_audio_start(bool just_music_filter = false);

    // The name's player or track, made now if it was not yet; null, and reported, for a name the
    // bank lacks.
    eng::Node* get_sound_node(const std::string& name);
    // Null, and reported, for a name the bank lacks or one that is no music track.
    MusicTrack* get_music(const std::string& name);

private:
    enum class Group { SFX = 0, MUSIC = 1, VOICE = 2 };
    struct BankEntry {
        Group group = Group::SFX;
        double volume_db = 0.0;
        bool loop = false;
        eng::Node* node = nullptr; // made on first use
    };

    eng::Node* _make(const std::string& name, BankEntry& entry);
    // The effect or voice player of that name (made if need be); null for other names.
    eng::AudioStreamPlayer* _player(const std::string& name);
    void _fade(eng::AudioStreamPlayer* p, double from, double to, double duration, bool fade_out);
    void _on_tween_completed(const eng::Value& object, const eng::Value& key);
    void _on_TimerHitFilterAudio_timeout();
    void _hit_filters(bool on, bool just_music);

    std::map<std::string, BankEntry> _bank;
    std::vector<std::string> _names[3]; // by group, in the bank's order
    std::vector<MusicTrack*> _musics;   // the tracks made so far
    std::map<eng::ObjectID, double> _base_db;
    std::set<eng::ObjectID> _fading_out;
    eng::Node* _sfx = nullptr;
    eng::Node* _bgm = nullptr;
    eng::Node* _voice = nullptr;
    eng::Tween* _tween = nullptr;
    eng::Timer* _hit_timer = nullptr;
    std::string _current_music = "silence";
};

} // namespace qv
