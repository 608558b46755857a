/*
 * Turns one finger's touches into a stick vector and reports it through signals. _input claims a
 * finger on press, _move_to converts its position into _output while it drags, and _let_go clears
 * the state on release, on stop(), on hiding or on leaving the tree. _finger decides whether the
 * stick is held, and the other methods rely on it to tell a held centre from the resting one.
 */
#include "engine/ui/virtual_joystick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/touch_contact.hpp"

namespace eng {

ENG_REGISTER_CLASS(VirtualJoystick);

namespace {
// A direction counts within 67.5 degrees of the stick: sin(22.5 degrees) of its length across.
constexpr double DIRECTION_SHARE = 0.38268343236508984;
} // namespace

void VirtualJoystick::bind_members(ClassBinder<VirtualJoystick>& b) {
    b.property("deadzone", &VirtualJoystick::get_deadzone, &VirtualJoystick::set_deadzone);
    b.property("radius", &VirtualJoystick::get_radius, &VirtualJoystick::set_radius);
    b.property("joystick_mode", &VirtualJoystick::get_joystick_mode, &VirtualJoystick::set_joystick_mode);
    b.property("mouse_as_touch", &VirtualJoystick::is_mouse_as_touch, &VirtualJoystick::set_mouse_as_touch);
    b.property("texture_base", &VirtualJoystick::get_base_texture, &VirtualJoystick::set_base_texture);
    b.property("texture_tip", &VirtualJoystick::get_tip_texture, &VirtualJoystick::set_tip_texture);
    b.method("is_pressed", &VirtualJoystick::is_pressed);
    b.method("get_output", &VirtualJoystick::get_output);
    b.method("get_directions", &VirtualJoystick::get_directions);
    b.method("stop", &VirtualJoystick::stop);
    b.signal("position_changed", {"position"});
    b.signal("released");
}

// Touches arrive through _input, not through GUI mouse handling, so the control's mouse filter is
// set to ignore.
VirtualJoystick::VirtualJoystick() { set_mouse_filter(MOUSE_FILTER_IGNORE); }

void VirtualJoystick::set_deadzone(double fraction) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too. 1
    // itself is refused; 0 turns the deadzone off.
    if (!(fraction >= 0 && fraction < 1))
        return log_error(cat("VirtualJoystick '", get_name(), "': deadzone ", fraction, " is outside 0..1"));
    _deadzone = fraction;
}

void VirtualJoystick::set_radius(double radius) {
    if (!(radius >= 0)) return log_error(cat("VirtualJoystick '", get_name(), "': radius must be 0 or more"));
    _radius = radius;
}

void VirtualJoystick::set_joystick_mode(JoystickMode mode) {
    if (mode < JOYSTICK_FIXED || mode > JOYSTICK_DYNAMIC)
        return log_error(cat("VirtualJoystick '", get_name(), "': unknown mode ", int(mode)));
    _mode = mode;
}

double VirtualJoystick::get_effective_radius() const {
    if (_radius > 0) return _radius;
    Vector2 s = get_size();
    // For a 200 x 120 control this is 60. The floor of 1 keeps _move_to from dividing by zero when
    // the control has no size.
    return std::max(1.0, std::min(s.x, s.y) / 2);
}

Array VirtualJoystick::get_directions(Vector2 p) const {
    Array out;
    double len = p.length();
    if (len <= CMP_EPSILON) return out;
    // For (0.6, 0.3) the length is about 0.67 and the share about 0.26, so both "right" and "down"
    // count. For (1, 0.2) the share is about 0.39 and just "right" does. Positive y points down.
    double share = len * DIRECTION_SHARE;
    if (p.x < -share) out.push_back("left");
    if (p.x > share) out.push_back("right");
    if (p.y < -share) out.push_back("up");
    if (p.y > share) out.push_back("down");
    return out;
}

void VirtualJoystick::_move_to(Vector2 local) {
    Vector2 d = (local - _centre) / get_effective_radius();
    double len = d.length();
    // Beyond the radius the direction is kept and the length cut to 1. With a radius of 60, a
    // finger 90 pixels to the right gives (1, 0), one 30 pixels away gives (0.5, 0), and one 6
    // pixels away falls inside the default deadzone of 0.2 and gives (0, 0).
    if (len > 1) d = d / len;
    _output = len < _deadzone ? Vector2() : d;
    emit_signal("position_changed", _output);
}

void VirtualJoystick::_let_go(bool quietly) {
    if (!is_pressed()) return;
    // The state is reset before any signal goes out, so a handler sees the stick released, and a
    // handler that calls stop() returns at the check above instead of recursing.
    _finger = NO_FINGER;
    _output = Vector2();
    _centre = _rest_centre();
    if (quietly) return;
    // A handler of the first signal may delete this stick, so its id is looked up again before the
    // second one.
    ObjectID self = get_instance_id();
    emit_signal("position_changed", _output);
    if (ObjectDB::get(self)) emit_signal("released");
}

void VirtualJoystick::stop() { _let_go(false); }

void VirtualJoystick::_input(const Ref<InputEvent>& event) {
    if (!is_visible_in_tree()) return;
    const TouchContact contact = read_touch_contact(event, _mouse_as_touch);
    const int finger = contact.finger;
    const Vector2 at = contact.position;
    const bool press = contact.press, release = contact.release, drag = contact.drag;
    if (finger == NO_FINGER) return;
    // Screen position to the control's own space, where has_point and _centre work.
    Vector2 local = get_screen_transform().affine_inverse().xform(at);
    if (press) {
        if (finger == _finger) _let_go(false); // it lifted while we were not listening
        // A second finger is ignored while one holds the stick.
        if (is_pressed() || !has_point(local)) return;
        _finger = finger;
        // In fixed mode a touch off the centre deflects the stick at once; in dynamic mode the
        // first output is (0, 0).
        _centre = _mode == JOYSTICK_DYNAMIC ? local : _rest_centre();
        _move_to(local);
    } else if (release) {
        // Neither a release nor a drag is tested against the control's area, so a finger that
        // slides outside still steers and still lets go.
        if (finger == _finger) _let_go(false);
    } else if (drag && finger == _finger) {
        _move_to(local);
    }
}

void VirtualJoystick::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_EXIT_TREE: _let_go(true); break;
    case NOTIFICATION_VISIBILITY_CHANGED:
        if (!is_visible_in_tree()) _let_go(false);
        break;
    case NOTIFICATION_RESIZED:
        // A held stick keeps its centre through a resize, so the output does not jump under a
        // still finger.
        if (!is_pressed()) _centre = _rest_centre();
        break;
    default: break;
    }
}

void VirtualJoystick::_draw_self(CanvasDrawer& drawer) {
    Vector2 centre = is_pressed() ? _centre : _rest_centre();
    double r = get_effective_radius();
    if (_base) drawer.draw_texture_rect(_base, Rect2(centre - _base->get_size() / 2.0, _base->get_size()));
    else drawer.draw_circle(centre, r, Color(1, 1, 1, 0.25));
    Vector2 knob = centre + _output * r;
    if (_tip) drawer.draw_texture_rect(_tip, Rect2(knob - _tip->get_size() / 2.0, _tip->get_size()));
    else drawer.draw_circle(knob, std::max(2.0, r / 3), Color(1, 1, 1, 0.6));
}

} // namespace eng
