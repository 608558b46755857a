#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"
#include "engine/input/keys.hpp"

namespace eng {

// How an event stands against one binding of an action (see InputEvent::match_binding).
struct ActionMatch {
    bool matched = false;
    bool pressed = false;
    double strength = 0.0;     // 0 .. 1, past the dead zone
    double raw_strength = 0.0; // 0 .. 1, as the device reported it
};

// One input happening: from a device, or injected by code (an action event). Events are shared
// by counted references; handlers may keep one.
//
// The same classes describe the bindings of the action map: a key event with Shift set is the
// binding "Shift+<key>", a joypad motion event with a value of -1 is "that axis, negative side".
class InputEvent : public RefCounted {
    ENG_CLASS(InputEvent, RefCounted)
public:
    static constexpr int DEVICE_ALL = -1;
    static void bind_members(ClassBinder<InputEvent>& b);

    // The joypad or touch device; -1 in a binding means every device.
    int get_device() const { return _device; }
    void set_device(int device) { _device = device; }

    virtual bool is_pressed() const { return false; }
    virtual bool is_echo() const { return false; }
    // Whether actions can be bound to this kind of event.
    virtual bool is_action_type() const { return false; }
    virtual std::string as_text() const { return ""; }

    // Through any of the action's bindings in the action map.
    bool is_action(const StringName& action) const;
    // A press of the action; key repeats count only with `allow_echo`.
    bool is_action_pressed(const StringName& action, bool allow_echo = false) const;
    bool is_action_released(const StringName& action) const;
    double get_action_strength(const StringName& action) const;

    // Whether `event` answers this binding, and how. `deadzone` applies to axes.
    virtual ActionMatch match_binding(const InputEvent& event, double deadzone) const;
    // The same binding: what the action map compares when it adds, finds or erases events.
    virtual bool is_same_binding(const InputEvent& other) const;

    // A copy (events are mutable; bindings given to the map are copied).
    virtual Ref<InputEvent> copy() const;

protected:
    void copy_base(const InputEvent& from) { _device = from._device; }

private:
    int _device = 0;
};

class InputEventWithModifiers : public InputEvent {
    ENG_CLASS(InputEventWithModifiers, InputEvent)
public:
    static void bind_members(ClassBinder<InputEventWithModifiers>& b);
    bool get_shift() const { return _mods & KEY_MASK_SHIFT; }
    void set_shift(bool v) { set_bit(KEY_MASK_SHIFT, v); }
    bool get_alt() const { return _mods & KEY_MASK_ALT; }
    void set_alt(bool v) { set_bit(KEY_MASK_ALT, v); }
    bool get_meta() const { return _mods & KEY_MASK_META; }
    void set_meta(bool v) { set_bit(KEY_MASK_META, v); }
    bool get_control() const { return _mods & KEY_MASK_CTRL; }
    void set_control(bool v) { set_bit(KEY_MASK_CTRL, v); }
    // The modifier bits of the stored numbering.
    uint32_t get_modifiers() const { return _mods; }
    void set_modifiers(uint32_t mods) { _mods = mods & KEY_MODIFIER_MASK; }

protected:
    void copy_modifiers(const InputEventWithModifiers& from) {
        copy_base(from);
        _mods = from._mods;
    }

private:
    void set_bit(uint32_t bit, bool v) { _mods = v ? (_mods | bit) : (_mods & ~bit); }
    uint32_t _mods = 0;
};

class InputEventKey : public InputEventWithModifiers {
    ENG_CLASS(InputEventKey, InputEventWithModifiers)
public:
    static void bind_members(ClassBinder<InputEventKey>& b);
    // A key event for `code_with_modifiers` in the stored numbering ("Shift+A" is 65 | Shift).
    static Ref<InputEventKey> make(uint32_t code_with_modifiers, bool pressed = true, bool echo = false);

    // The key in the stored numbering, without modifiers.
    uint32_t get_scancode() const { return _scancode; }
    void set_scancode(uint32_t code) { _scancode = code & KEY_CODE_MASK; }
    uint32_t get_scancode_with_modifiers() const { return _scancode | get_modifiers(); }
    // The key at the same place on a US layout (0 when unknown).
    uint32_t get_physical_scancode() const { return _physical; }
    void set_physical_scancode(uint32_t code) { _physical = code & KEY_CODE_MASK; }
    // The character typed, 0 for none.
    uint32_t get_unicode() const { return _unicode; }
    void set_unicode(uint32_t c) { _unicode = c; }
    void set_pressed(bool p) { _pressed = p; }
    void set_echo(bool e) { _echo = e; }

