/*
 * Turns game time into decoded frames on a texture. play() opens the clip and shows its first
 * frame at once; each internal process step then reaches advance(), which pulls frames through
 * _show_next() until the current one ends later than the clock. A normal end and a failure both go
 * through _end(), while stop() halts without the signal.
 */
#include "engine/platform/video_player.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/video_clip.hpp"

namespace eng {

ENG_REGISTER_CLASS(VideoPlayer);

namespace {
// A frame never lasts less than this, so a clip whose frames all say "0 ms" still ends.
constexpr double MIN_FRAME_TIME = 1.0 / 60.0; // s
} // namespace

VideoPlayer::VideoPlayer() : _clip(std::make_unique<VideoClip>()) {}

// Defined here because unique_ptr needs the complete VideoClip to delete it, and the header only
// declares that type.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::bind_members(ClassBinder<VideoPlayer>& b) {
    b.property("stream_path", &VideoPlayer::get_stream_path, &VideoPlayer::set_stream_path);
    b.property("autoplay", &VideoPlayer::has_autoplay, &VideoPlayer::set_autoplay);
    b.property("expand", &VideoPlayer::has_expand, &VideoPlayer::set_expand);
    b.method("play", &VideoPlayer::play);
    b.method("stop", &VideoPlayer::stop);
    b.method("is_playing", &VideoPlayer::is_playing);
    b.method("get_stream_position", &VideoPlayer::get_stream_position);
    b.signal("finished", {});
}

// A new path ends playback without `finished` and does not start the new clip; the same path
// changes nothing.
void VideoPlayer::set_stream_path(const std::string& path) {
    if (path == _stream_path) return;
    _stream_path = path;
    if (_playing) stop();
}

void VideoPlayer::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_READY && _autoplay) play();
    else if (what == NOTIFICATION_INTERNAL_PROCESS) advance(get_process_delta_time());
}

void VideoPlayer::play() {
    stop();
    _position = 0;
    _frame_end = 0;
    _frames_shown = 0;
    if (_clip->open(_stream_path) != Error::OK) {
        log_debug(cat("VideoPlayer '", get_name(), "': cannot play \"", _stream_path, "\"; it ends now"));
        _end();
        return;
    }
    _playing = true;
    set_process_internal(true);
    if (!_show_next()) _end();
}

void VideoPlayer::stop() {
    _playing = false;
    set_process_internal(false);
    _clip->close();
}

void VideoPlayer::advance(double delta) {
    if (!_playing || delta <= 0) return;
    // At 25 fps, with frame 1 showing until 0.04, a delta of 0.1 decodes frames 2 and 3 and stops
    // there, since frame 3 lasts until 0.12.
    _position += delta;
    // A long step skips the frames it covers but decodes each: a clip's frames build on the last.
    while (_playing && _position >= _frame_end) {
        if (!_clip->has_more_frames()) {
            _end();
            return;
        }
        if (!_show_next()) _end();
    }
}

bool VideoPlayer::_show_next() {
    if (!_image) _image = Ref<Image>::make();
    double end = 0;
    if (_clip->decode_next(*_image, end) != Error::OK) {
        log_debug(cat("VideoPlayer '", get_name(), "': \"", _stream_path, "\" stopped decoding at frame ", _frames_shown));
        return false;
    }
    // The end has to move forward with each frame, or the loop in advance() would run through
    // frames while the clock stands still.
    _frame_end = end > _frame_end ? end : _frame_end + MIN_FRAME_TIME;
    if (!_texture) _texture = Ref<Texture>::make();
    _texture->set_image(_image);
    ++_frames_shown;
    return true;
}

void VideoPlayer::_end() {
    // Stopping comes first so that a handler of `finished` can call play() without its new
    // playback being stopped here.
    stop();
    emit_signal("finished");
}

void VideoPlayer::_draw_self(CanvasDrawer& drawer) {
    if (!_texture || !_texture->has_image()) return;
    const Vector2 size = _expand ? get_size() : _texture->get_size();
    drawer.draw_texture_rect(_texture, Rect2(Vector2(), size));
}

} // namespace eng
