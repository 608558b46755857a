#pragma once

#include <memory>
#include <string>

#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"

namespace eng {

class VideoClip;

// Plays one silent clip (see VideoClip) over its rectangle, frame by frame on game time, so it
// runs the same headless and in a window and holds while its node is paused. `finished` comes
// once the last frame has had its time, or at once, with a debug line, when the clip cannot be
// opened or a frame cannot be decoded: whoever waits for the end is never left waiting.
class VideoPlayer : public Control {
    ENG_CLASS(VideoPlayer, Control)
public:
    VideoPlayer();
    ~VideoPlayer() override;
    static void bind_members(ClassBinder<VideoPlayer>& b);

    // The clip's path (res://, user:// or absolute).
    const std::string& get_stream_path() const { return _stream_path; }
    void set_stream_path(const std::string& path);
    bool has_autoplay() const { return _autoplay; }
    void set_autoplay(bool autoplay) { _autoplay = autoplay; }
    // Stretch the picture over the rectangle instead of drawing it at its own size.
    bool has_expand() const { return _expand; }
    void set_expand(bool expand) { _expand = expand; }

    // From the first frame. Playing again starts over.
    void play();
    // Holds the last frame shown; no `finished`.
    void stop();
    bool is_playing() const { return _playing; }
    // Seconds of clip time shown so far.
    double get_stream_position() const { return _position; }
    // The frame now shown; null before the first one.
    const Ref<Texture>& get_video_texture() const { return _texture; }
    int get_frames_shown() const { return _frames_shown; }

    // Moves the clip on by `delta` seconds (the internal process does this every frame).
    void advance(double delta);

    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _notification(int what) override;

private:
    // Shows the next frame; false (and the clip over) when there is none.
    bool _show_next();
    void _end();

    std::string _stream_path;
    bool _autoplay = false;
    bool _expand = true;
    std::unique_ptr<VideoClip> _clip;
    Ref<Image> _image;
    Ref<Texture> _texture;
    bool _playing = false;
    double _position = 0;
    double _frame_end = 0;
    int _frames_shown = 0;
};

} // namespace eng
