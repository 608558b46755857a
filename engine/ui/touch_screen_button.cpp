/*
 * Follows the one finger that holds an on-screen button and turns its touches into an injected
 * action and a pair of signals. Input events are reduced to a contact, tested against the shape or
 * texture, and passed to _press or _release. Those two alone change the stored finger, which is
 * also the pressed state. Hiding the node or taking it out of the tree ends in _release as well,
 * so a held action does not stay down.
 */
#include "engine/ui/touch_screen_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/touch_contact.hpp"
#include "engine/platform/os.hpp"
#include "engine/ui/gui.hpp"

namespace eng {

ENG_REGISTER_CLASS(TouchScreenButton);

bool shape_has_point(const Shape2D& shape, Vector2 p) {
    if (auto* rect = dynamic_cast<const RectangleShape2D*>(&shape)) {
        Vector2 e = rect->get_extents();
        // Extents are half sizes around the shape's origin, and points on the border count as
        // inside.
        return std::abs(p.x) <= e.x && std::abs(p.y) <= e.y;
    }
    if (auto* circle = dynamic_cast<const CircleShape2D*>(&shape)) return p.length() <= circle->get_radius();
    if (auto* capsule = dynamic_cast<const CapsuleShape2D*>(&shape)) {
        double half = capsule->get_height() / 2;
        // Clamping finds the nearest point on the capsule's middle line; the height covers only
        // that line, not the round ends. With height 20 and radius 5, the point (3, 14) clamps to
        // y = 10 and lies exactly 5 away, so it is inside.
        double y = std::clamp(p.y, -half, half);
        return (p - Vector2(0, y)).length() <= capsule->get_radius();
    }
    if (auto* poly = dynamic_cast<const ConvexPolygonShape2D*>(&shape)) {
        const std::vector<Vector2>& pts = poly->get_points();
        if (pts.size() < 3) return false;
        // Inside a convex outline: on the same side of every edge, whichever way it winds.
        int sign = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            Vector2 a = pts[i], b = pts[(i + 1) % pts.size()];
            double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            // A point on an edge's line, or an edge between two equal points, says nothing about
            // the side, so the other edges decide.
            if (std::abs(cross) < 1e-9) continue;
            int s = cross > 0 ? 1 : -1;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    }
    return shape.get_rect().has_point(p);
}

void TouchScreenButton::bind_members(ClassBinder<TouchScreenButton>& b) {
    b.property("normal", &TouchScreenButton::get_normal_texture, &TouchScreenButton::set_normal_texture);
    b.property("pressed", &TouchScreenButton::get_pressed_texture, &TouchScreenButton::set_pressed_texture);
    b.property("shape", &TouchScreenButton::get_shape, &TouchScreenButton::set_shape);
    b.property("shape_centered", &TouchScreenButton::is_shape_centered, &TouchScreenButton::set_shape_centered);
    b.property("shape_visible", &TouchScreenButton::is_shape_visible, &TouchScreenButton::set_shape_visible);
    b.property("action", &TouchScreenButton::get_action, &TouchScreenButton::set_action);
    b.property("passby_press", &TouchScreenButton::is_passby_press_enabled, &TouchScreenButton::set_passby_press);
    b.property("visibility_mode", &TouchScreenButton::get_visibility_mode, &TouchScreenButton::set_visibility_mode);
    b.property("mouse_as_touch", &TouchScreenButton::is_mouse_as_touch, &TouchScreenButton::set_mouse_as_touch);
    b.method("is_pressed", &TouchScreenButton::is_pressed);
    b.signal("pressed");
    b.signal("released");
}

TouchScreenButton::TouchScreenButton() {
    connect("visibility_changed", callable_mp(this, &TouchScreenButton::_on_visibility_changed));
}

void TouchScreenButton::set_action(const std::string& action) {
    if (action == _action) return;
    // The finger stays as it is and no signal is sent, because the button itself remains pressed.
    // An empty name on either side skips its half of the swap.
    bool held = is_pressed();
    if (held && !_action.empty()) Input::get().parse_input_event(InputEventAction::make(_action, false));
    _action = action;
    if (held && !_action.empty()) Input::get().parse_input_event(InputEventAction::make(_action, true));
}

void TouchScreenButton::set_visibility_mode(VisibilityMode mode) {
    if (mode < VISIBILITY_ALWAYS || mode > VISIBILITY_TOUCHSCREEN_ONLY)
        return log_error(cat("TouchScreenButton '", get_name(), "': unknown visibility mode ", int(mode)));
    _visibility_mode = mode;
}

Vector2 TouchScreenButton::_shape_origin() const {
    return (_shape_centered && _normal) ? _normal->get_size() / 2.0 : Vector2();
}

bool TouchScreenButton::is_point_inside(Vector2 view_point) const {
    // Working in the node's own space makes rotation and scale count; the texture's corner is then
    // at (0, 0).
    Vector2 local = canvas_item_screen_transform(this).affine_inverse().xform(view_point);
    if (_shape) return shape_has_point(*_shape, local - _shape_origin());
    if (_normal) return Rect2(Vector2(), _normal->get_size()).has_point(local);
    return false;
}

void TouchScreenButton::_press(int finger) {
    // Set before anything is sent, so handlers already see the button as pressed.
    _finger = finger;
    // The node may be freed while the action is handled, so it is looked up again by id before it
    // emits.
    ObjectID self = get_instance_id();
    // The tree gets the press after the event being handled: menus see it like a key.
    if (!_action.empty()) Input::get().parse_input_event(InputEventAction::make(_action, true));
    if (ObjectDB::get(self)) emit_signal("pressed");
}

void TouchScreenButton::_release(bool quietly) {
    // Repeated calls do nothing, so hiding a button and then removing it lets the action go only
    // once.
    if (!is_pressed()) return;
    _finger = NO_FINGER;
    ObjectID self = get_instance_id();
    if (!_action.empty()) Input::get().parse_input_event(InputEventAction::make(_action, false));
    // A quiet release drops only the signal; the action has already been let go above.
    if (!quietly && ObjectDB::get(self)) emit_signal("released");
}

void TouchScreenButton::_input(const Ref<InputEvent>& event) {
    if (!is_visible_in_tree()) return;
    const TouchContact contact = read_touch_contact(event, _mouse_as_touch);
    const int finger = contact.finger;
    const Vector2 at = contact.position;
    const bool press = contact.press, release = contact.release, drag = contact.drag;
    if (finger == NO_FINGER) return;
    if (press) {
        // The same finger landing again lifted in between (during a pause, say).
        if (finger == _finger) _release(false);
        // While one finger holds the button, a second one landing on it is ignored.
        if (!is_pressed() && is_point_inside(at)) _press(finger);
    } else if (release) {
        // The holding finger releases wherever it lifts, inside or not.
        if (finger == _finger) _release(false);
    } else if (drag && _passby) {
        bool inside = is_point_inside(at);
        // A drag by a finger other than the holder matches neither branch.
        if (!is_pressed() && inside) _press(finger);
        else if (finger == _finger && !inside) _release(false);
    }
}

void TouchScreenButton::_on_visibility_changed() {
    // The signal comes for showing as well as hiding, hence the test.
    if (!is_visible_in_tree()) _release(false);
}

void TouchScreenButton::_notification(int what) {
    Super::_notification(what);
    if (what == NOTIFICATION_EXIT_TREE) _release(true);
}

void TouchScreenButton::_draw_self(CanvasDrawer& drawer) {
    if (_visibility_mode == VISIBILITY_TOUCHSCREEN_ONLY && !OS::get().has_feature("mobile")) return;
    // Without a pressed texture the normal one is drawn in both states.
    Ref<Texture> tex = (is_pressed() && _pressed_tex) ? _pressed_tex : _normal;
    if (tex) drawer.draw_texture_rect(tex, Rect2(Vector2(), tex->get_size()));
}

} // namespace eng
