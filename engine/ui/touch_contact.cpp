/*
 * Reduces an input event to one finger's press, release or drag, trying screen touches first, then
 * screen drags, then the mouse if the caller asked for it. Any other event returns with NO_FINGER
 * and no flag set, so callers test the finger first.
 */
#include "engine/ui/touch_contact.hpp"

#include "engine/input/input_event.hpp"

namespace eng {

TouchContact read_touch_contact(const Ref<InputEvent>& event, bool mouse_as_touch) {
    TouchContact c;
    if (auto* touch = dynamic_cast<const InputEventScreenTouch*>(event.get())) {
        c.finger = touch->get_index();
        c.position = touch->get_position();
        c.press = touch->is_pressed();
        // A touch sets exactly one of press and release.
        c.release = !c.press;
    } else if (auto* d = dynamic_cast<const InputEventScreenDrag*>(event.get())) {
        c.finger = d->get_index();
        c.position = d->get_position();
        c.drag = true;
    } else if (mouse_as_touch) {
        if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get()); mb && mb->get_button_index() == MOUSE_BUTTON_LEFT) {
            c.finger = TouchContact::MOUSE_FINGER;
            c.position = mb->get_position();
            c.press = mb->is_pressed();
            c.release = !c.press;
        } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get());
                   mm && (mm->get_button_mask() & mouse_button_mask(MOUSE_BUTTON_LEFT))) {
            // Motion counts as a drag only while the left button is held; hovering stays
            // NO_FINGER.
            c.finger = TouchContact::MOUSE_FINGER;
            c.position = mm->get_position();
            c.drag = true;
        }
    }
    return c;
}

} // namespace eng
