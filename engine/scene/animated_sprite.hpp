#pragma once

#include <string>
#include <vector>

#include "engine/scene/node2d.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// Named frame animations for AnimatedSprite. A frame is a texture, or a region of one (a cell
// of a sheet). A new SpriteFrames holds one empty animation, "default", at 5 fps, looping.
//
// Scene and resource files write the whole set through "animations":
//   [{"name": "fly", "speed": 10, "loop": true,
//     "frames": [{"$load": "assets/sprites/bat_1.png"}, {"texture": {"$res": "sheet"}, "region": [0, 0, 16, 16]}]},
//    {"name": "die", "speed": 8, "loop": false, "texture": {"$res": "sheet"}, "hframes": 4, "vframes": 2,
//     "frames": [4, 5, 6, 7]}]
// A sheet animation ("texture" with "hframes"/"vframes") takes cell indexes, left to right and
// top to bottom; without "frames" it takes every cell in order.
class SpriteFrames : public Resource {
    ENG_CLASS(SpriteFrames, Resource)
public:
    static constexpr double DEFAULT_SPEED = 5.0;

    SpriteFrames();
    static void bind_members(ClassBinder<SpriteFrames>& b);

    // False (logged) when the name is empty or taken.
    bool add_animation(const std::string& name);
    bool has_animation(const std::string& name) const { return _find(name) != nullptr; }
    void remove_animation(const std::string& name);
    void rename_animation(const std::string& from, const std::string& to);
    // Sorted by name.
    std::vector<std::string> get_animation_names() const;
    Array get_animation_names_array() const;

    double get_animation_speed(const std::string& anim) const;
    void set_animation_speed(const std::string& anim, double fps);
    bool get_animation_loop(const std::string& anim) const;
    void set_animation_loop(const std::string& anim, bool loop);

    // `at` < 0 appends. An empty region means the whole texture.
    void add_frame(const std::string& anim, const Ref<Texture>& texture, int at = -1, const Rect2& region = {});
    // Appends the given cells of a hframes x vframes sheet (every cell in order when empty).
    void add_sheet_frames(const std::string& anim, const Ref<Texture>& sheet, int hframes, int vframes,
                          const std::vector<int>& cells = {});
    int get_frame_count(const std::string& anim) const;
    // Null when the animation or frame does not exist.
    Ref<Texture> get_frame(const std::string& anim, int index) const;
    // The part of the texture frame `index` shows, in pixels (the whole texture unless a region).
    Rect2 get_frame_region(const std::string& anim, int index) const;
    void set_frame(const std::string& anim, int index, const Ref<Texture>& texture, const Rect2& region = {});
    void remove_frame(const std::string& anim, int index);
    void clear(const std::string& anim);
    // Removes every animation, then adds an empty "default".
    void clear_all();

    Array get_animations() const;
    void set_animations(const Array& animations);

private:
    struct Frame {
        Ref<Texture> texture;
        Rect2 region;
    };
    struct Anim {
        std::string name;
        std::vector<Frame> frames;
        double speed = DEFAULT_SPEED;
        bool loop = true;
    };
    const Anim* _find(const std::string& name) const;
    Anim* _find(const std::string& name);
    Anim* _find_logged(const std::string& name, const char* what);
    const Frame* _frame_at(const std::string& anim, int index) const;
    bool _read_animation(const Value& v, size_t index);

    std::vector<Anim> _anims;
};

// Plays SpriteFrames animations: `frame` moves on at the animation's speed times speed_scale,
// on the tree's scaled frame time, so pause and time scale apply. `animation_finished` comes when
// the last frame's time runs out: once for an animation that does not loop (it then holds its
// last frame and still counts as playing, as content expects), and at every wrap of one that does.
class AnimatedSprite : public Node2D {
    ENG_CLASS(AnimatedSprite, Node2D)
public:
    static void bind_members(ClassBinder<AnimatedSprite>& b);

    const Ref<SpriteFrames>& get_sprite_frames() const { return _frames; }
    void set_sprite_frames(const Ref<SpriteFrames>& frames);
    const std::string& get_animation() const { return _animation; }
    // A different animation starts at frame 0 (its last frame when playing backwards).
    void set_animation(const std::string& name);
    int get_frame() const { return _frame; }
    // Clamped to the animation's frames; restarts the frame's time.
    void set_frame(int frame);
    bool is_playing() const { return _playing; }
    void set_playing(bool playing);
    double get_speed_scale() const { return _speed_scale; }
    void set_speed_scale(double scale) { _speed_scale = scale; }

    // Centred, the frame's origin sits on the node: its centre, or the point a text sheet names.
    bool is_centered() const { return _centered; }
    void set_centered(bool centered) { _centered = centered; }
    Vector2 get_offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool flip) { _flip_v = flip; }

    // Plays `anim` (the current one when empty). Playing the animation already playing, the same
    // way, changes nothing.
    void play(const std::string& anim = "", bool backwards = false);
    void stop();

    // Moves the animation on by `delta` seconds of game time (the tree calls it every frame).
    void advance(double delta);

    // The current frame's rectangle in the node's own space; empty without a frame.
    Rect2 get_rect() const;

    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    double _frame_duration() const;
    void _reset_timeout() { _timeout = _frame_duration(); }
    void _update_processing() { set_process_internal(_playing); }

    Ref<SpriteFrames> _frames;
    std::string _animation = "default";
    Vector2 _offset;
    double _speed_scale = 1.0;
    double _timeout = 0.0;
    int _frame = 0;
    bool _playing = false;
    bool _backwards = false;
    bool _finished = false; // a non-looping animation reached its end
    bool _centered = true;
    bool _flip_h = false;
    bool _flip_v = false;
};

} // namespace eng
