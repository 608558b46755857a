#include "engine/input/input_map.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"

namespace eng {

ENG_REGISTER_CLASS(InputMap);

namespace {

// The interface actions every screen relies on. Joypad numbers are the game's (see keys.hpp).
constexpr const char* DEFAULT_MAP = R"({
  "ui_accept": {"events": [{"type": "key", "key": "Enter"}, {"type": "key", "key": "Kp Enter"},
                           {"type": "key", "key": "Space"}, {"type": "joy_button", "button": 0}]},
  "ui_select": {"events": [{"type": "key", "key": "Space"}, {"type": "joy_button", "button": 10}]},
  "ui_cancel": {"events": [{"type": "key", "key": "Escape"}, {"type": "joy_button", "button": 1}]},
  "ui_focus_next": {"events": [{"type": "key", "key": "Tab"}, {"type": "joy_button", "button": 5}]},
  "ui_focus_prev": {"events": [{"type": "key", "key": "Shift+Tab"}, {"type": "joy_button", "button": 4}]},
  "ui_left": {"events": [{"type": "key", "key": "Left"}, {"type": "joy_button", "button": 14},
                         {"type": "joy_motion", "axis": 0, "value": -1}]},
  "ui_right": {"events": [{"type": "key", "key": "Right"}, {"type": "joy_button", "button": 15},
                          {"type": "joy_motion", "axis": 0, "value": 1}]},
  "ui_up": {"events": [{"type": "key", "key": "Up"}, {"type": "joy_button", "button": 12},
                       {"type": "joy_motion", "axis": 1, "value": -1}]},
  "ui_down": {"events": [{"type": "key", "key": "Down"}, {"type": "joy_button", "button": 13},
                         {"type": "joy_motion", "axis": 1, "value": 1}]},
  "ui_page_up": {"events": [{"type": "key", "key": "PageUp"}]},
  "ui_page_down": {"events": [{"type": "key", "key": "PageDown"}]},
  "ui_home": {"events": [{"type": "key", "key": "Home"}]},
  "ui_end": {"events": [{"type": "key", "key": "End"}]}
})";

bool is_joypad_event(const InputEvent& e) {
    return dynamic_cast<const InputEventJoypadButton*>(&e) || dynamic_cast<const InputEventJoypadMotion*>(&e);
}

bool is_key_or_mouse_event(const InputEvent& e) {
    return dynamic_cast<const InputEventKey*>(&e) || dynamic_cast<const InputEventMouseButton*>(&e);
}

int modifier_count(const InputEvent& e) {
    auto* m = dynamic_cast<const InputEventWithModifiers*>(&e);
    return m ? std::popcount(m->get_modifiers()) : 0;
}

} // namespace

InputMap& InputMap::get() {
    static InputMap* map = [] {
        auto* m = new InputMap(); // lives as long as the process
        m->load_default();
        return m;
    }();
    return *map;
}

void InputMap::bind_members(ClassBinder<InputMap>& b) {
    b.method("add_action", &InputMap::add_action, {DEFAULT_DEADZONE});
    b.method("erase_action", &InputMap::erase_action);
    b.method("has_action", &InputMap::has_action);
    b.method("action_set_deadzone", &InputMap::action_set_deadzone);
    b.method("action_get_deadzone", &InputMap::action_get_deadzone);
    b.method("action_add_event", &InputMap::action_add_event);
    b.method("action_has_event", &InputMap::action_has_event);
    b.method("action_erase_event", &InputMap::action_erase_event);
    b.method("action_erase_events", &InputMap::action_erase_events);
    b.method("action_erase_joypad_events", &InputMap::action_erase_joypad_events);
    b.method("load_default", &InputMap::load_default);
}

InputMap::Action* InputMap::_find(const StringName& action) {
    for (Action& a : _actions)
        if (a.name == action) return &a;
    return nullptr;
}

