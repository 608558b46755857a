/*
 * Turns a held joypad button into repeated direction actions. `_input` starts a delay on a press,
 * `_wait_for_hold` stores the direction in `_held` once that delay has run out, and `_process`
 * injects the action at intervals while `_held` is set. A release clears `_held`. The node needs
 * the timers TimerCoolDown and TimerCoolDownAction.
 */
#include "src/ui_elements/gamepad_dpad_echo.hpp"

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

namespace {

const char* const DIRECTIONS[] = {"ui_left", "ui_right", "ui_up", "ui_down"};

} // namespace

void GamepadDpadEcho::bind_members(eng::ClassBinder<GamepadDpadEcho>& b) { b.property("active", &GamepadDpadEcho::active); }

void GamepadDpadEcho::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!active) return;
    // Injected events are action events, not joypad button events, so they cannot start a new
    // delay here.
    auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(event.get());
    if (!button) return;
    if (button->is_pressed()) {
        _wait_for_hold(event);
        return;
    }
    ++_press_serial;
    if (auto* delay = get_node_as<eng::Timer>("TimerCoolDown")) delay->stop();
    // Ends the injected presses with a matching release, and must run before `_held` is cleared,
    // since that names the action.
    if (!_held.empty()) _inject(_held, false);
    _held.clear();
}

eng::Task GamepadDpadEcho::_wait_for_hold(eng::Ref<eng::InputEvent> press) {
    auto* delay = get_node_as<eng::Timer>("TimerCoolDown");
    if (!delay) co_return;
    const int serial = ++_press_serial;
    delay->start(FIRST_DELAY);
    co_await eng::wait_signal(delay, "timeout");
    // A press at 0 s has serial 1 and another at 0.2 s serial 2: when the first call wakes it
    // finds 2 and stops, leaving `_held` to the newer one.
    if (serial != _press_serial || !active) co_return;
    for (const char* direction : DIRECTIONS)
        if (eng::InputMap::get().has_action(direction) && press->is_action(direction)) {
            _held = direction;
            break;
        }
}

void GamepadDpadEcho::_process(double) {
    if (!active || _held.empty()) return;
    auto* repeat = get_node_as<eng::Timer>("TimerCoolDownAction");
    if (!repeat || !repeat->is_stopped()) return;
    repeat->start(REPEAT_TIME);
    if (eng::Input::get().is_action_pressed(_held)) _inject(_held, true);
}

void GamepadDpadEcho::_inject(const std::string& action, bool pressed) {
    eng::Ref<eng::InputEventAction> event = eng::InputEventAction::make(action, pressed);
    eng::Input::get().parse_input_event(event);
}

ENG_REGISTER_SCRIPT(GamepadDpadEcho, "src/ui_elements/gamepad_dpad_echo");

} // namespace qv
