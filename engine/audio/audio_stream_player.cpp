/*
 * Turns a player node's properties and calls into at most one live voice on the AudioServer.
 * play() starts the voice and keeps its id in _voice, where 0 means none; stop(), the setters and
 * the position query act through that id. A start asked for outside the tree is kept in
 * _start_on_enter and _start_from until the enter notification plays it. _audio_voice_ended clears
 * the id when its voice ends, and _audio_voice_held tells whether the sound has to wait.
 */
#include "engine/audio/audio_stream_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(AudioStreamPlayer);
ENG_REGISTER_CLASS(AudioStreamPlayer2D);

void AudioStreamPlayer::bind_members(ClassBinder<AudioStreamPlayer>& b) { bind_player_members(b); }
void AudioStreamPlayer2D::bind_members(ClassBinder<AudioStreamPlayer2D>& b) { bind_player_members(b); }

// A live voice would otherwise go on sounding after its node is gone.
template <class Base>
AudioPlayerBase<Base>::~AudioPlayerBase() {
    if (_voice) AudioServer::get().stop_voice(_voice);
}

template <class Base>
void AudioPlayerBase<Base>::play(double from_position) {
    // NaN, an infinity and a negative position all start from 0.
    if (!std::isfinite(from_position) || from_position < 0) from_position = 0;
    if (!this->is_inside_tree()) {
        // A second request outside the tree replaces the first one's position.
        _start_on_enter = true;
        _start_from = from_position;
        return;
    }
    AudioServer& server = AudioServer::get();
    if (_voice) {
        server.stop_voice(_voice);
        _voice = 0;
    }
    if (!_stream) {
        log_debug(cat(this->get_class_name(), " '", this->get_name(), "': play() with no stream"));
        return;
    }
    // Told once per stream, not once per play(); set_stream clears the flag.
    if (_stream->is_missing() && !_missing_told) {
        _missing_told = true;
        log_debug(cat(this->get_class_name(), " '", this->get_name(), "': no sound file at ", _stream->get_stream_path(),
                      "; playing silence"));
    }
    VoiceStart start;
    start.stream = _stream;
    start.bus = _bus_index();
    double extra_db;
    // Fills both extra_db and start.pan. With volume_db at -6 and -12 added for the place, the
    // voice starts at -18 dB.
    _get_spatial_mix(extra_db, start.pan);
    start.volume_db = _volume_db + extra_db;
    start.from_position = from_position;
    _voice = server.start_voice(start, this->get_instance_id());
}

template <class Base>
void AudioPlayerBase<Base>::stop() {
    // Cancels a start still waiting for the tree, even when there is no voice to stop.
    _start_on_enter = false;
    if (!_voice) return;
    // The id is cleared before the server call, so an end reported for v during that call no
    // longer matches and is dropped.
    VoiceId v = _voice;
    _voice = 0;
    AudioServer::get().stop_voice(v);
}

template <class Base>
void AudioPlayerBase<Base>::set_playing(bool playing) {
    // A waiting start counts as playing: after play(2.5) outside the tree, setting true changes
    // nothing and keeps the 2.5, while setting false cancels the start.
    if (playing == (is_playing() || _start_on_enter)) return;
    if (playing) play(0.0);
    else stop();
}

template <class Base>
double AudioPlayerBase<Base>::get_playback_position() const {
    return _voice ? AudioServer::get().get_voice_position(_voice) : 0.0;
}

// Seeking restarts the voice through play(), so the position gets the same checks; without a voice
// the call is ignored.
template <class Base>
void AudioPlayerBase<Base>::seek(double position) {
    if (_voice) play(position);
}

template <class Base>
void AudioPlayerBase<Base>::set_stream(const Ref<AudioStream>& stream) {
    // Setting the same stream again must not interrupt it. Another stream ends the sound and any
    // waiting start, and does not start by itself.
    if (stream == _stream) return;
    stop();
    _stream = stream;
    _missing_told = false;
}

template <class Base>
void AudioPlayerBase<Base>::set_stream_path(const std::string& path) {
    set_stream(path.empty() ? Ref<AudioStream>() : AudioStream::load_or_silent(path));
}

template <class Base>
Value AudioPlayerBase<Base>::_get_stream_value() const {
    return Value(static_cast<const Object*>(_stream.get()));
}

// Nil clears the stream, a string is loaded as a path, an AudioStream is taken as it is. Any other
// value is logged and leaves the current stream in place.
template <class Base>
void AudioPlayerBase<Base>::_set_stream_value(const Value& v) {
    if (v.is_nil()) return set_stream({});
    if (const std::string* path = v.as_string()) return set_stream_path(*path);
    if (auto* s = v.to_object_as<AudioStream>()) return set_stream(Ref<AudioStream>(s));
    log_error(cat(this->get_class_name(), " '", this->get_name(), "': stream must be a path or an AudioStream, got ",
                  value_type_name(v.type())));
}

template <class Base>
void AudioPlayerBase<Base>::set_volume_db(double volume_db) {
    // Negative infinity passes, being plain silence in decibels; a refused value leaves the old
    // volume.
    if (std::isnan(volume_db) || volume_db == INFINITY) {
        log_error(cat(this->get_class_name(), " '", this->get_name(), "': refused volume ", volume_db, " dB"));
        return;
    }
    _volume_db = volume_db;
    _update_mix();
}

template <class Base>
void AudioPlayerBase<Base>::_update_mix() {
    // Without a voice there is nothing to send: the next play() reads the same values.
    if (!_voice) return;
    double extra_db, pan;
    _get_spatial_mix(extra_db, pan);
    AudioServer::get().set_voice_volume_db(_voice, _volume_db + extra_db);
    AudioServer::get().set_voice_pan(_voice, pan);
}

template <class Base>
void AudioPlayerBase<Base>::set_bus(const StringName& bus) {
    _bus = bus;
    if (_voice) AudioServer::get().set_voice_bus(_voice, _bus_index());
}

// The name stays in _bus even when no such bus exists, so each later play() looks it up again.
template <class Base>
int AudioPlayerBase<Base>::_bus_index() const {
    int index = AudioServer::get().get_bus_index(_bus.str());
    if (index >= 0) return index;
    log_debug(cat(this->get_class_name(), " '", this->get_name(), "': no bus \"", _bus, "\"; playing on Master"));
    return 0;
}

template <class Base>
void AudioPlayerBase<Base>::_notification(int what) {
    Base::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        AudioServer::get().attach_tree(this->get_tree());
        // A waiting start goes before autoplay. The test for _voice lets a node moved between
        // parents go on with its sound instead of starting over.
        if (_start_on_enter) {
            _start_on_enter = false;
            play(_start_from);
        } else if (_autoplay && !_voice) {
            play(0.0);
        }
        break;
    default: break;
    }
}

template <class Base>
void AudioPlayerBase<Base>::_audio_voice_ended(VoiceId voice, bool finished) {
    // A late end of a replaced voice is ignored: if voice 7 was restarted as 8, the end of 7 must
    // not clear 8.
    if (voice != _voice) return;
    // Cleared before the signal, so a handler that calls play() keeps its new voice.
    _voice = 0;
    if (finished) this->emit_signal("finished");
}

template <class Base>
bool AudioPlayerBase<Base>::_audio_voice_held() const {
    // Out of the tree (moved between parents, say) the sound waits where it was.
    return _stream_paused || !this->is_inside_tree() || !this->can_process();
}

// The template's bodies are in a .cpp, so another base class needs its own line here to link.
template class AudioPlayerBase<Node>;
template class AudioPlayerBase<Node2D>;
template class AudioPlayerBase<Node3D>;

} // namespace eng
