#pragma once

#include "engine/ui/control.hpp"

namespace eng {

// What every button shares. A press is a left click (the buttons in `button_mask`) or ui_accept
// while it has the focus; `button_down` comes with the press, and on release over the button
// (or of ui_accept) `button_up`, then `toggled` (with `toggle_mode`) and `pressed`. With
// ACTION_MODE_BUTTON_PRESS it acts on the press instead. A disabled button keeps (and takes)
// the focus but ignores presses; its `gui_input` still reports them, so a screen can answer
// with a "no" sound.
class BaseButton : public Control {
    ENG_CLASS(BaseButton, Control)
public:
    enum ActionMode : int { ACTION_MODE_BUTTON_PRESS = 0, ACTION_MODE_BUTTON_RELEASE = 1 };
    enum DrawMode : int { DRAW_NORMAL = 0, DRAW_PRESSED = 1, DRAW_HOVER = 2, DRAW_DISABLED = 3, DRAW_HOVER_PRESSED = 4 };

    BaseButton();
    static void bind_members(ClassBinder<BaseButton>& b);

    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return _toggle_mode; }
    void set_toggle_mode(bool toggle);
    // Toggle buttons: held down. Others: being pressed right now.
    bool is_pressed() const;
    // Toggle buttons only: emits `toggled` when it changes (code may force it every frame).
    void set_pressed(bool pressed);
    void set_pressed_no_signal(bool pressed);
    bool is_hovered() const { return _hovering; }
    ActionMode get_action_mode() const { return _action_mode; }
    void set_action_mode(ActionMode mode);
    int get_button_mask() const { return _button_mask; }
    void set_button_mask(int mask) { _button_mask = mask; }
    // A press that leaves the button still counts when released outside.
    bool is_keep_pressed_outside() const { return _keep_outside; }
    void set_keep_pressed_outside(bool keep) { _keep_outside = keep; }
    DrawMode get_draw_mode() const;

    void _notification(int what) override;

protected:
    void _gui_event(const Ref<InputEvent>& event) override;
    // Subclasses react to a press here (before the signals).
    virtual void _pressed() {}
    virtual void _toggled(bool) {}

private:
    void _press();
    void _release(bool inside);
    void _activate();
    void _cancel_press();

    ActionMode _action_mode = ACTION_MODE_BUTTON_RELEASE;
    int _button_mask = 1; // left
    bool _disabled = false;
    bool _toggle_mode = false;
    bool _pressed_state = false;
    bool _press_attempt = false;
    bool _pressing_inside = false;
    bool _hovering = false;
    bool _keep_outside = false;
    bool _press_by_key = false; // the press came from ui_accept, not the pointer
};

} // namespace eng