    bool is_pressed() const override { return _pressed; }
    bool is_echo() const override { return _echo; }
    bool is_action_type() const override { return true; }
    // "Control+Alt" for Alt pressed while Control is held, "Shift+A", "Tab".
    std::string as_text() const override;
    ActionMatch match_binding(const InputEvent& event, double deadzone) const override;
    bool is_same_binding(const InputEvent& other) const override;
    Ref<InputEvent> copy() const override;

private:
    uint32_t _scancode = KEY_NONE;
    uint32_t _physical = KEY_NONE;
    uint32_t _unicode = 0;
    bool _pressed = false;
    bool _echo = false;
};

// Pointer events carry positions in view pixels (the 341 x 192 view), already mapped from the
// window by the platform layer.
class InputEventMouse : public InputEventWithModifiers {
    ENG_CLASS(InputEventMouse, InputEventWithModifiers)
public:
    static void bind_members(ClassBinder<InputEventMouse>& b);
    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) { _position = p; }
    // Buttons held, one bit per button (mouse_button_mask).
    int get_button_mask() const { return _button_mask; }
    void set_button_mask(int m) { _button_mask = m; }

protected:
    void copy_mouse(const InputEventMouse& from) {
        copy_modifiers(from);
        _position = from._position;
        _button_mask = from._button_mask;
    }

private:
    Vector2 _position;
    int _button_mask = 0;
};

class InputEventMouseButton : public InputEventMouse {
    ENG_CLASS(InputEventMouseButton, InputEventMouse)
public:
    static void bind_members(ClassBinder<InputEventMouseButton>& b);
    static Ref<InputEventMouseButton> make(int button, bool pressed = true, Vector2 position = {});

    int get_button_index() const { return _button; }
    void set_button_index(int b) { _button = b; }
    void set_pressed(bool p) { _pressed = p; }
    bool is_doubleclick() const { return _doubleclick; }
    void set_doubleclick(bool d) { _doubleclick = d; }
    // How far a wheel turned for this one event (1 for a notch).
    double get_factor() const { return _factor; }
    void set_factor(double f) { _factor = f; }

    bool is_pressed() const override { return _pressed; }
    bool is_action_type() const override { return true; }
    // "M1" .. "M9", with modifiers as keys show them ("Shift+M1").
    std::string as_text() const override;
    ActionMatch match_binding(const InputEvent& event, double deadzone) const override;
    bool is_same_binding(const InputEvent& other) const override;
    Ref<InputEvent> copy() const override;

private:
    int _button = MOUSE_BUTTON_NONE;
    double _factor = 1.0;
    bool _pressed = false;
    bool _doubleclick = false;
};

class InputEventMouseMotion : public InputEventMouse {
    ENG_CLASS(InputEventMouseMotion, InputEventMouse)
public:
    static void bind_members(ClassBinder<InputEventMouseMotion>& b);
    Vector2 get_relative() const { return _relative; }
    void set_relative(Vector2 r) { _relative = r; }
    std::string as_text() const override;
    Ref<InputEvent> copy() const override;

private:
    Vector2 _relative;
};

class InputEventJoypadButton : public InputEvent {
    ENG_CLASS(InputEventJoypadButton, InputEvent)
public:
    static void bind_members(ClassBinder<InputEventJoypadButton>& b);
    static Ref<InputEventJoypadButton> make(int button, bool pressed = true, int device = 0);

    int get_button_index() const { return _button; }
    void set_button_index(int b) { _button = b; }
    void set_pressed(bool p) { _pressed = p; }
    double get_pressure() const { return _pressure; }
    void set_pressure(double p) { _pressure = p; }

    bool is_pressed() const override { return _pressed; }
    bool is_action_type() const override { return true; }
    std::string as_text() const override;
    ActionMatch match_binding(const InputEvent& event, double deadzone) const override;
    bool is_same_binding(const InputEvent& other) const override;
    Ref<InputEvent> copy() const override;

private:
    int _button = 0;
    double _pressure = 0.0;
    bool _pressed = false;
};

