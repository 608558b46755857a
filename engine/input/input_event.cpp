/*
 * Implements the input events' matching, naming, copying and conversion to and from plain values.
 * An action query on an event goes to the InputMap singleton and comes back as an ActionMatch; the
 * match_binding overrides build such results, with the binding as `this` and the incoming event as
 * the argument. One class therefore serves both as event and as binding, and is_same_binding
 * compares two bindings more strictly than match_binding compares a binding with an event. At the
 * end, event_to_value writes a dictionary tagged by "type", and event_from_value checks such a
 * dictionary field by field before it builds the event.
 */
#include "engine/input/input_event.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"

namespace eng {

ENG_REGISTER_CLASS(InputEvent);
ENG_REGISTER_CLASS(InputEventWithModifiers);
ENG_REGISTER_CLASS(InputEventKey);
ENG_REGISTER_CLASS(InputEventMouse);
ENG_REGISTER_CLASS(InputEventMouseButton);
ENG_REGISTER_CLASS(InputEventMouseMotion);
ENG_REGISTER_CLASS(InputEventJoypadButton);
ENG_REGISTER_CLASS(InputEventJoypadMotion);
ENG_REGISTER_CLASS(InputEventScreenTouch);
ENG_REGISTER_CLASS(InputEventScreenDrag);
ENG_REGISTER_CLASS(InputEventAction);

namespace {

// The wildcard works on the binding side only: a binding for -1 accepts an event from device 3,
// while a binding for device 0 refuses an event whose device is -1. The joypad matches call this;
// key and mouse button matches do not look at the device.
bool device_matches(int binding_device, int event_device) {
    return binding_device == InputEvent::DEVICE_ALL || binding_device == event_device;
}

// A press with extra modifiers still answers a binding ("A" fires with Shift held); a binding
// with modifiers needs all of them. Releases ignore modifiers, so letting go of Shift first
// cannot leave the action stuck.
bool modifiers_match(uint32_t binding_mods, uint32_t event_mods, bool pressed) {
    // For a press, a Shift binding against Shift+Control gives Shift & (Shift|Control) == Shift,
    // so it answers; a Shift+Control binding against Shift alone keeps only Shift and fails. A
    // binding without modifiers reduces to 0 == 0 and accepts any combination.
    return !pressed || (binding_mods & event_mods) == binding_mods;
}

// Result for on/off inputs. A release is still `matched`, with strength 0, because
// is_action_released has to tell "this action was let go" from "this event has nothing to do with
// the action".
ActionMatch button_match(bool pressed) {
    ActionMatch m;
    m.matched = true;
    m.pressed = pressed;
    m.strength = m.raw_strength = pressed ? 1.0 : 0.0;
    return m;
}

} // namespace

// ---------------------------------------------------------------- InputEvent

void InputEvent::bind_members(ClassBinder<InputEvent>& b) {
    b.property("device", &InputEvent::get_device, &InputEvent::set_device);
    b.method("is_pressed", &InputEvent::is_pressed);
    b.method("is_echo", &InputEvent::is_echo);
    b.method("is_action", &InputEvent::is_action);
    // A member pointer carries no default arguments, so the `allow_echo = false` of the
    // declaration is repeated here. Change both together.
    b.method("is_action_pressed", &InputEvent::is_action_pressed, {false});
    b.method("is_action_released", &InputEvent::is_action_released);
    b.method("get_action_strength", &InputEvent::get_action_strength);
    b.method("as_text", &InputEvent::as_text);
}

// True for presses, releases and key repeats alike, since only `matched` is looked at.
bool InputEvent::is_action(const StringName& action) const {
    return InputMap::get().event_get_action_status(*this, action).matched;
}

bool InputEvent::is_action_pressed(const StringName& action, bool allow_echo) const {
    ActionMatch m = InputMap::get().event_get_action_status(*this, action);
    // `m.pressed` is the binding's verdict, not is_pressed(). With a dead zone of 0.2, an axis at
    // 0.3 presses the action although is_pressed() is false below 0.5. The echo flag comes from
    // the event itself, as ActionMatch has none.
    return m.matched && m.pressed && (allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const StringName& action) const {
    ActionMatch m = InputMap::get().event_get_action_status(*this, action);
    // `matched` must be tested too: an unrelated event yields a default ActionMatch, whose
    // `pressed` is also false, and would otherwise count as a release.
    return m.matched && !m.pressed;
}

double InputEvent::get_action_strength(const StringName& action) const {
    ActionMatch m = InputMap::get().event_get_action_status(*this, action);
    return m.matched ? m.strength : 0.0;
}

// Default for kinds that cannot be bound: the result is unmatched. Mouse motion, touch and drag
// events keep this default.
ActionMatch InputEvent::match_binding(const InputEvent&, double) const { return {}; }

// Without an override an event is not even the same binding as itself, so a comparison cannot find
// it.
bool InputEvent::is_same_binding(const InputEvent&) const { return false; }

// Carries over the device and nothing else, and the result is a plain InputEvent. A concrete
// subclass needs its own override, or its copy loses both its type and its fields.
Ref<InputEvent> InputEvent::copy() const {
    Ref<InputEvent> e = Ref<InputEvent>::make();
    e->copy_base(*this);
    return e;
}

// ---------------------------------------------------------------- modifiers and keys

void InputEventWithModifiers::bind_members(ClassBinder<InputEventWithModifiers>& b) {
    b.property("shift", &InputEventWithModifiers::get_shift, &InputEventWithModifiers::set_shift);
    b.property("alt", &InputEventWithModifiers::get_alt, &InputEventWithModifiers::set_alt);
    b.property("meta", &InputEventWithModifiers::get_meta, &InputEventWithModifiers::set_meta);
    b.property("control", &InputEventWithModifiers::get_control, &InputEventWithModifiers::set_control);
}

void InputEventKey::bind_members(ClassBinder<InputEventKey>& b) {
    b.property("scancode", &InputEventKey::get_scancode, &InputEventKey::set_scancode);
    b.property("physical_scancode", &InputEventKey::get_physical_scancode, &InputEventKey::set_physical_scancode);
    b.property("unicode", &InputEventKey::get_unicode, &InputEventKey::set_unicode);
    b.property("pressed", &InputEventKey::is_pressed, &InputEventKey::set_pressed);
    b.property("echo", &InputEventKey::is_echo, &InputEventKey::set_echo);
    b.method("get_scancode_with_modifiers", &InputEventKey::get_scancode_with_modifiers);
}

// Splits one combined number into key and modifiers: 65 | Shift becomes scancode 65 with the Shift
// bit set. Bits outside both masks are dropped. The physical key and the character stay 0 until
// the caller sets them.
Ref<InputEventKey> InputEventKey::make(uint32_t code_with_modifiers, bool pressed, bool echo) {
    auto e = Ref<InputEventKey>::make();
    e->set_scancode(code_with_modifiers & KEY_CODE_MASK);
    e->set_modifiers(code_with_modifiers & KEY_MODIFIER_MASK);
    e->_pressed = pressed;
    e->_echo = echo;
    return e;
}

// A character at or above KEY_SPECIAL is replaced by 0, so it is not passed on as a key code; only
// the modifiers are left to print then.
std::string InputEventKey::as_text() const {
    // A typed character without a key (text from an input method) prints as that character.
    if (_scancode == KEY_NONE) return key_to_string((_unicode < KEY_SPECIAL ? _unicode : 0) | get_modifiers());
    return key_to_string(get_scancode_with_modifiers());
}

// Compares the logical key only; the physical key, the character and the device play no part. The
// dead zone is ignored, as a key is either up or down.
ActionMatch InputEventKey::match_binding(const InputEvent& event, double) const {
    auto* k = dynamic_cast<const InputEventKey*>(&event);
    // The KEY_NONE test keeps a binding without a key from answering every event that carries only
    // a typed character, since those have KEY_NONE as well.
    if (!k || _scancode == KEY_NONE || k->_scancode != _scancode) return {};
    if (!modifiers_match(get_modifiers(), k->get_modifiers(), k->_pressed)) return {};
    return button_match(k->_pressed);
}

bool InputEventKey::is_same_binding(const InputEvent& other) const {
    auto* k = dynamic_cast<const InputEventKey*>(&other);
    // Modifiers must be equal here, unlike in match_binding: "A" and "Shift+A" are two separate
    // bindings, although one press of Shift+A answers both. Pressed and echo state do not count.
    return k && k->get_scancode_with_modifiers() == get_scancode_with_modifiers();
}

Ref<InputEvent> InputEventKey::copy() const {
    // Fields are copied by hand, starting from a default event. A field added to the class must be
    // added here too, or copies silently fall back to its default.
    auto e = Ref<InputEventKey>::make();
    e->copy_modifiers(*this);
    e->_scancode = _scancode;
    e->_physical = _physical;
    e->_unicode = _unicode;
    e->_pressed = _pressed;
    e->_echo = _echo;
    return e;
}

// ---------------------------------------------------------------- mouse

void InputEventMouse::bind_members(ClassBinder<InputEventMouse>& b) {
    b.property("position", &InputEventMouse::get_position, &InputEventMouse::set_position);
    b.property("button_mask", &InputEventMouse::get_button_mask, &InputEventMouse::set_button_mask);
}

void InputEventMouseButton::bind_members(ClassBinder<InputEventMouseButton>& b) {
    b.property("button_index", &InputEventMouseButton::get_button_index, &InputEventMouseButton::set_button_index);
    b.property("pressed", &InputEventMouseButton::is_pressed, &InputEventMouseButton::set_pressed);
    b.property("doubleclick", &InputEventMouseButton::is_doubleclick, &InputEventMouseButton::set_doubleclick);
    b.property("factor", &InputEventMouseButton::get_factor, &InputEventMouseButton::set_factor);
}

// Leaves modifiers, button mask, factor and double click at their defaults; event_from_value fills
// them in afterwards.
Ref<InputEventMouseButton> InputEventMouseButton::make(int button, bool pressed, Vector2 position) {
    auto e = Ref<InputEventMouseButton>::make();
    e->_button = button;
    e->_pressed = pressed;
    e->set_position(position);
    return e;
}

std::string InputEventMouseButton::as_text() const {
    // Passing the modifier bits without a key yields just their names, so Shift with button 1
    // becomes "Shift+M1". The empty case avoids a leading "+".
    std::string mods = key_to_string(get_modifiers());
    std::string button = cat("M", _button);
    return mods.empty() ? button : mods + "+" + button;
}

// Position, double click and factor have no influence: a wheel event with a factor of 3 still
// gives strength 1. MOUSE_BUTTON_NONE is refused so that an unset binding does not answer an event
// without a button.
ActionMatch InputEventMouseButton::match_binding(const InputEvent& event, double) const {
    auto* m = dynamic_cast<const InputEventMouseButton*>(&event);
    if (!m || m->_button != _button || _button == MOUSE_BUTTON_NONE) return {};
    if (!modifiers_match(get_modifiers(), m->get_modifiers(), m->_pressed)) return {};
    return button_match(m->_pressed);
}

bool InputEventMouseButton::is_same_binding(const InputEvent& other) const {
    auto* m = dynamic_cast<const InputEventMouseButton*>(&other);
    // Exact modifiers, as for keys; position and pressed state are left out, so a stored binding
    // is found whatever state the compared event is in.
    return m && m->_button == _button && m->get_modifiers() == get_modifiers();
}

Ref<InputEvent> InputEventMouseButton::copy() const {
    auto e = Ref<InputEventMouseButton>::make();
    // copy_mouse also brings the modifiers and, through them, the device, so copy_base need not be
    // called here.
    e->copy_mouse(*this);
    e->_button = _button;
    e->_factor = _factor;
    e->_pressed = _pressed;
    e->_doubleclick = _doubleclick;
    return e;
}

void InputEventMouseMotion::bind_members(ClassBinder<InputEventMouseMotion>& b) {
    b.property("relative", &InputEventMouseMotion::get_relative, &InputEventMouseMotion::set_relative);
}

std::string InputEventMouseMotion::as_text() const {
    return cat("Mouse motion at (", get_position().x, ", ", get_position().y, ")");
}

Ref<InputEvent> InputEventMouseMotion::copy() const {
    auto e = Ref<InputEventMouseMotion>::make();
    e->copy_mouse(*this);
    e->_relative = _relative;
    return e;
}

// ---------------------------------------------------------------- joypads

void InputEventJoypadButton::bind_members(ClassBinder<InputEventJoypadButton>& b) {
    b.property("button_index", &InputEventJoypadButton::get_button_index, &InputEventJoypadButton::set_button_index);
    b.property("pressed", &InputEventJoypadButton::is_pressed, &InputEventJoypadButton::set_pressed);
    b.property("pressure", &InputEventJoypadButton::get_pressure, &InputEventJoypadButton::set_pressure);
}

Ref<InputEventJoypadButton> InputEventJoypadButton::make(int button, bool pressed, int device) {
    auto e = Ref<InputEventJoypadButton>::make();
    e->_button = button;
    e->_pressed = pressed;
    // Pressure follows `pressed` only at creation; a later set_pressed does not touch it.
    // event_from_value uses this value as the default when the "pressure" field is absent.
    e->_pressure = pressed ? 1.0 : 0.0;
    e->set_device(device);
    return e;
}

std::string InputEventJoypadButton::as_text() const { return cat("Joypad Button ", _button); }

// Analog pressure is not used: a button held at 0.4 gives strength 1 while `pressed` is set.
ActionMatch InputEventJoypadButton::match_binding(const InputEvent& event, double) const {
    auto* j = dynamic_cast<const InputEventJoypadButton*>(&event);
    if (!j || j->_button != _button || !device_matches(get_device(), j->get_device())) return {};
    return button_match(j->_pressed);
}

bool InputEventJoypadButton::is_same_binding(const InputEvent& other) const {
    auto* j = dynamic_cast<const InputEventJoypadButton*>(&other);
    // Devices are compared directly, without the wildcard. A binding for every device and one for
    // device 0 are therefore different entries, even though a press on device 0 answers both.
    return j && j->_button == _button && j->get_device() == get_device();
}

Ref<InputEvent> InputEventJoypadButton::copy() const {
    auto e = Ref<InputEventJoypadButton>::make();
    e->copy_base(*this);
    e->_button = _button;
    e->_pressure = _pressure;
    e->_pressed = _pressed;
    return e;
}

void InputEventJoypadMotion::bind_members(ClassBinder<InputEventJoypadMotion>& b) {
    b.property("axis", &InputEventJoypadMotion::get_axis, &InputEventJoypadMotion::set_axis);
    b.property("axis_value", &InputEventJoypadMotion::get_axis_value, &InputEventJoypadMotion::set_axis_value);
}

Ref<InputEventJoypadMotion> InputEventJoypadMotion::make(int axis, double value, int device) {
    auto e = Ref<InputEventJoypadMotion>::make();
    e->_axis = axis;
    e->_value = value;
    e->set_device(device);
    return e;
}

// Works for both sides of the axis, and exactly 0.5 counts: -0.7 is pressed, 0.49 is not. Action
// matching does not use this; it goes by the action's dead zone.
bool InputEventJoypadMotion::is_pressed() const { return std::abs(_value) >= PRESS_THRESHOLD; }

std::string InputEventJoypadMotion::as_text() const {
    // Names the side by the same rule as match_binding: a value of 0 belongs to "+".
    return cat("Joypad Axis ", _axis, _value < 0 ? "-" : "+");
}

ActionMatch InputEventJoypadMotion::match_binding(const InputEvent& event, double deadzone) const {
    auto* j = dynamic_cast<const InputEventJoypadMotion*>(&event);
    if (!j || j->_axis != _axis || !device_matches(get_device(), j->get_device())) return {};
    // The other side of the axis is a different binding; a centred axis releases both.
    double side = _value < 0 ? -1.0 : 1.0;
    // Mirrors the axis so that the bound side is positive. For a binding of -1, an event at -0.6
    // gives v = 0.6, while one at 0.6 gives -0.6 and is turned away below.
    double v = j->_value * side;
    if (v < 0) return {};
    ActionMatch m;
    m.matched = true;
    // Raw strength ignores the dead zone: at 0.1 with a dead zone of 0.2 the result is matched but
    // not pressed, with strength 0 and raw strength 0.1.
    m.raw_strength = std::min(v, 1.0);
    // The second test matters for a dead zone of 0, where a centred axis would otherwise read as
    // pressed.
    m.pressed = v >= deadzone && v > 0;
    // Stretches what lies past the dead zone to the full range, so strength starts at 0 without a
    // jump: dead zone 0.2 and v = 0.6 give 0.4 / 0.8 = 0.5. A dead zone of 1 or more takes the
    // fixed 1.0, because the divisor would be zero or negative.
    if (m.pressed) m.strength = deadzone >= 1.0 ? 1.0 : std::clamp((v - deadzone) / (1.0 - deadzone), 0.0, 1.0);
    return m;
}

bool InputEventJoypadMotion::is_same_binding(const InputEvent& other) const {
    auto* j = dynamic_cast<const InputEventJoypadMotion*>(&other);
    // Only the side counts, not the amount: -0.3 and -1 on one axis are the same binding, and 0
    // goes with the positive side.
    return j && j->_axis == _axis && (j->_value < 0) == (_value < 0) && j->get_device() == get_device();
}

Ref<InputEvent> InputEventJoypadMotion::copy() const {
    auto e = Ref<InputEventJoypadMotion>::make();
    e->copy_base(*this);
    e->_axis = _axis;
    e->_value = _value;
    return e;
}

// ---------------------------------------------------------------- touch

void InputEventScreenTouch::bind_members(ClassBinder<InputEventScreenTouch>& b) {
    b.property("index", &InputEventScreenTouch::get_index, &InputEventScreenTouch::set_index);
    b.property("position", &InputEventScreenTouch::get_position, &InputEventScreenTouch::set_position);
    b.property("pressed", &InputEventScreenTouch::is_pressed, &InputEventScreenTouch::set_pressed);
}

Ref<InputEventScreenTouch> InputEventScreenTouch::make(int index, Vector2 position, bool pressed) {
    auto e = Ref<InputEventScreenTouch>::make();
    e->_index = index;
    e->_position = position;
    e->_pressed = pressed;
    return e;
}

std::string InputEventScreenTouch::as_text() const {
    return cat("Touch ", _index, _pressed ? " down" : " up", " at (", _position.x, ", ", _position.y, ")");
}

Ref<InputEvent> InputEventScreenTouch::copy() const {
    auto e = Ref<InputEventScreenTouch>::make();
    e->copy_base(*this);
    e->_index = _index;
    e->_position = _position;
    e->_pressed = _pressed;
    return e;
}

void InputEventScreenDrag::bind_members(ClassBinder<InputEventScreenDrag>& b) {
    b.property("index", &InputEventScreenDrag::get_index, &InputEventScreenDrag::set_index);
    b.property("position", &InputEventScreenDrag::get_position, &InputEventScreenDrag::set_position);
    b.property("relative", &InputEventScreenDrag::get_relative, &InputEventScreenDrag::set_relative);
}

Ref<InputEventScreenDrag> InputEventScreenDrag::make(int index, Vector2 position, Vector2 relative) {
    auto e = Ref<InputEventScreenDrag>::make();
    e->_index = index;
    e->_position = position;
    e->_relative = relative;
    return e;
}

std::string InputEventScreenDrag::as_text() const {
    return cat("Drag ", _index, " at (", _position.x, ", ", _position.y, ")");
}

Ref<InputEvent> InputEventScreenDrag::copy() const {
    auto e = Ref<InputEventScreenDrag>::make();
    e->copy_base(*this);
    e->_index = _index;
    e->_position = _position;
    e->_relative = _relative;
    return e;
}

// ---------------------------------------------------------------- actions

void InputEventAction::bind_members(ClassBinder<InputEventAction>& b) {
    b.property("action", &InputEventAction::get_action, &InputEventAction::set_action);
    b.property("pressed", &InputEventAction::is_pressed, &InputEventAction::set_pressed);
    b.property("strength", &InputEventAction::get_strength, &InputEventAction::set_strength);
}

Ref<InputEventAction> InputEventAction::make(const StringName& action, bool pressed, double strength) {
    auto e = Ref<InputEventAction>::make();
    e->_action = action;
    e->_pressed = pressed;
    // Stored as given; match_binding limits it to 0 .. 1 when the event is used.
    e->_strength = strength;
    return e;
}

std::string InputEventAction::as_text() const { return cat("Action ", _action); }

// Answers by action name, whatever the device. Unlike a button it passes on the event's own
// strength: 0.4 stays 0.4, 1.5 becomes 1, and a release gives 0 even if the event still holds a
// strength of 1.
ActionMatch InputEventAction::match_binding(const InputEvent& event, double) const {
    auto* a = dynamic_cast<const InputEventAction*>(&event);
    if (!a || a->_action != _action) return {};
    ActionMatch m;
    m.matched = true;
    m.pressed = a->_pressed;
    m.strength = m.raw_strength = a->_pressed ? std::clamp(a->_strength, 0.0, 1.0) : 0.0;
    return m;
}

bool InputEventAction::is_same_binding(const InputEvent& other) const {
    auto* a = dynamic_cast<const InputEventAction*>(&other);
    return a && a->_action == _action;
}

Ref<InputEvent> InputEventAction::copy() const {
    auto e = Ref<InputEventAction>::make();
    e->copy_base(*this);
    e->_action = _action;
    e->_strength = _strength;
    e->_pressed = _pressed;
    return e;
}

// ---------------------------------------------------------------- as plain values

namespace {

// The two-number form that FieldReader::get_vector reads back.
Array vec(Vector2 v) { return Array{v.x, v.y}; }

// Reads typed fields from a dictionary. A missing field counts as success and leaves `out` alone,
// so callers put the default there first and use has() for required fields. A bad value records a
// message and returns false, which lets callers chain reads with ||. Both members are references,
// so the dictionary and the error string must outlive the reader.
class FieldReader {
public:
    FieldReader(const Dictionary& d, std::string& error) : _d(d), _error(error) {}

    // Refuses a dictionary with a key outside the list, so a misspelt optional field is reported
    // instead of being ignored. A key that is not a string counts as unknown too.
    bool only(std::initializer_list<std::string_view> allowed) {
        for (const auto& [key, value] : _d) {
            const std::string* k = key.as_string();
            bool known = false;
            if (k)
                for (std::string_view a : allowed) known = known || *k == a;
            if (!known) return fail(cat("unknown field \"", key.to_string(), "\""));
        }
        return true;
    }

    bool has(const char* name) const { return _d.has(name); }

    bool get_bool(const char* name, bool& out) {
        const Value* v = _d.find(name);
        if (!v) return true;
        // Numbers do not stand in for booleans: 1 is refused.
        if (v->type() != ValueType::BOOL) return fail(cat("\"", name, "\" must be true or false"));
        out = v->to_bool();
        return true;
    }

    bool get_real(const char* name, double& out) {
        const Value* v = _d.find(name);
        if (!v) return true;
        // Infinities and NaN are refused along with non-numbers; the type is tested first, so only
        // numbers are converted.
        if (!v->is_num() || !std::isfinite(v->to_real())) return fail(cat("\"", name, "\" must be a number"));
        out = v->to_real();
        return true;
    }

    bool get_int(const char* name, int64_t& out, int64_t lo, int64_t hi) {
        const Value* v = _d.find(name);
        if (!v) return true;
        // NAN stands in for a non-number, so to_real is only called on numbers. Whole reals are
        // welcome: 3.0 reads as 3, while 3.5 is an error. Both limits are inclusive.
        double r = v->is_num() ? v->to_real() : NAN;
        if (!v->is_num() || !std::isfinite(r) || r != std::floor(r) || r < double(lo) || r > double(hi))
            return fail(cat("\"", name, "\" must be a whole number from ", lo, " to ", hi));
        // An integer is taken directly rather than by way of the double. For a real, the range
        // check above has to come before the cast, since converting an out-of-range double to an
        // integer is undefined.
        out = v->type() == ValueType::INT ? v->to_int() : int64_t(r);
        return true;
    }

    bool get_int(const char* name, int& out, int lo, int hi) {
        // The 64-bit variable selects the other overload, so this is not recursion. Starting from
        // `out` keeps the caller's default when the field is missing, and int limits make the
        // narrowing below exact.
        int64_t v = out;
        if (!get_int(name, v, lo, hi)) return false;
        out = int(v);
        return true;
    }

    bool get_vector(const char* name, Vector2& out) {
        const Value* v = _d.find(name);
        if (!v) return true;
        if (v->type() == ValueType::VECTOR2) {
            out = v->to_vector2();
            return true;
        }
        const Array* a = v->as_array();
        // The order matters: null, then size, then elements, because the elements may only be
        // indexed once the array is known to hold two.
        if (!a || a->size() != 2 || !(*a)[0].is_num() || !(*a)[1].is_num() || !std::isfinite((*a)[0].to_real()) ||
            !std::isfinite((*a)[1].to_real()))
            return fail(cat("\"", name, "\" must be [x, y]"));
        out = Vector2((*a)[0].to_real(), (*a)[1].to_real());
        return true;
    }

    bool get_text(const char* name, std::string& out) {
        const Value* v = _d.find(name);
        if (!v) return true;
        if (!v->is_string()) return fail(cat("\"", name, "\" must be a text"));
        out = v->to_string();
        return true;
    }

    // Keeps the first message, so a later failure cannot hide the original cause. It returns false
    // so that a reader can end with `return fail(...)`.
    bool fail(const std::string& message) {
        if (_error.empty()) _error = message;
        return false;
    }

private:
    const Dictionary& _d;
    std::string& _error;
};

// Highest accepted "device", inclusive; the lowest is -1, the value of DEVICE_ALL. A caller's
// default_device is not held to this range.
constexpr int64_t MAX_DEVICE = 1 << 16;

} // namespace

// Optional fields are written only when they differ from what event_from_value would assume, which
// keeps recordings short. The tested classes do not derive from one another, so the order of the
// casts is free. Any other event, such as a plain InputEvent, gives an empty dictionary, which
// event_from_value refuses for want of a type.
Dictionary event_to_value(const InputEvent& event) {
    Dictionary d;
    auto put_device = [&] {
        // Device 0 is left out and reads back as the reader's default_device. Key, mouse and
        // action events do not write their device at all.
        if (event.get_device() != 0) d["device"] = event.get_device();
    };
    if (auto* k = dynamic_cast<const InputEventKey*>(&event)) {
        d["type"] = "key";
        // The modifiers travel inside this number, so key events have no "modifiers" field. It is
        // written even when 0, because the reader insists on either "key" or "scancode".
        d["scancode"] = int64_t(k->get_scancode_with_modifiers());
        d["pressed"] = k->is_pressed();
        if (k->is_echo()) d["echo"] = true;
        if (k->get_unicode()) d["unicode"] = int64_t(k->get_unicode());
        if (k->get_physical_scancode()) d["physical"] = int64_t(k->get_physical_scancode());
    } else if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        d["type"] = "mouse_button";
        d["button"] = mb->get_button_index();
        d["pressed"] = mb->is_pressed();
        d["position"] = vec(mb->get_position());
        if (mb->get_modifiers()) d["modifiers"] = int64_t(mb->get_modifiers());
        if (mb->get_button_mask()) d["button_mask"] = mb->get_button_mask();
        if (mb->is_doubleclick()) d["doubleclick"] = true;
        if (mb->get_factor() != 1.0) d["factor"] = mb->get_factor();
    } else if (auto* mm = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        d["type"] = "mouse_motion";
        d["position"] = vec(mm->get_position());
        d["relative"] = vec(mm->get_relative());
        if (mm->get_modifiers()) d["modifiers"] = int64_t(mm->get_modifiers());
        if (mm->get_button_mask()) d["button_mask"] = mm->get_button_mask();
    } else if (auto* jb = dynamic_cast<const InputEventJoypadButton*>(&event)) {
        d["type"] = "joy_button";
        put_device();
        d["button"] = jb->get_button_index();
        d["pressed"] = jb->is_pressed();
        // Compared with the value make() derives from `pressed`: a pressed button at 0.4 is
        // written, a pressed one at 1 or a released one at 0 is not.
        if (jb->get_pressure() != (jb->is_pressed() ? 1.0 : 0.0)) d["pressure"] = jb->get_pressure();
    } else if (auto* jm = dynamic_cast<const InputEventJoypadMotion*>(&event)) {
        d["type"] = "joy_motion";
        put_device();
        d["axis"] = jm->get_axis();
        d["value"] = jm->get_axis_value();
    } else if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        d["type"] = "touch";
        put_device();
        d["index"] = t->get_index();
        d["position"] = vec(t->get_position());
        d["pressed"] = t->is_pressed();
    } else if (auto* dr = dynamic_cast<const InputEventScreenDrag*>(&event)) {
        d["type"] = "drag";
        put_device();
        d["index"] = dr->get_index();
        d["position"] = vec(dr->get_position());
        d["relative"] = vec(dr->get_relative());
    } else if (auto* a = dynamic_cast<const InputEventAction*>(&event)) {
        d["type"] = "action";
        d["action"] = a->get_action();
        d["pressed"] = a->is_pressed();
        if (a->get_strength() != 1.0) d["strength"] = a->get_strength();
    }
    return d;
}

