/*
 * Turns mouse and ui_accept events into presses, and presses into hooks and signals. `_gui_event`
 * calls `_press` and `_release`, and one of them, chosen by the action mode, calls `_activate`.
 * `_press_attempt` and `_pressing_inside` describe the press in progress and are cleared together
 * when it is released or cancelled. A hook or a signal handler may free the button, so its id is
 * taken beforehand and looked up again before any member is touched.
 */
#include "engine/ui/base_button.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

ENG_REGISTER_CLASS(BaseButton);

void BaseButton::bind_members(ClassBinder<BaseButton>& b) {
    b.property("disabled", &BaseButton::is_disabled, &BaseButton::set_disabled);
    b.property("toggle_mode", &BaseButton::is_toggle_mode, &BaseButton::set_toggle_mode);
    b.property("pressed", &BaseButton::is_pressed, &BaseButton::set_pressed);
    b.property("action_mode", &BaseButton::get_action_mode, &BaseButton::set_action_mode);
    b.property("button_mask", &BaseButton::get_button_mask, &BaseButton::set_button_mask);
    b.property("keep_pressed_outside", &BaseButton::is_keep_pressed_outside, &BaseButton::set_keep_pressed_outside);
    b.method("is_hovered", &BaseButton::is_hovered);
    b.method("set_pressed_no_signal", &BaseButton::set_pressed_no_signal);
    b.method("get_draw_mode", &BaseButton::get_draw_mode);
    b.signal("pressed");
    b.signal("button_down");
    b.signal("button_up");
    b.signal("toggled", {"button_pressed"});
}

BaseButton::BaseButton() {
    _set_minimum_size_cached(true);
    set_focus_mode(FOCUS_ALL);
}

// Disabling in mid-press drops the press without `button_up`; a toggle button keeps its state.
void BaseButton::set_disabled(bool disabled) {
    if (disabled == _disabled) return;
    _disabled = disabled;
    if (disabled) _cancel_press();
}

// Turning the mode off clears the held state without emitting `toggled`.
void BaseButton::set_toggle_mode(bool toggle) {
    _toggle_mode = toggle;
    if (!toggle) _pressed_state = false;
}

bool BaseButton::is_pressed() const { return _toggle_mode ? _pressed_state : (_press_attempt && _pressing_inside); }

void BaseButton::set_pressed(bool pressed) {
    if (!_toggle_mode || pressed == _pressed_state) return;
    // Stored before the hook and the signal, so a handler reads the new value, and one that sets
    // the same value again returns at once instead of looping.
    _pressed_state = pressed;
    ObjectID self = get_instance_id();
    _toggled(pressed);
    if (ObjectDB::get(self)) emit_signal("toggled", pressed);
}

void BaseButton::set_pressed_no_signal(bool pressed) {
    if (_toggle_mode) _pressed_state = pressed;
}

void BaseButton::set_action_mode(ActionMode mode) {
    if (mode < ACTION_MODE_BUTTON_PRESS || mode > ACTION_MODE_BUTTON_RELEASE)
        return log_error(cat(get_class_name(), " '", get_name(), "': unknown action mode ", int(mode)));
    _action_mode = mode;
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (_disabled) return DRAW_DISABLED;
    bool toggled_on = _toggle_mode && _pressed_state;
    // Hover shows only while no press lasts; during one the code below decides.
    if (!_press_attempt && _hovering) return toggled_on ? DRAW_HOVER_PRESSED : DRAW_HOVER;
    // While a press lasts a toggle button shows what releasing would make it.
    bool down = _press_attempt ? (_pressing_inside != toggled_on) : toggled_on;
    return down ? DRAW_PRESSED : DRAW_NORMAL;
}

void BaseButton::_activate() {
    ObjectID self = get_instance_id();
    if (_toggle_mode) {
        _pressed_state = !_pressed_state;
        _toggled(_pressed_state);
        if (!ObjectDB::get(self)) return;
        emit_signal("toggled", _pressed_state);
        if (!ObjectDB::get(self)) return;
    }
    _pressed();
    if (!ObjectDB::get(self)) return;
    emit_signal("pressed");
}

void BaseButton::_press() {
    ObjectID self = get_instance_id();
    _press_attempt = true;
    _pressing_inside = true;
    emit_signal("button_down");
    if (ObjectDB::get(self) && _action_mode == ACTION_MODE_BUTTON_PRESS) _activate();
}

// A release after a cancelled press finds no attempt and is ignored, so it emits nothing.
void BaseButton::_release(bool inside) {
    if (!_press_attempt) return;
    // Worked out before the flags are cleared. They are cleared before `button_up`, so its
    // handlers see the press as over; that signal comes even when the release does not count.
    bool counts = (inside || _keep_outside) && _pressing_inside;
    _press_attempt = false;
    _pressing_inside = false;
    ObjectID self = get_instance_id();
    emit_signal("button_up");
    if (ObjectDB::get(self) && counts && _action_mode == ACTION_MODE_BUTTON_RELEASE) _activate();
}

void BaseButton::_cancel_press() {
    _press_attempt = false;
    _pressing_inside = false;
}

void BaseButton::_gui_event(const Ref<InputEvent>& event) {
    // Returns before `accept_event`, so a disabled button does not accept the event here.
    if (_disabled) return;
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (!(mouse_button_mask(mb->get_button_index()) & _button_mask)) return;
        accept_event();
        if (mb->is_pressed()) {
            // Remembers what began the press, so that letting go of the mouse does not end a key
            // press, nor the key a mouse press.
            _press_by_key = false;
            _press();
        } else if (!_press_by_key) {
            _release(has_point(mb->get_position()));
        }
        return;
    }
    if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(event.get())) {
        if (_press_attempt) _pressing_inside = _keep_outside || has_point(mm->get_position());
        return;
    }
    if (!event->is_action("ui_accept")) return;
    accept_event();
    // Repeats of a held key are accepted but go no further; otherwise each would start another
    // press.
    if (event->is_echo()) return;
    if (event->is_pressed()) {
        _press_by_key = true;
        _press();
    } else if (_press_by_key) {
        _release(true);
    }
}

void BaseButton::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_MOUSE_ENTER: _hovering = true; break;
    case NOTIFICATION_MOUSE_EXIT: _hovering = false; break;
    case NOTIFICATION_FOCUS_EXIT:
        // A key press that loses the focus before its release does nothing.
        if (_press_attempt && _press_by_key) _cancel_press();
        break;
    case NOTIFICATION_VISIBILITY_CHANGED:
        // Hiding drops the press and the hover, so a button shown again does not come back half
        // pressed.
        if (!is_visible_in_tree()) {
            _cancel_press();
            _hovering = false;
        }
        break;
    case NOTIFICATION_EXIT_TREE:
        _cancel_press();
        _hovering = false;
        break;
    default: break;
    }
}

} // namespace eng
