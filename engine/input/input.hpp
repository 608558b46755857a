#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/joypad.hpp"

namespace eng {

enum class MouseMode { VISIBLE = 0, HIDDEN = 1, CAPTURED = 2, CONFINED = 3 };

// What the platform does for Input: the pointer and rumble motors. Headless runs have none.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    virtual void set_mouse_mode(MouseMode) {}
    // `duration` in seconds, 0 for "until stopped". A new rumble replaces the running one.
    virtual void start_joy_vibration(int /*device*/, double /*weak*/, double /*strong*/, double /*duration*/) {}
    virtual void stop_joy_vibration(int /*device*/) {}
};

// The state of every device and action, fed by events.
//
// Edges ("just pressed", "just released") are stamped with the tree's frame counters, one stamp
// for physics steps and one for frames, so they hold for the whole of the next physics step and
// the whole of the next frame, whichever code asks. Events between frames count for the frame
// about to run; an event during a physics step counts for the rest of that step and for the
// coming frame; one during a frame for the rest of it and for the next physics step.
//
// An action is held while any input bound to it is held, or while code holds it
// (action_press). So a second input on a held action gives no second "just pressed", and an
// action pressed and released within one frame still reads as just pressed (and just released)
// in that frame. action_release lets go of the action outright: inputs still held stop counting
// until they are pressed again.
class Input : public Object {
    ENG_CLASS(Input, Object)
public:
    static Input& get();
    static void bind_members(ClassBinder<Input>& b);

    // --- actions
    bool is_action_pressed(const StringName& action) const;
    bool is_action_just_pressed(const StringName& action) const;
    bool is_action_just_released(const StringName& action) const;
    // 0 .. 1 past the dead zone (1 for keys and buttons), 0 when not held.
    double get_action_strength(const StringName& action) const;
    double get_action_raw_strength(const StringName& action) const;
    // Strength of `positive` minus strength of `negative`.
    double get_axis(const StringName& negative, const StringName& positive) const;
    // Whether a device input bound to the action is held right now, whatever code pressed or
    // released.
    bool is_action_physically_pressed(const StringName& action) const;
    void action_press(const StringName& action, double strength = 1.0);
    void action_release(const StringName& action);

    // --- devices
    // `code` without modifiers, in the stored numbering.
    bool is_key_pressed(uint32_t code) const;
    bool is_physical_key_pressed(uint32_t code) const;
    bool is_mouse_button_pressed(int button) const;
    int get_mouse_button_mask() const { return _mouse_mask; }
    Vector2 get_mouse_position() const { return _mouse_position; }
    MouseMode get_mouse_mode() const { return _mouse_mode; }
    void set_mouse_mode(MouseMode mode);
    // Left button and pointer motion also arrive as touch 0 (touch areas that work by mouse).
    void set_emulate_touch_from_mouse(bool enable) { _touch_from_mouse = enable; }
    bool is_emulating_touch_from_mouse() const { return _touch_from_mouse; }
    // Fingers on the screen now, by index.
    const std::map<int, Vector2>& get_touches() const { return _touches; }

    bool is_joy_button_pressed(int device, int button) const;
    double get_joy_axis(int device, int axis) const;
    std::vector<int> get_connected_joypads() const;
    bool is_joy_known(int device) const;
    std::string get_joy_name(int device) const;
    std::string get_joy_guid(int device) const;
    // The mapping table (see Joypads).
    Error add_joy_mapping(const std::string& line, bool update_existing = true);
    void remove_joy_mapping(const std::string& guid);
    void restore_joy_mapping(const std::string& guid);
    std::string get_joy_mapping(const std::string& guid) const;
    // The raw device layer: the platform (or a fake joystick) reports here.
    Joypads& joypads() { return *_joypads; }

    // Magnitudes 0 .. 1, `duration` in seconds (0: until stopped). A later rumble replaces a
    // running one. Devices that are not connected keep the request but nothing shakes.
    void start_joy_vibration(int device, double weak, double strong, double duration = 0.0);
    void stop_joy_vibration(int device);
    // (weak, strong) of the running rumble, zero once it ran out.
    Vector2 get_joy_vibration_strength(int device) const;
    double get_joy_vibration_duration(int device) const;

    // --- events
    // Updates the state, then hands the event to the running tree (SceneTree::input_event).
    // Injected events (an InputEventAction, a made-up key) take this way and behave as real ones.
    void parse_input_event(const Ref<InputEvent>& event);
    // The same for events that come from devices (platform layer, joypads, replays); listeners
    // such as a recorder see them first.
    void push_device_event(const Ref<InputEvent>& event);
    using EventListener = std::function<void(const Ref<InputEvent>&)>;
    using ConnectionListener = std::function<void(int device, bool connected)>;
    int add_device_listener(EventListener on_event, ConnectionListener on_connection = {});
    void remove_device_listener(int id);

    // Not owned; null for none.
    void set_backend(InputBackend* backend);
    InputBackend* get_backend() const { return _backend; }

    // Everything released and forgotten, joypads gone and the mapping table back to nothing
    // (tests, and the start of a replay).
    void reset();

private:
    Input();

    enum SourceKind { SRC_KEY, SRC_MOUSE, SRC_JOY_BUTTON, SRC_JOY_AXIS, SRC_CODE };
    struct Source {
        SourceKind kind;
        int device;
        int64_t code;
        bool operator==(const Source&) const = default;
    };
    struct Hold {
        Source source;
        double strength;
        double raw;
        bool counts; // false once action_release let go of a held input
    };
    struct ActionState {
        bool pressed = false;
        double strength = 0;
        double raw = 0;
        uint64_t pressed_physics = 0, pressed_idle = 0;
        uint64_t released_physics = 0, released_idle = 0;
        std::vector<Hold> holds;
    };
    struct Vibration {
        double weak = 0, strong = 0, duration = 0;
        uint64_t start_usec = 0;
    };
    struct Listener {
        int id;
        EventListener on_event;
        ConnectionListener on_connection;
    };

    const ActionState* _state(const StringName& action) const;
    void _hold(const StringName& action, const Hold& hold);
    void _let_go(const StringName& action, const Source& source);
    void _recount(ActionState& s);
    void _update_state(const InputEvent& event);
    void _update_actions(const InputEvent& event);
    void _update_axis_actions(const InputEventJoypadMotion& event);
    void _on_joy_connection(int device, bool connected);
    bool _vibration_running(const Vibration& v) const;

    std::unordered_map<StringName, ActionState> _actions;
    mutable std::unordered_set<StringName> _noted_unknown;
    std::set<uint32_t> _keys, _physical_keys;
    int _mouse_mask = 0;
    Vector2 _mouse_position;
    MouseMode _mouse_mode = MouseMode::VISIBLE;
    bool _touch_from_mouse = false;
    std::map<int, Vector2> _touches;
    std::map<int, std::map<int, bool>> _joy_buttons;
    std::map<int, std::map<int, double>> _joy_axes;
    std::map<int, Vibration> _vibrations;
    std::unique_ptr<Joypads> _joypads;
    std::vector<Listener> _listeners;
    int _next_listener = 1;
    InputBackend* _backend = nullptr;
};

} // namespace eng