// On failure returns an empty reference with the reason in `error`; on success `error` is empty.
// The event's type picks the block that checks for unknown fields, tests required ones and reads
// the rest.
Ref<InputEvent> event_from_value(const Value& value, std::string& error, int default_device) {
    // Has to happen before any read: FieldReader keeps the first message, so an old one left by
    // the caller would mask the new one.
    error.clear();
    const Dictionary* d = value.as_dictionary();
    if (!d) {
        error = "an event must be an object with a \"type\"";
        return {};
    }
    FieldReader r(*d, error);
    std::string type;
    if (!r.get_text("type", type)) return {};
    bool pressed = true;
    int device = default_device;
    // Read before the type is known, so a bad "pressed" or "device" is reported ahead of an
    // unknown field or type. Types without a pressed state still refuse "pressed" later, through
    // only().
    if (!r.get_bool("pressed", pressed) || !r.get_int("device", device, -1, int(MAX_DEVICE))) return {};
    Vector2 position;
    int64_t modifiers = 0;
    int button_mask = 0;

    if (type == "key") {
        if (!r.only({"type", "key", "scancode", "pressed", "echo", "unicode", "physical", "device"})) return {};
        // Equal answers mean both are present or neither is; both cases are errors.
        if (r.has("key") == r.has("scancode")) {
            r.fail("a key event needs exactly one of \"key\" and \"scancode\"");
            return {};
        }
        uint32_t code = KEY_NONE;
        std::string name;
        int64_t number = 0, unicode = 0, physical = 0;
        bool echo = false;
        // The limits keep the casts to uint32_t below exact. 0x10FFFF is the last Unicode code
        // point.
        if (!r.get_text("key", name) || !r.get_int("scancode", number, 0, int64_t(KEY_CODE_MASK | KEY_MODIFIER_MASK)) ||
            !r.get_bool("echo", echo) || !r.get_int("unicode", unicode, 0, 0x10FFFF) ||
            !r.get_int("physical", physical, 0, int64_t(KEY_CODE_MASK)))
            return {};
        if (r.has("key")) {
            // `code` may include modifier bits, as for "Shift+Tab"; InputEventKey::make separates
            // them, just as it does for a numeric scancode.
            if (!string_to_key(name, code)) {
                r.fail(cat("unknown key \"", name, "\""));
                return {};
            }
        } else {
            code = uint32_t(number);
        }
        auto k = InputEventKey::make(code, pressed, echo);
        k->set_unicode(uint32_t(unicode));
        k->set_physical_scancode(uint32_t(physical));
        k->set_device(device);
        return k;
    }
    if (type == "mouse_button") {
        if (!r.only({"type", "button", "pressed", "position", "modifiers", "button_mask", "doubleclick", "factor",
                     "device"}))
            return {};
        int button = 0;
        bool doubleclick = false;
        double factor = 1.0;
        // Asked for explicitly, because get_int treats a missing field as success and would leave
        // button 0.
        if (!r.has("button")) {
            r.fail("a mouse button event needs a \"button\"");
            return {};
        }
        if (!r.get_int("button", button, 1, 31) || !r.get_vector("position", position) ||
            !r.get_int("modifiers", modifiers, 0, int64_t(KEY_MODIFIER_MASK)) ||
            !r.get_int("button_mask", button_mask, 0, 0x7FFFFFFF) || !r.get_bool("doubleclick", doubleclick) ||
            !r.get_real("factor", factor))
            return {};
        auto m = InputEventMouseButton::make(button, pressed, position);
        m->set_modifiers(uint32_t(modifiers));
        m->set_button_mask(button_mask);
        m->set_doubleclick(doubleclick);
        m->set_factor(factor);
        m->set_device(device);
        return m;
    }
    if (type == "mouse_motion") {
        if (!r.only({"type", "position", "relative", "modifiers", "button_mask", "device"})) return {};
        Vector2 relative;
        if (!r.get_vector("position", position) || !r.get_vector("relative", relative) ||
            !r.get_int("modifiers", modifiers, 0, int64_t(KEY_MODIFIER_MASK)) ||
            !r.get_int("button_mask", button_mask, 0, 0x7FFFFFFF))
            return {};
        auto m = Ref<InputEventMouseMotion>::make();
        m->set_position(position);
        m->set_relative(relative);
        m->set_modifiers(uint32_t(modifiers));
        m->set_button_mask(button_mask);
        m->set_device(device);
        return m;
    }
    if (type == "joy_button") {
        if (!r.only({"type", "button", "pressed", "pressure", "device"})) return {};
        int button = 0;
        if (!r.has("button")) {
            r.fail("a joypad button event needs a \"button\"");
            return {};
        }
        if (!r.get_int("button", button, 0, 127)) return {};
        auto j = InputEventJoypadButton::make(button, pressed, device);
        // Starts from the pressure make() derived, so a missing field gives 1 for a press and 0
        // for a release. This is why the event is built before the field is read.
        double pressure = j->get_pressure();
        if (!r.get_real("pressure", pressure)) return {};
        j->set_pressure(pressure);
        return j;
    }
    if (type == "joy_motion") {
        if (!r.only({"type", "axis", "value", "device"})) return {};
        int axis = 0;
        double v = 0;
        // Both are required: as a binding, a value left at 0 would quietly mean the positive side.
        if (!r.has("axis") || !r.has("value")) {
            r.fail("a joypad motion event needs an \"axis\" and a \"value\"");
            return {};
        }
        if (!r.get_int("axis", axis, 0, 127) || !r.get_real("value", v)) return {};
        // Out-of-range values are refused rather than clamped: 1.2 is an error, exactly 1 is fine.
        if (v < -1.0 || v > 1.0) {
            r.fail("\"value\" must be from -1 to 1");
            return {};
        }
        return InputEventJoypadMotion::make(axis, v, device);
    }
    if (type == "touch" || type == "drag") {
        bool touch = type == "touch";
        // A touch may have "pressed" but not "relative", a drag the reverse. Once this has passed,
        // the shared read of "relative" below finds nothing for a touch and leaves it unused.
        if (touch ? !r.only({"type", "index", "position", "pressed", "device"})
                  : !r.only({"type", "index", "position", "relative", "device"}))
            return {};
        int index = 0;
        Vector2 relative;
        if (!r.get_int("index", index, 0, 63) || !r.get_vector("position", position) ||
            !r.get_vector("relative", relative))
            return {};
        Ref<InputEvent> e;
        if (touch) e = InputEventScreenTouch::make(index, position, pressed);
        else e = InputEventScreenDrag::make(index, position, relative);
        e->set_device(device);
        return e;
    }
    if (type == "action") {
        if (!r.only({"type", "action", "pressed", "strength", "device"})) return {};
        std::string action;
        double strength = 1.0;
        if (!r.get_text("action", action) || !r.get_real("strength", strength)) return {};
        // Catches a missing field as well as an empty text, as both leave the string empty.
        if (action.empty()) {
            r.fail("an action event needs an \"action\"");
            return {};
        }
        auto a = InputEventAction::make(StringName(action), pressed, strength);
        a->set_device(device);
        return a;
    }
    // Reached only when no block above took the type. A missing "type" also ends here, since
    // get_text accepts an absent field.
    if (type.empty()) error = "an event needs a \"type\"";
    else error = cat("unknown event type \"", type, "\"");
    return {};
}

} // namespace eng
