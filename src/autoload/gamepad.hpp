#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Joypads: which controllers count, the joypad side of the bindings, the stick mirrored onto
// the d-pad actions, analog triggers as buttons, rumble and plug notices.
class Gamepad : public eng::Node {
    ENG_CLASS(Gamepad, eng::Node)
public:
    // A trigger presses its actions above this and lets go at RELEASE or below, so one resting
    // near a single threshold never flickers.
    static constexpr double TRIGGER_PRESS = 0.5;
    static constexpr double TRIGGER_RELEASE = 0.4;
    static constexpr uint64_t NOTICE_QUIET_MSEC = 5000;

    eng::Array connected_devices;

    Gamepad();
    ~Gamepad() override;
    static void bind_members(eng::ClassBinder<Gamepad>& b);
    static Gamepad* singleton();

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // Whether a device of that name is a controller (also logs the verdict).
    static bool is_device_name_allowed(const std::string& name);

    void init_gamepad_conf();
    bool is_controller_connected() const { return !connected_devices.empty(); }
    void refresh_connected_devices();
    void refresh_mapping_controller();
    // After a change of joypad bindings: the action map sees it one frame later.
    eng::Task refresh_mapping_next_frame();
    void release_joystick_if_not_pressed();
    void start_vibration(int device, double weak_magnitude, double strong_magnitude, double duration = 0.0);
    bool is_trigger_holding(const std::string& action) const { return _analog_action_pressed.count(action) > 0; }

    void _on_joy_connection_changed(int64_t device, bool connected);

private:
    // Presses or releases the actions bound to a trigger, one per frame.
    eng::Task _on_trigger_moved(int64_t axis, double value);

    std::set<std::string> _analog_action_pressed;
    uint64_t _start_msec = 0;
    bool _listening = false;
};

} // namespace qv
