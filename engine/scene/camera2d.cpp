/*
 * Turns a camera node's position into the transform its viewport draws with. Setters, tree entry
 * and the per-frame notification all end in _update_scroll, which derives a target from position
 * and drag margins, eases toward it, clamps the result to the limits and hands the viewport a
 * world-to-view transform. It does nothing unless the viewport already names this camera as
 * current, so registering with the viewport has to come first. A pending jump flag makes the next
 * effective update skip both dragging and easing.
 */
#include "engine/scene/camera2d.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/viewport.hpp"

namespace eng {

ENG_REGISTER_CLASS(Camera2D);

Camera2D::Camera2D() = default;

void Camera2D::bind_members(ClassBinder<Camera2D>& b) {
    b.property("current", &Camera2D::is_current, &Camera2D::set_current);
    b.property("limit_left", &Camera2D::get_limit_left, &Camera2D::set_limit_left);
    b.property("limit_top", &Camera2D::get_limit_top, &Camera2D::set_limit_top);
    b.property("limit_right", &Camera2D::get_limit_right, &Camera2D::set_limit_right);
    b.property("limit_bottom", &Camera2D::get_limit_bottom, &Camera2D::set_limit_bottom);
    b.property("limit_smoothed", &Camera2D::is_limit_smoothing_enabled, &Camera2D::set_limit_smoothing_enabled);
    b.property("zoom", &Camera2D::get_zoom, &Camera2D::set_zoom);
    b.property("offset", &Camera2D::get_offset, &Camera2D::set_offset);
    b.property("anchor_mode", &Camera2D::get_anchor_mode, &Camera2D::set_anchor_mode);
    b.property("rotating", &Camera2D::is_rotating, &Camera2D::set_rotating);
    b.property("smoothing_enabled", &Camera2D::is_smoothing_enabled, &Camera2D::set_smoothing_enabled);
    b.property("smoothing_speed", &Camera2D::get_smoothing_speed, &Camera2D::set_smoothing_speed);
    b.property("drag_margin_h_enabled", &Camera2D::is_h_drag_enabled, &Camera2D::set_h_drag_enabled);
    b.property("drag_margin_v_enabled", &Camera2D::is_v_drag_enabled, &Camera2D::set_v_drag_enabled);
    b.property("drag_margin_left", &Camera2D::get_drag_margin_left, &Camera2D::set_drag_margin_left);
    b.property("drag_margin_top", &Camera2D::get_drag_margin_top, &Camera2D::set_drag_margin_top);
    b.property("drag_margin_right", &Camera2D::get_drag_margin_right, &Camera2D::set_drag_margin_right);
    b.property("drag_margin_bottom", &Camera2D::get_drag_margin_bottom, &Camera2D::set_drag_margin_bottom);
    b.property("offset_h", &Camera2D::get_h_offset, &Camera2D::set_h_offset);
    b.property("offset_v", &Camera2D::get_v_offset, &Camera2D::set_v_offset);
    b.method("make_current", &Camera2D::make_current);
    b.method("clear_current", &Camera2D::clear_current);
    b.method("reset_smoothing", &Camera2D::reset_smoothing);
    b.method("force_update_scroll", &Camera2D::force_update_scroll);
    b.method("get_camera_position", &Camera2D::get_camera_position);
    b.method("get_camera_screen_center", &Camera2D::get_camera_screen_center);
}

Viewport* Camera2D::get_camera_viewport() const { return dynamic_cast<Viewport*>(ObjectDB::get(_viewport)); }

void Camera2D::set_current(bool current) {
    Viewport* vp = is_inside_tree() ? get_camera_viewport() : nullptr;
    if (current) {
        // Setting current again on the camera already in charge must not jump, or it would cut
        // short any smoothing in progress.
        bool already = _current && vp && vp->get_camera() == this;
        _current = true;
        // Outside the tree only the flag is recorded; entering the tree acts on it.
        if (!vp || already) return;
        _jump = true;
        vp->_make_camera_current(this);
        _update_scroll(0);
        return;
    }
    _current = false;
    // Even when another camera had taken over: cleared by hand, it is not given the view back.
    if (vp) vp->_clear_current_camera(this);
}

// Follows the same order as set_current(true): the viewport must return this camera from
// get_camera() before _update_scroll will place the view.
void Camera2D::_take_over() {
    Viewport* vp = get_camera_viewport();
    if (!vp) return;
    _current = true;
    _jump = true;
    vp->_make_camera_current(this);
    _update_scroll(0);
}

void Camera2D::set_limit_left(int v) {
    _limit_left = v;
    _update_if_current();
}
void Camera2D::set_limit_top(int v) {
    _limit_top = v;
    _update_if_current();
}
void Camera2D::set_limit_right(int v) {
    _limit_right = v;
    _update_if_current();
}
void Camera2D::set_limit_bottom(int v) {
    _limit_bottom = v;
    _update_if_current();
}
void Camera2D::set_limit_smoothing_enabled(bool v) {
    _limit_smoothed = v;
    _update_if_current();
}

void Camera2D::set_zoom(Vector2 zoom) {
    // Written as negated comparisons so that NaN is refused too. A zero zoom would also leave the
    // view transform without an inverse.
    if (!(zoom.x > 0) || !(zoom.y > 0)) {
        log_error(cat("Camera2D ", get_name().str(), ": zoom must be positive, got ", zoom));
        return;
    }
    _zoom = zoom;
    _update_if_current();
}

void Camera2D::set_offset(Vector2 offset) {
    _offset = offset;
    _update_if_current();
}

void Camera2D::set_anchor_mode(AnchorMode mode) {
    _anchor = mode;
    _update_if_current();
}

void Camera2D::set_rotating(bool v) {
    _rotating = v;
    _update_if_current();
}

void Camera2D::set_h_offset(double v) {
    _h_offset = v;
    _update_if_current();
}

void Camera2D::set_v_offset(double v) {
    _v_offset = v;
    _update_if_current();
}

void Camera2D::reset_smoothing() {
    // Stays set until an update gets through, so a camera that is not current yet still jumps when
    // it first shows.
    _jump = true;
    _update_if_current();
}

void Camera2D::force_update_scroll() { _update_if_current(); }

void Camera2D::_update_if_current() {
    // A delta of 0 gives an easing factor of 0: limits, offset and zoom apply at once while the
    // smoothed position stays put.
    if (_current && is_inside_tree()) _update_scroll(0);
}

Vector2 Camera2D::_view_size() const {
    Viewport* vp = get_camera_viewport();
    return vp ? vp->get_visible_rect().size : Vector2(Viewport::DEFAULT_WIDTH, Viewport::DEFAULT_HEIGHT);
}

Vector2 Camera2D::_clamp_center(Vector2 center, Vector2 half) const {
    auto axis = [](double c, double h, int lo, int hi) {
        double l = lo, r = hi;
        // With limits 0 to 100, a half-extent of 60 does not fit and yields the middle, 50; a
        // half-extent of 20 keeps the centre within 20 to 80. Leaving early also keeps std::clamp
        // from getting a lower bound above its upper one, which is undefined.
        if (2.0 * h >= r - l) return (l + r) * 0.5;
        return std::clamp(c, l + h, r - h);
    };
    return Vector2(axis(center.x, half.x, _limit_left, _limit_right), axis(center.y, half.y, _limit_top, _limit_bottom));
}

void Camera2D::_update_scroll(double delta) {
    Viewport* vp = get_camera_viewport();
    // Returning here leaves _jump pending, since it is cleared only further down.
    if (!vp || !_current || vp->get_camera() != this) return;
    Vector2 screen = _view_size();
    // Half the view in world units: a 1000 pixel wide screen at zoom 0.5 gives 250.
    Vector2 half = screen * 0.5 * _zoom;
    Transform2D g = get_global_transform();
    Vector2 pos = g.get_origin();
    bool centred = _anchor == AnchorMode::DRAG_CENTER;

    // Where the view heads.
    if (centred) {
        // The target moves only as far as needed to keep the position inside the margins. With
        // half.x 500, both margins 0.2 and the position moving to 300, a target of 0 is pulled to
        // 200, while one of 250 stays.
        if (_h_drag && !_jump) {
            _target.x = std::min(_target.x, pos.x + half.x * _margin_left);
            _target.x = std::max(_target.x, pos.x - half.x * _margin_right);
        } else {
            // The sign of the offset picks the margin it pushes into: a 1000 pixel screen, offset
            // 0.5 and left margin 0.2 move the target 50 to the right. When dragging is on, this
            // branch runs only for a jump and the factor 0.0 lands exactly on the position.
            double margin = _h_offset < 0 ? _margin_right : _margin_left;
            _target.x = pos.x + screen.x * 0.5 * margin * (_h_drag ? 0.0 : _h_offset);
        }
        if (_v_drag && !_jump) {
            _target.y = std::min(_target.y, pos.y + half.y * _margin_top);
            _target.y = std::max(_target.y, pos.y - half.y * _margin_bottom);
        } else {
            double margin = _v_offset < 0 ? _margin_bottom : _margin_top;
            _target.y = pos.y + screen.y * 0.5 * margin * (_v_drag ? 0.0 : _v_offset);
        }
    } else {
        _target = pos;
    }
    // In top-left mode _target is the view's corner, so half the view is added to reach the centre
    // the limits work on, and taken off again afterwards.
    Vector2 to_center = centred ? Vector2() : half;
    // Limiting the target itself lets the easing slow down toward the limit. The offset is
    // included in the clamp and then removed, so it is not counted twice below.
    if (_limit_smoothed) _target = _clamp_center(_target + to_center + _offset, half) - to_center - _offset;

    if (_jump || !_smoothing_enabled) {
        _smoothed = _target;
    } else {
        // At speed 5 and a delta of 0.1 the view covers half the remaining distance. The upper
        // bound stops a long frame from overshooting the target.
        double k = std::clamp(_smoothing_speed * delta, 0.0, 1.0);
        _smoothed += (_target - _smoothed) * k;
    }
    _jump = false;

    // Clamped on every update, whatever the smoothing settings. _smoothed itself keeps its
    // unclamped value for the next step.
    Vector2 center = _clamp_center(_smoothed + to_center + _offset, half);
    _screen_center = center;
    double angle = _rotating ? g.get_rotation() : 0.0;
    // View pixels to world: from the view's centre, turned, scaled by the zoom.
    Transform2D view = Transform2D(angle, center) * Transform2D(Vector2(_zoom.x, 0), Vector2(0, _zoom.y), Vector2()) *
                       Transform2D(Vector2(1, 0), Vector2(0, 1), -screen * 0.5);
    vp->_camera_moved(view.affine_inverse(), centred ? screen * 0.5 : Vector2());
}

void Camera2D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE: {
        Viewport* vp = get_viewport();
        _viewport = vp ? vp->get_instance_id() : ObjectID();
        set_process_internal(true);
        _jump = true;
        if (_current && vp) {
            vp->_make_camera_current(this);
            _update_scroll(0);
            // Scenes usually place the camera in ready, after this: the first frame jumps too.
            _jump = true;
        }
        break;
    }
    case NOTIFICATION_EXIT_TREE:
        // The viewport is told before the stored id is cleared, because the lookup goes through
        // that id.
        if (Viewport* vp = get_camera_viewport()) vp->_camera_exited(this);
        _viewport = ObjectID();
        break;
    case NOTIFICATION_INTERNAL_PROCESS:
        // The one update that passes elapsed time, and so the one that advances smoothing.
        if (_current) _update_scroll(get_process_delta_time());
        break;
    default:
        break;
    }
}

} // namespace eng
