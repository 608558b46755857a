/*
 * Turns camera movement, or a scroll offset set by code, into positions and scales for the planes
 * of a parallax background. The background folds its stored inputs into one final offset in
 * _update_scroll and pushes it to its direct ParallaxLayer children. A layer also pulls the same
 * values through _refresh when it enters the tree or one of its own settings changes. Layers
 * compute from a rest position captured on entry, so repeated updates do not add up.
 */
#include "engine/scene/parallax.hpp"

#include <cmath>

#include "engine/scene/viewport.hpp"

namespace eng {

ENG_REGISTER_CLASS(ParallaxBackground);
ENG_REGISTER_CLASS(ParallaxLayer);

// Backgrounds sit under the world unless a scene says otherwise.
ParallaxBackground::ParallaxBackground() {
    _set_draw_kind(DrawKind::PARALLAX_BACKGROUND);
    set_layer(-100);
}

void ParallaxBackground::bind_members(ClassBinder<ParallaxBackground>& b) {
    b.property("scroll_offset", &ParallaxBackground::get_scroll_offset, &ParallaxBackground::set_scroll_offset);
    b.property("scroll_base_offset", &ParallaxBackground::get_scroll_base_offset,
               &ParallaxBackground::set_scroll_base_offset);
    b.property("scroll_base_scale", &ParallaxBackground::get_scroll_base_scale,
               &ParallaxBackground::set_scroll_base_scale);
    b.property("scroll_limit_begin", &ParallaxBackground::get_limit_begin, &ParallaxBackground::set_limit_begin);
    b.property("scroll_limit_end", &ParallaxBackground::get_limit_end, &ParallaxBackground::set_limit_end);
    b.property("scroll_ignore_camera_zoom", &ParallaxBackground::is_ignore_camera_zoom,
               &ParallaxBackground::set_ignore_camera_zoom);
}

// Like the setters below, this stores one input and recomputes everything from the stored inputs,
// so properties may arrive in any order. When a camera drives the viewport, the next _camera_moved
// replaces the value set here.
void ParallaxBackground::set_scroll_offset(Vector2 v) {
    _scroll_offset = v;
    _update_scroll();
}
void ParallaxBackground::set_scroll_base_offset(Vector2 v) {
    _base_offset = v;
    _update_scroll();
}
void ParallaxBackground::set_scroll_base_scale(Vector2 v) {
    _base_scale = v;
    _update_scroll();
}
void ParallaxBackground::set_limit_begin(Vector2 v) {
    _limit_begin = v;
    _update_scroll();
}
void ParallaxBackground::set_limit_end(Vector2 v) {
    _limit_end = v;
    _update_scroll();
}
void ParallaxBackground::set_ignore_camera_zoom(bool v) {
    _ignore_zoom = v;
    _update_scroll();
}

// The screen offset and scale must be stored before set_scroll_offset, because that call runs the
// one update that hands all three to the layers. Layers take a single zoom factor, so the two axis
// scales are averaged: 2 and 1 give 1.5.
void ParallaxBackground::_camera_moved(const Transform2D& canvas_xform, Vector2 screen_offset) {
    _screen_offset = screen_offset;
    Vector2 s = canvas_xform.get_scale();
    _scroll_scale = (s.x + s.y) * 0.5;
    // The canvas origin is minus the camera's top-left: the scroll follows it.
    set_scroll_offset(canvas_xform.get_origin());
}

void ParallaxBackground::_update_scroll() {
    // With base offset 10, base scale 0.5 and a scroll of -200, the offset is -90, so the view's
    // top-left is at 90.
    Vector2 ofs = _base_offset + _scroll_offset * _base_scale;
    Viewport* vp = is_inside_tree() ? get_viewport() : nullptr;
    Vector2 view = vp ? vp->get_render_size() : Vector2();
    // Limits are in the world: where the view's top-left may go, so the view stays inside.
    Vector2 top_left = -ofs;
    // With limits 0..1000 and a view 320 wide, a top-left of 800 would show up to 1120, so it is
    // pulled back to 680. Equal limits, as in a new background, leave the axis free. Outside the
    // tree the extent is 0 and only the top-left itself is held inside.
    auto clamp_axis = [](double at, double extent, double begin, double end) {
        if (!(begin < end)) return at;
        if (at < begin) return begin;
        if (at + extent > end) return end - extent;
        return at;
    };
    top_left.x = clamp_axis(top_left.x, view.x, _limit_begin.x, _limit_end.x);
    top_left.y = clamp_axis(top_left.y, view.y, _limit_begin.y, _limit_end.y);
    _final_offset = -top_left;

    double scale = _ignore_zoom ? 1.0 : _scroll_scale;
    // Only direct children are reached. A layer that is not in the tree yet keeps its position
    // here and catches up through its own _refresh on entry.
    for (Node* c : get_children())
        if (auto* layer = dynamic_cast<ParallaxLayer*>(c))
            layer->_set_base_offset_and_scale(_final_offset, scale, _screen_offset);
}

void ParallaxBackground::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        if (Viewport* vp = get_viewport()) {
            // The id is kept rather than the pointer, so the exit branch can look the viewport up
            // again and skip the removal when the lookup or the cast yields null.
            _viewport = vp->get_instance_id();
            vp->_add_parallax(this);
            // Without a camera the scroll is the scene's or the script's: keep it.
            if (vp->get_camera()) _camera_moved(vp->get_canvas_transform(), vp->get_camera_screen_offset());
            else _update_scroll();
        }
        break;
    case NOTIFICATION_EXIT_TREE:
        if (auto* vp = dynamic_cast<Viewport*>(ObjectDB::get(_viewport))) vp->_remove_parallax(this);
        _viewport = ObjectID();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- layers

void ParallaxLayer::bind_members(ClassBinder<ParallaxLayer>& b) {
    b.property("motion_scale", &ParallaxLayer::get_motion_scale, &ParallaxLayer::set_motion_scale);
    b.property("motion_offset", &ParallaxLayer::get_motion_offset, &ParallaxLayer::set_motion_offset);
    b.property("motion_mirroring", &ParallaxLayer::get_motion_mirroring, &ParallaxLayer::set_motion_mirroring);
}

void ParallaxLayer::set_motion_scale(Vector2 v) {
    _motion_scale = v;
    _refresh();
}
void ParallaxLayer::set_motion_offset(Vector2 v) {
    _motion_offset = v;
    _refresh();
}
void ParallaxLayer::set_motion_mirroring(Vector2 v) {
    _mirroring = v;
    _refresh();
}

// Repeats the background's last push for this layer alone, with the same choice of scale as
// _update_scroll. Under any other kind of parent the layer stays where it is.
void ParallaxLayer::_refresh() {
    if (!is_inside_tree()) return;
    if (auto* bg = dynamic_cast<ParallaxBackground*>(get_parent()))
        _set_base_offset_and_scale(bg->get_final_offset(), bg->is_ignore_camera_zoom() ? 1.0 : bg->get_scroll_scale(),
                                   bg->get_screen_offset());
}

// Per axis, with the screen anchor at 160, an offset of -40 and motion scale 0.5, the layer lands
// at 160 + (-200 * 0.5) = 60; motion scale 1 gives -40, the offset itself. This overwrites the
// node's position and scale, so a position set from outside while in the tree lasts only until the
// next update.
void ParallaxLayer::_set_base_offset_and_scale(Vector2 offset, double scale, Vector2 screen_offset) {
    _screen_offset = screen_offset;
    if (!is_inside_tree()) return;
    // Relative to the screen's anchor, so a layer with motion scale 0 stays put on screen.
    Vector2 at = screen_offset + (offset - screen_offset) * _motion_scale + (_motion_offset + _orig_position) * scale;
    // Wrapped into the first period; the viewport draws the copies that cover the view.
    auto wrap = [](double v, double period) {
        // A period of 0 means no repeat and must not reach the division. For a positive period the
        // result lies above -period and at most 0: with period 100, 130 becomes -70, 100 becomes 0
        // and -30 stays.
        if (period == 0) return v;
        return v - period * std::ceil(v / period);
    };
    // The period is measured after scaling, like the position it wraps: mirroring 512 at zoom 0.5
    // on a layer scaled by 2 repeats every 512.
    at.x = wrap(at.x, _mirroring.x * scale * _orig_scale.x);
    at.y = wrap(at.y, _mirroring.y * scale * _orig_scale.y);
    set_position(at);
    set_scale(_orig_scale * scale);
}

void ParallaxLayer::_notification(int what) {
    Super::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        // Where the scene placed it is its rest position; from now on the background moves it.
        _orig_position = get_position();
        _orig_scale = get_scale();
        // Must follow both captures, since it replaces the position and scale they read.
        _refresh();
    } else if (what == NOTIFICATION_EXIT_TREE) {
        set_position(_orig_position);
        set_scale(_orig_scale);
    }
}

} // namespace eng
