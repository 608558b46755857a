#pragma once

#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {

// A canvas layer (drawn below the world by default) whose ParallaxLayer children move at their
// own rates as its viewport's camera moves. The camera sets `scroll_offset`; code may too, for
// scrolling without a camera.
class ParallaxBackground : public CanvasLayer {
    ENG_CLASS(ParallaxBackground, CanvasLayer)
public:
    ParallaxBackground();
    static void bind_members(ClassBinder<ParallaxBackground>& b);

    Vector2 get_scroll_offset() const { return _scroll_offset; }
    void set_scroll_offset(Vector2 v);
    Vector2 get_scroll_base_offset() const { return _base_offset; }
    void set_scroll_base_offset(Vector2 v);
    Vector2 get_scroll_base_scale() const { return _base_scale; }
    void set_scroll_base_scale(Vector2 v);
    // Per axis, used when begin < end: the scroll stops there.
    Vector2 get_limit_begin() const { return _limit_begin; }
    void set_limit_begin(Vector2 v);
    Vector2 get_limit_end() const { return _limit_end; }
    void set_limit_end(Vector2 v);
    bool is_ignore_camera_zoom() const { return _ignore_zoom; }
    void set_ignore_camera_zoom(bool v);

    // The offset handed to the layers after base offset, base scale and limits.
    Vector2 get_final_offset() const { return _final_offset; }
    double get_scroll_scale() const { return _scroll_scale; }
    // The camera's anchor on screen (the view's centre for a centred camera), which layers
    // scale their motion around.
    Vector2 get_screen_offset() const { return _screen_offset; }

    // From the viewport whenever its camera moves.
    void _camera_moved(const Transform2D& canvas_xform, Vector2 screen_offset);

    void _notification(int what) override;

private:
    void _update_scroll();

    Vector2 _scroll_offset;
    Vector2 _base_offset;
    Vector2 _base_scale{1, 1};
    Vector2 _limit_begin;
    Vector2 _limit_end;
    Vector2 _final_offset;
    Vector2 _screen_offset;
    double _scroll_scale = 1.0;
    bool _ignore_zoom = false;
    ObjectID _viewport;
};

// One plane of a parallax background. It moves at `motion_scale` times the scroll (0: fixed on
// screen, 1: with the world), plus `motion_offset` (which scripts advance for drifting fog and
// clouds). With `motion_mirroring` it repeats every so many pixels, so it tiles the view.
// Where the scene puts it is its rest position; it gets it back when it leaves the tree, so a
// background moved to another view does not drift.
class ParallaxLayer : public Node2D {
    ENG_CLASS(ParallaxLayer, Node2D)
public:
    ParallaxLayer() { _set_draw_kind(DrawKind::PARALLAX_LAYER); }
    static void bind_members(ClassBinder<ParallaxLayer>& b);

    Vector2 get_motion_scale() const { return _motion_scale; }
    void set_motion_scale(Vector2 v);
    Vector2 get_motion_offset() const { return _motion_offset; }
    void set_motion_offset(Vector2 v);
    Vector2 get_motion_mirroring() const { return _mirroring; }
    void set_motion_mirroring(Vector2 v);

    // From the background: its final offset, scale, and the camera's screen offset.
    void _set_base_offset_and_scale(Vector2 offset, double scale, Vector2 screen_offset);

    void _notification(int what) override;

private:
    void _refresh();

    Vector2 _motion_scale{1, 1};
    Vector2 _motion_offset;
    Vector2 _mirroring;
    Vector2 _orig_position;
    Vector2 _orig_scale{1, 1};
    Vector2 _screen_offset;
};

} // namespace eng