// An axis report. As a binding, the sign of the value picks the side of the axis, so a trigger
// (0 .. 1) bound with +1 works like a button once it passes the action's dead zone.
class InputEventJoypadMotion : public InputEvent {
    ENG_CLASS(InputEventJoypadMotion, InputEvent)
public:
    // Past this an axis reads as pressed outside any action (what a tester or calibration sees).
    static constexpr double PRESS_THRESHOLD = 0.5;
    static void bind_members(ClassBinder<InputEventJoypadMotion>& b);
    static Ref<InputEventJoypadMotion> make(int axis, double value, int device = 0);

    int get_axis() const { return _axis; }
    void set_axis(int a) { _axis = a; }
    double get_axis_value() const { return _value; }
    void set_axis_value(double v) { _value = v; }

    bool is_pressed() const override;
    bool is_action_type() const override { return true; }
    std::string as_text() const override;
    ActionMatch match_binding(const InputEvent& event, double deadzone) const override;
    bool is_same_binding(const InputEvent& other) const override;
    Ref<InputEvent> copy() const override;

private:
    int _axis = 0;
    double _value = 0.0;
};

class InputEventScreenTouch : public InputEvent {
    ENG_CLASS(InputEventScreenTouch, InputEvent)
public:
    static void bind_members(ClassBinder<InputEventScreenTouch>& b);
    static Ref<InputEventScreenTouch> make(int index, Vector2 position, bool pressed = true);

    // Which finger: the first one down is 0, the next free number for each further one.
    int get_index() const { return _index; }
    void set_index(int i) { _index = i; }
    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) { _position = p; }
    void set_pressed(bool p) { _pressed = p; }
    bool is_pressed() const override { return _pressed; }
    std::string as_text() const override;
    Ref<InputEvent> copy() const override;

private:
    int _index = 0;
    Vector2 _position;
    bool _pressed = false;
};

class InputEventScreenDrag : public InputEvent {
    ENG_CLASS(InputEventScreenDrag, InputEvent)
public:
    static void bind_members(ClassBinder<InputEventScreenDrag>& b);
    static Ref<InputEventScreenDrag> make(int index, Vector2 position, Vector2 relative);

    int get_index() const { return _index; }
    void set_index(int i) { _index = i; }
    Vector2 get_position() const { return _position; }
    void set_position(Vector2 p) { _position = p; }
    Vector2 get_relative() const { return _relative; }
    void set_relative(Vector2 r) { _relative = r; }
    std::string as_text() const override;
    Ref<InputEvent> copy() const override;

private:
    int _index = 0;
    Vector2 _position;
    Vector2 _relative;
};

// A press or release of an action by name, as on-screen buttons and code inject them. Fed to
// Input::parse_input_event it changes the action's state and reaches the tree like any event.
class InputEventAction : public InputEvent {
    ENG_CLASS(InputEventAction, InputEvent)
public:
    static void bind_members(ClassBinder<InputEventAction>& b);
    static Ref<InputEventAction> make(const StringName& action, bool pressed = true, double strength = 1.0);

    const StringName& get_action() const { return _action; }
    void set_action(const StringName& a) { _action = a; }
    void set_pressed(bool p) { _pressed = p; }
    double get_strength() const { return _strength; }
    void set_strength(double s) { _strength = s; }

    bool is_pressed() const override { return _pressed; }
    bool is_action_type() const override { return true; }
    std::string as_text() const override;
    ActionMatch match_binding(const InputEvent& event, double deadzone) const override;
    bool is_same_binding(const InputEvent& other) const override;
    Ref<InputEvent> copy() const override;

private:
    StringName _action;
    double _strength = 1.0;
    bool _pressed = false;
};

// Events as plain values, for recordings and for action maps kept as data:
//   {"type": "key", "key": "Shift+Tab"}           (or "scancode": <number with modifier bits>)
//   {"type": "mouse_button", "button": 1}          {"type": "mouse_motion", "relative": [1, 0]}
//   {"type": "joy_button", "button": 0}            {"type": "joy_motion", "axis": 6, "value": 1}
//   {"type": "touch", "index": 0, "position": [4, 8]}   {"type": "drag", ...}
//   {"type": "action", "action": "ui_left"}
// Optional fields: "pressed" (default true), "echo", "unicode", "physical", "modifiers",
// "position", "button_mask", "doubleclick", "factor", "pressure", "strength", "device" (default
// `default_device`). Unknown fields and wrong types are errors.
Dictionary event_to_value(const InputEvent& event);
Ref<InputEvent> event_from_value(const Value& value, std::string& error, int default_device = 0);

} // namespace eng