const InputMap::Action* InputMap::_find(const StringName& action) const {
    for (const Action& a : _actions)
        if (a.name == action) return &a;
    return nullptr;
}

void InputMap::add_action(const StringName& action, double deadzone) {
    if (action.empty()) {
        log_debug("InputMap: an action needs a name");
        return;
    }
    if (_find(action)) return;
    _actions.push_back(Action{action, std::clamp(deadzone, 0.0, 1.0), {}});
    ++_version;
}

void InputMap::erase_action(const StringName& action) {
    auto it = std::find_if(_actions.begin(), _actions.end(), [&](const Action& a) { return a.name == action; });
    if (it == _actions.end()) return;
    _actions.erase(it);
    ++_version;
}

bool InputMap::has_action(const StringName& action) const { return _find(action) != nullptr; }

std::vector<StringName> InputMap::get_actions() const {
    std::vector<StringName> out;
    out.reserve(_actions.size());
    for (const Action& a : _actions) out.push_back(a.name);
    return out;
}

void InputMap::action_set_deadzone(const StringName& action, double deadzone) {
    if (Action* a = _find(action)) {
        a->deadzone = std::clamp(deadzone, 0.0, 1.0);
        ++_version;
    } else {
        log_debug(cat("InputMap: no action \"", action, "\" to set a dead zone on"));
    }
}

