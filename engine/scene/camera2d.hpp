#pragma once

#include "engine/scene/node2d.hpp"

namespace eng {

class Viewport;

// The view of its viewport while current (one current camera per viewport). With the default
// drag-centre anchor its position is the centre of the view.
//
// - zoom scales the world shown: 0.5 shows half as much, twice as close.
// - offset moves the view (shake) and is clamped by the limits like the rest.
// - The view never shows beyond the limits; when it is larger than them it sits centred
//   between them.
// - Smoothing eases the view toward the target at `smoothing_speed` per second; the first
//   placement after becoming current, and reset_smoothing(), jump.
// - Made current, the other camera of its viewport stops being current. When the current camera
//   leaves the tree, the one that was current before it (if still there) takes over; with none,
//   the view goes back to the world's origin. Clearing `current` leaves the view where it was.
// - Updated once per frame; force_update_scroll() applies a position change at once.
class Camera2D : public Node2D {
    ENG_CLASS(Camera2D, Node2D)
public:
    enum class AnchorMode { FIXED_TOP_LEFT = 0, DRAG_CENTER = 1 };
    static constexpr int LIMIT_DEFAULT = 10000000;

    Camera2D();
    static void bind_members(ClassBinder<Camera2D>& b);

    bool is_current() const { return _current; }
    void set_current(bool current);
    void make_current() { set_current(true); }
    void clear_current() { set_current(false); }

    int get_limit_left() const { return _limit_left; }
    void set_limit_left(int v);
    int get_limit_top() const { return _limit_top; }
    void set_limit_top(int v);
    int get_limit_right() const { return _limit_right; }
    void set_limit_right(int v);
    int get_limit_bottom() const { return _limit_bottom; }
    void set_limit_bottom(int v);
    // Eases into the limits instead of stopping at them (with smoothing on).
    bool is_limit_smoothing_enabled() const { return _limit_smoothed; }
    void set_limit_smoothing_enabled(bool v);

    Vector2 get_zoom() const { return _zoom; }
    void set_zoom(Vector2 zoom);
    Vector2 get_offset() const { return _offset; }
    void set_offset(Vector2 offset);
    AnchorMode get_anchor_mode() const { return _anchor; }
    void set_anchor_mode(AnchorMode mode);
    // The view turns with the camera's global rotation.
    bool is_rotating() const { return _rotating; }
    void set_rotating(bool v);

    bool is_smoothing_enabled() const { return _smoothing_enabled; }
    void set_smoothing_enabled(bool v) { _smoothing_enabled = v; }
    double get_smoothing_speed() const { return _smoothing_speed; }
    void set_smoothing_speed(double v) { _smoothing_speed = v; }
    void reset_smoothing();

    // Drag margins (fractions of half the view): with dragging on, the view waits until the
    // camera's position leaves the margin. With it off, offset_h/offset_v push the view toward
    // a margin (-1..1), the vertical look offset.
    bool is_h_drag_enabled() const { return _h_drag; }
    void set_h_drag_enabled(bool v) { _h_drag = v; }
    bool is_v_drag_enabled() const { return _v_drag; }
    void set_v_drag_enabled(bool v) { _v_drag = v; }
    double get_drag_margin_left() const { return _margin_left; }
    void set_drag_margin_left(double v) { _margin_left = v; }
    double get_drag_margin_top() const { return _margin_top; }
    void set_drag_margin_top(double v) { _margin_top = v; }
    double get_drag_margin_right() const { return _margin_right; }
    void set_drag_margin_right(double v) { _margin_right = v; }
    double get_drag_margin_bottom() const { return _margin_bottom; }
    void set_drag_margin_bottom(double v) { _margin_bottom = v; }
    double get_h_offset() const { return _h_offset; }
    void set_h_offset(double v);
    double get_v_offset() const { return _v_offset; }
    void set_v_offset(double v);

    // Where the camera is heading (its position after the drag margins and, with limit smoothing,
    // the limits), before smoothing.
    Vector2 get_camera_position() const { return _target; }
    // The centre of what the view shows now, after smoothing, offset and limits.
    Vector2 get_camera_screen_center() const { return _screen_center; }
    // Updates the view now from the current position (smoothing does not advance).
    void force_update_scroll();
    // The viewport this camera shows, or null outside the tree.
    Viewport* get_camera_viewport() const;

    // Called by the viewport: another camera became current, or this one takes over.
    void _lose_current() { _current = false; }
    void _take_over();

    void _notification(int what) override;

private:
    void _update_scroll(double delta);
    void _update_if_current();
    Vector2 _view_size() const;
    // Centre of a view of `half` half-extent kept within the limits.
    Vector2 _clamp_center(Vector2 center, Vector2 half) const;

    int _limit_left = -LIMIT_DEFAULT;
    int _limit_top = -LIMIT_DEFAULT;
    int _limit_right = LIMIT_DEFAULT;
    int _limit_bottom = LIMIT_DEFAULT;
    Vector2 _zoom{1, 1};
    Vector2 _offset;
    AnchorMode _anchor = AnchorMode::DRAG_CENTER;
    double _smoothing_speed = 5.0;
    double _margin_left = 0.2, _margin_top = 0.2, _margin_right = 0.2, _margin_bottom = 0.2;
    double _h_offset = 0, _v_offset = 0;
    bool _current = false;
    bool _limit_smoothed = false;
    bool _rotating = false;
    bool _smoothing_enabled = false;
    bool _h_drag = false;
    bool _v_drag = false;
    bool _jump = true; // the next update places the view without smoothing

    ObjectID _viewport;
    Vector2 _target;
    Vector2 _smoothed;
    Vector2 _screen_center;
};

} // namespace eng
