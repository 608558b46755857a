#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

// The named actions and the events bound to each, in order. The first key or mouse event of an
// action is what the settings file stores as its keyboard binding, so the order matters.
class InputMap : public Object {
    ENG_CLASS(InputMap, Object)
public:
    static constexpr double DEFAULT_DEADZONE = 0.5;

    static InputMap& get();
    static void bind_members(ClassBinder<InputMap>& b);

    // Adding an action that exists leaves it as it is.
    void add_action(const StringName& action, double deadzone = DEFAULT_DEADZONE);
    void erase_action(const StringName& action);
    bool has_action(const StringName& action) const;
    // In the order they were added.
    std::vector<StringName> get_actions() const;
    void action_set_deadzone(const StringName& action, double deadzone);
    double action_get_deadzone(const StringName& action) const;

    // Keeps a copy of `event`. Refused (logged) for unknown actions, for events no action can be
    // bound to (motion, touch) and for a binding the action already has.
    void action_add_event(const StringName& action, const Ref<InputEvent>& event);
    bool action_has_event(const StringName& action, const Ref<InputEvent>& event) const;
    void action_erase_event(const StringName& action, const Ref<InputEvent>& event);
    void action_erase_events(const StringName& action);
    // Every joypad button and axis binding, leaving keys and mouse buttons.
    void action_erase_joypad_events(const StringName& action);
    // The bindings themselves, in order (empty for an unknown action).
    std::vector<Ref<InputEvent>> get_action_list(const StringName& action) const;
    // The first key or mouse button binding, or null.
    Ref<InputEvent> action_get_first_key_or_mouse_event(const StringName& action) const;

    // Whether `event` belongs to `action` through any of its bindings (an action event through
    // its name), and how it presses it.
    bool event_is_action(const InputEvent& event, const StringName& action) const;
    ActionMatch event_get_action_status(const InputEvent& event, const StringName& action) const;

    // The engine's own interface actions (ui_accept, ui_select, ui_cancel, ui_focus_next,
    // ui_focus_prev, ui_left, ui_right, ui_up, ui_down, ui_page_up, ui_page_down, ui_home,
    // ui_end), replacing whatever the map held. The game adds its own actions on top.
    void load_default();
    // Replaces the map with one kept as data:
    //   {"jump": {"deadzone": 0.5, "events": [{"type": "key", "key": "X"}, ...]}, ...}
    // Bindings answer every device unless they say otherwise. On error nothing changes and
    // `error` names the action and the event.
    Error load_from_value(const Value& map, std::string& error);
    Dictionary to_value() const;

    // Grows with every change, so holders of derived state can tell it is stale.
    uint64_t get_version() const { return _version; }

private:
    struct Action {
        StringName name;
        double deadzone = DEFAULT_DEADZONE;
        std::vector<Ref<InputEvent>> events;
    };
    Action* _find(const StringName& action);
    const Action* _find(const StringName& action) const;

    std::vector<Action> _actions;
    uint64_t _version = 0;
};

} // namespace eng
