#pragma once

#include <string_view>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {

// A node that plays one stream on a bus. What the player classes share lives here; the 2D one
// adds only a place in the scene, the 3D one (engine/scene3d) is heard from where it is.
//
// - `stream`: a path ("assets/sfx/coin_get.ogg") or an AudioStream; a missing file plays as
//   silence and says so in the debug log. `volume_db` (tweens fade it), `bus` (by name; an
//   unknown one plays on Master), `autoplay` (plays on entering the tree), `playing`,
//   `stream_paused`.
// - play(from) starts over from `from` seconds, stop() ends without `finished`. `finished` comes
//   when a non-looping stream reaches its end (a stream of unknown length: at the first audio
//   step); looping streams never finish.
// - The tree's pause holds the sound where it is, as the node's pause mode says; so do
//   `stream_paused` and being out of the tree (a node moved to another parent goes on where it
//   was). `playing` stays true while it is held; freeing the node stops it. Play asked for
//   outside the tree starts when the node enters it; autoplay starts it on entering unless it
//   is already playing.
template <class Base>
class AudioPlayerBase : public Base, public AudioVoiceOwner {
public:
    ~AudioPlayerBase() override;

    void play(double from_position = 0.0);
    void stop();
    bool is_playing() const { return _voice != 0; }
    void set_playing(bool playing);
    double get_playback_position() const;
    // Moves a playing sound to `position` seconds.
    void seek(double position);

    const Ref<AudioStream>& get_stream() const { return _stream; }
    void set_stream(const Ref<AudioStream>& stream);
    void set_stream_path(const std::string& path);
    double get_volume_db() const { return _volume_db; }
    void set_volume_db(double volume_db);
    const StringName& get_bus() const { return _bus; }
    void set_bus(const StringName& bus);
    bool is_autoplay_enabled() const { return _autoplay; }
    void set_autoplay(bool autoplay) { _autoplay = autoplay; }
    bool get_stream_paused() const { return _stream_paused; }
    void set_stream_paused(bool paused) { _stream_paused = paused; }

    void _notification(int what) override;
    void _audio_voice_ended(VoiceId voice, bool finished) override;
    bool _audio_voice_held() const override;

protected:
    template <class T>
    static void bind_player_members(ClassBinder<T>& b);
    // What a positional player adds for where it is heard: decibels on top of volume_db, and
    // the pan. A plain player is heard as it is, centred.
    virtual void _get_spatial_mix(double& extra_db, double& pan) const {
        extra_db = 0.0;
        pan = 0.0;
    }
    // Sends the volume and pan again (a positional player that moved).
    void _update_mix();

private:
    Value _get_stream_value() const;
    void _set_stream_value(const Value& v);
    int _bus_index() const;

    Ref<AudioStream> _stream;
    double _volume_db = 0.0;
    StringName _bus = StringName("Master");
    bool _autoplay = false;
    bool _stream_paused = false;
    VoiceId _voice = 0;
    bool _start_on_enter = false;
    double _start_from = 0.0;
    bool _missing_told = false;
};

namespace detail {
// The binder wants members of the class it binds; the shared ones are members of the base.
template <class T, class R, class C, class... A>
auto as_member_of(R (C::*fn)(A...)) {
    return static_cast<R (T::*)(A...)>(fn);
}
template <class T, class R, class C, class... A>
auto as_member_of(R (C::*fn)(A...) const) {
    return static_cast<R (T::*)(A...) const>(fn);
}
} // namespace detail

template <class Base>
template <class T>
void AudioPlayerBase<Base>::bind_player_members(ClassBinder<T>& b) {
    using P = AudioPlayerBase<Base>;
    using detail::as_member_of;
    b.property("stream", as_member_of<T>(&P::_get_stream_value), as_member_of<T>(&P::_set_stream_value));
    b.property("volume_db", as_member_of<T>(&P::get_volume_db), as_member_of<T>(&P::set_volume_db));
    b.property("bus", as_member_of<T>(&P::get_bus), as_member_of<T>(&P::set_bus));
    b.property("autoplay", as_member_of<T>(&P::is_autoplay_enabled), as_member_of<T>(&P::set_autoplay));
    b.property("stream_paused", as_member_of<T>(&P::get_stream_paused), as_member_of<T>(&P::set_stream_paused));
    b.property("playing", as_member_of<T>(&P::is_playing), as_member_of<T>(&P::set_playing));
    b.method("play", as_member_of<T>(&P::play), {0.0});
    b.method("stop", as_member_of<T>(&P::stop));
    b.method("seek", as_member_of<T>(&P::seek));
    b.method("is_playing", as_member_of<T>(&P::is_playing));
    b.method("get_playback_position", as_member_of<T>(&P::get_playback_position));
    b.method("set_stream_path", as_member_of<T>(&P::set_stream_path));
    b.signal("finished");
}

extern template class AudioPlayerBase<Node>;
extern template class AudioPlayerBase<Node2D>;

class AudioStreamPlayer : public AudioPlayerBase<Node> {
    ENG_CLASS(AudioStreamPlayer, Node)
public:
    static void bind_members(ClassBinder<AudioStreamPlayer>& b);
};

class AudioStreamPlayer2D : public AudioPlayerBase<Node2D> {
    ENG_CLASS(AudioStreamPlayer2D, Node2D)
public:
    static void bind_members(ClassBinder<AudioStreamPlayer2D>& b);
};

} // namespace eng