double InputMap::action_get_deadzone(const StringName& action) const {
    const Action* a = _find(action);
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

void InputMap::action_add_event(const StringName& action, const Ref<InputEvent>& event) {
    Action* a = _find(action);
    if (!a) {
        log_debug(cat("InputMap: no action \"", action, "\" to bind an event to"));
        return;
    }
    if (!event || !event->is_action_type() || dynamic_cast<const InputEventAction*>(event.get())) {
        log_debug(cat("InputMap: \"", action, "\" cannot be bound to ", event ? event->get_class_name().str() : "null"));
        return;
    }
    for (const auto& e : a->events)
        if (e->is_same_binding(*event)) return;
    a->events.push_back(event->copy());
    ++_version;
}

bool InputMap::action_has_event(const StringName& action, const Ref<InputEvent>& event) const {
    const Action* a = _find(action);
    if (!a || !event) return false;
    return std::any_of(a->events.begin(), a->events.end(),
                       [&](const Ref<InputEvent>& e) { return e->is_same_binding(*event); });
}

void InputMap::action_erase_event(const StringName& action, const Ref<InputEvent>& event) {
    Action* a = _find(action);
    if (!a || !event) return;
    size_t before = a->events.size();
    std::erase_if(a->events, [&](const Ref<InputEvent>& e) { return e->is_same_binding(*event); });
    if (a->events.size() != before) ++_version;
}

void InputMap::action_erase_events(const StringName& action) {
    if (Action* a = _find(action)) {
        a->events.clear();
        ++_version;
    }
}

void InputMap::action_erase_joypad_events(const StringName& action) {
    Action* a = _find(action);
    if (!a) return;
    std::erase_if(a->events, [](const Ref<InputEvent>& e) { return is_joypad_event(*e); });
    ++_version;
}

std::vector<Ref<InputEvent>> InputMap::get_action_list(const StringName& action) const {
    const Action* a = _find(action);
    return a ? a->events : std::vector<Ref<InputEvent>>{};
}

Ref<InputEvent> InputMap::action_get_first_key_or_mouse_event(const StringName& action) const {
    if (const Action* a = _find(action))
        for (const auto& e : a->events)
            if (is_key_or_mouse_event(*e)) return e;
    return {};
}

bool InputMap::event_is_action(const InputEvent& event, const StringName& action) const {
    return event_get_action_status(event, action).matched;
}

ActionMatch InputMap::event_get_action_status(const InputEvent& event, const StringName& action) const {
    if (auto* a = dynamic_cast<const InputEventAction*>(&event)) {
        if (a->get_action() != action) return {};
        return a->match_binding(event, 0.0);
    }
    const Action* a = _find(action);
    if (!a) return {};
    // A chord presses only the bindings that name the most of its modifiers: Shift+Tab is
    // ui_focus_prev and not also ui_focus_next, while X with Shift held still jumps when
    // nothing is bound to Shift+X.
    int needed = -1;
    if (is_key_or_mouse_event(event) && event.is_pressed() && modifier_count(event) > 0) {
        for (const Action& other : _actions)
            for (const auto& binding : other.events)
                if (binding->match_binding(event, other.deadzone).matched)
                    needed = std::max(needed, modifier_count(*binding));
    }
    for (const auto& binding : a->events) {
        ActionMatch m = binding->match_binding(event, a->deadzone);
        if (m.matched && (needed < 0 || modifier_count(*binding) == needed)) return m;
    }
    return {};
}

void InputMap::load_default() {
    Value map;
    std::string error;
    JsonOptions options;
    options.integers_as_int = true;
    if (!ok(parse_json(DEFAULT_MAP, map, nullptr, options)) || !ok(load_from_value(map, error)))
        log_error(cat("InputMap: the built-in action map is broken: ", error));
}

Error InputMap::load_from_value(const Value& map, std::string& error) {
    error.clear();
    const Dictionary* d = map.as_dictionary();
    if (!d) {
        error = "an action map must be an object of actions";
        return Error::ERR_INVALID_DATA;
    }
    std::vector<Action> actions;
    for (const auto& [key, value] : *d) {
        std::string name = key.to_string();
        auto fail = [&](const std::string& what) {
            error = cat("action \"", name, "\": ", what);
            return Error::ERR_INVALID_DATA;
        };
        if (name.empty()) return fail("an action needs a name");
        const Dictionary* entry = value.as_dictionary();
        if (!entry) return fail("must be an object with \"events\"");
        Action action{StringName(name), DEFAULT_DEADZONE, {}};
        for (const auto& [field, field_value] : *entry) {
            std::string f = field.to_string();
            if (f == "deadzone") {
                double dz = field_value.is_num() ? field_value.to_real() : -1;
                if (!field_value.is_num() || !(dz >= 0 && dz <= 1)) return fail("\"deadzone\" must be from 0 to 1");
                action.deadzone = dz;
            } else if (f == "events") {
                const Array* events = field_value.as_array();
                if (!events) return fail("\"events\" must be a list");
                for (size_t i = 0; i < events->size(); ++i) {
                    std::string why;
                    Ref<InputEvent> e = event_from_value((*events)[i], why, InputEvent::DEVICE_ALL);
                    if (!e) return fail(cat("event ", i, ": ", why));
                    if (!e->is_action_type() || dynamic_cast<InputEventAction*>(e.get()))
                        return fail(cat("event ", i, ": an action cannot be bound to ", e->get_class_name()));
                    bool duplicate = std::any_of(action.events.begin(), action.events.end(),
                                                 [&](const Ref<InputEvent>& x) { return x->is_same_binding(*e); });
                    if (!duplicate) action.events.push_back(e);
                }
            } else {
                return fail(cat("unknown field \"", f, "\""));
            }
        }
        actions.push_back(std::move(action));
    }
    _actions = std::move(actions);
    ++_version;
    return Error::OK;
}

Dictionary InputMap::to_value() const {
    Dictionary out;
    for (const Action& a : _actions) {
        Array events;
        for (const auto& e : a.events) {
            Dictionary ev = event_to_value(*e);
            // Bindings default to every device; a concrete device is written out.
            if (e->get_device() == InputEvent::DEVICE_ALL) ev.erase("device");
            else ev["device"] = e->get_device();
            events.push_back(ev);
        }
        out[a.name] = Dictionary{{"deadzone", a.deadzone}, {"events", events}};
    }
    return out;
}

} // namespace eng
