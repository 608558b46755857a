/*
 * Watches pointer input and turns one finger's drag into repeated swipe_updated signals. A press
 * inside the control stores the finger and its local position, and later drags of that finger are
 * measured from there. A release, stop(), leaving the tree or being hidden ends the drag.
 */
#include "engine/ui/swipe_detector.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

ENG_REGISTER_CLASS(SwipeDetector);

void SwipeDetector::bind_members(ClassBinder<SwipeDetector>& b) {
    b.property("threshold", &SwipeDetector::get_threshold, &SwipeDetector::set_threshold);
    b.property("mouse_as_touch", &SwipeDetector::is_mouse_as_touch, &SwipeDetector::set_mouse_as_touch);
    b.method("is_swiping", &SwipeDetector::is_swiping);
    b.method("stop", &SwipeDetector::stop);
    b.signal("swipe_updated", {"direction", "area"});
}

// Other controls under the area still get the pointer: the detector only watches.
SwipeDetector::SwipeDetector() { set_mouse_filter(MOUSE_FILTER_IGNORE); }

void SwipeDetector::set_threshold(double px) {
    // The negated test also refuses NaN, which would make both threshold checks in direction_of
    // fail and turn the smallest drag into a step.
    if (!(px > 0) || !std::isfinite(px))
        return log_error(cat("SwipeDetector '", get_name(), "': threshold ", px, " must be more than 0"));
    _threshold = px;
}

const char* SwipeDetector::direction_of(Vector2 d) const {
    // A tie counts as horizontal: (16, 16) at threshold 16 is "right".
    if (std::abs(d.x) >= std::abs(d.y)) {
        if (std::abs(d.x) < _threshold) return "";
        return d.x > 0 ? "right" : "left";
    }
    if (std::abs(d.y) < _threshold) return "";
    return d.y > 0 ? "down" : "up";
}

void SwipeDetector::_input(const Ref<InputEvent>& event) {
    if (!is_visible_in_tree()) return;
    const TouchContact contact = read_touch_contact(event, _mouse_as_touch);
    if (contact.finger == TouchContact::NO_FINGER) return;
    const Vector2 local = get_screen_transform().affine_inverse().xform(contact.position);
    if (contact.press) {
        if (contact.finger == _finger) stop(); // it lifted while we were not listening
        // While one finger is followed, presses of others are ignored.
        if (is_swiping() || !has_point(local)) return;
        _finger = contact.finger;
        _origin = local;
    } else if (contact.release) {
        if (contact.finger == _finger) stop();
    } else if (contact.drag && contact.finger == _finger) {
        const char* direction = direction_of(local - _origin);
        if (*direction == '\0') return;
        // The origin jumps to the finger, so overshoot is dropped: one event moving 40 at
        // threshold 16 gives a single step.
        _origin = local;
        emit_signal("swipe_updated", std::string(direction), get_name().str());
    }
}

void SwipeDetector::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_EXIT_TREE: stop(); break;
    case NOTIFICATION_VISIBILITY_CHANGED:
        if (!is_visible_in_tree()) stop();
        break;
    default: break;
    }
}

} // namespace eng
