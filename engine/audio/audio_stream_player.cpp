#include "engine/audio/audio_stream_player.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(AudioStreamPlayer);
ENG_REGISTER_CLASS(AudioStreamPlayer2D);

namespace {

// The binder wants members of the class it binds; the shared ones are members of the base.
template <class T, class R, class C, class... A>
auto as_member_of(R (C::*fn)(A...)) {
    return static_cast<R (T::*)(A...)>(fn);
}
template <class T, class R, class C, class... A>
auto as_member_of(R (C::*fn)(A...) const) {
    return static_cast<R (T::*)(A...) const>(fn);
}

} // namespace

template <class Base>
template <class T>
void AudioPlayerBase<Base>::bind_player_members(ClassBinder<T>& b) {
    using P = AudioPlayerBase<Base>;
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

void AudioStreamPlayer::bind_members(ClassBinder<AudioStreamPlayer>& b) { bind_player_members(b); }
void AudioStreamPlayer2D::bind_members(ClassBinder<AudioStreamPlayer2D>& b) { bind_player_members(b); }

template <class Base>
AudioPlayerBase<Base>::~AudioPlayerBase() {
    if (_voice) AudioServer::get().stop_voice(_voice);
}

template <class Base>
void AudioPlayerBase<Base>::play(double from_position) {
    if (!std::isfinite(from_position) || from_position < 0) from_position = 0;
    if (!this->is_inside_tree()) {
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
    if (_stream->is_missing() && !_missing_told) {
        _missing_told = true;
        log_debug(cat(this->get_class_name(), " '", this->get_name(), "': no sound file at ", _stream->get_stream_path(),
                      "; playing silence"));
    }
    VoiceStart start;
    start.stream = _stream;
    start.bus = _bus_index();
    start.volume_db = _volume_db;
    start.from_position = from_position;
    _voice = server.start_voice(start, this->get_instance_id());
}

template <class Base>
void AudioPlayerBase<Base>::stop() {
    _start_on_enter = false;
    if (!_voice) return;
    VoiceId v = _voice;
    _voice = 0;
    AudioServer::get().stop_voice(v);
}

template <class Base>
void AudioPlayerBase<Base>::set_playing(bool playing) {
    if (playing == (is_playing() || _start_on_enter)) return;
    if (playing) play(0.0);
    else stop();
}

template <class Base>
double AudioPlayerBase<Base>::get_playback_position() const {
    return _voice ? AudioServer::get().get_voice_position(_voice) : 0.0;
}

template <class Base>
void AudioPlayerBase<Base>::seek(double position) {
    if (_voice) play(position);
}

template <class Base>
void AudioPlayerBase<Base>::set_stream(const Ref<AudioStream>& stream) {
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
    if (std::isnan(volume_db) || volume_db == INFINITY) {
        log_error(cat(this->get_class_name(), " '", this->get_name(), "': refused volume ", volume_db, " dB"));
        return;
    }
    _volume_db = volume_db;
    if (_voice) AudioServer::get().set_voice_volume_db(_voice, volume_db);
}

template <class Base>
void AudioPlayerBase<Base>::set_bus(const StringName& bus) {
    _bus = bus;
    if (_voice) AudioServer::get().set_voice_bus(_voice, _bus_index());
}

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
    if (voice != _voice) return;
    _voice = 0;
    if (finished) this->emit_signal("finished");
}

template <class Base>
bool AudioPlayerBase<Base>::_audio_voice_held() const {
    // Out of the tree (moved between parents, say) the sound waits where it was.
    return _stream_paused || !this->is_inside_tree() || !this->can_process();
}

template class AudioPlayerBase<Node>;
template class AudioPlayerBase<Node2D>;

} // namespace eng
