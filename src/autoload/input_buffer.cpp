/*
 * Stamps each fresh press with the current time and answers later whether an action was pressed
 * within the last moments. _input files the stamp by kind of input, and is_action_press_buffered
 * goes through the events bound to the action and looks for a recent stamp among them. A hit is
 * consumed at once, so the same press cannot be answered twice. Both sides must build their keys
 * alike, or a press would be stored where no query finds it.
 */
#include "src/autoload/input_buffer.hpp"

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/platform/os.hpp"

namespace qv {

InputBuffer::InputBuffer() {
    set_name("InputBuffer");
    set_pause_mode(eng::PauseMode::PROCESS);
}

void InputBuffer::bind_members(eng::ClassBinder<InputBuffer>& b) {
    b.method("clear_timestamps", &InputBuffer::clear_timestamps);
    b.method("is_action_press_buffered", &InputBuffer::is_action_press_buffered);
}

void InputBuffer::_ready() { clear_timestamps(); }

// The held sides of the axes are kept on purpose of the edge test: a stick still pushed after
// clearing is no new press until it comes back below the threshold or changes sides.
void InputBuffer::clear_timestamps() {
    _keyboard.clear();
    _joypad.clear();
    _joypad_axis.clear();
    _touchpad.clear();
}

void InputBuffer::_input(const eng::Ref<eng::InputEvent>& event) {
    const uint64_t now = eng::OS::get().get_ticks_msec();
    const eng::InputEvent* e = event.get();
    if (auto* key = dynamic_cast<const eng::InputEventKey*>(e)) {
        // Echoes are skipped, or a key held down would renew its stamp and stay buffered for as
        // long as it is held.
        if (key->is_pressed() && !key->is_echo()) _keyboard[key->get_scancode()] = now;
    } else if (auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(e)) {
        if (button->is_pressed()) _joypad[button->get_button_index()] = now;
    } else if (auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(e)) {
        // A stick reports many times while held; only crossing the threshold is a press.
        const double v = motion->get_axis_value();
        const int side = v >= AXIS_PRESS ? 1 : v <= -AXIS_PRESS ? -1 : 0;
        // Kept per device, so one pad's resting stick does not reset the side held on another. A
        // new entry starts at 0, meaning neither side.
        int& held = _axis_side_held[{motion->get_device(), motion->get_axis()}];
        // Readings of 0.3, 0.6, 0.8 stamp once, at 0.6. Going straight from 0.8 to -0.7 stamps the
        // other side, and a return to 0.3 makes the next push count again.
        if (side != 0 && side != held) _joypad_axis[{motion->get_axis(), side}] = now;
        held = side;
    } else if (auto* mouse = dynamic_cast<const eng::InputEventMouseButton*>(e)) {
        // Mouse buttons share the joypad table under negative keys: mouse button 1 goes to -1 and
        // stays apart from joypad button 1.
        if (mouse->is_pressed()) _joypad[-int64_t(mouse->get_button_index())] = now;
    } else if (auto* action = dynamic_cast<const eng::InputEventAction*>(e)) {
        if (action->is_pressed() && !action->is_echo()) _touchpad[std::string(action->get_action())] = now;
    }
}

bool InputBuffer::is_action_press_buffered(const std::string& action) {
    const uint64_t now = eng::OS::get().get_ticks_msec();
    auto fresh_in = [&](const auto& table, const auto& key) {
        auto it = table.find(key);
        // A press stamped at 1000 ms still counts at 1150 and no longer at 1151.
        return it != table.end() && _fresh(it->second, now);
    };
    bool hit = false;
    for (const eng::Ref<eng::InputEvent>& ev : eng::InputMap::get().get_action_list(eng::StringName(action))) {
        const eng::InputEvent* e = ev.get();
        if (auto* key = dynamic_cast<const eng::InputEventKey*>(e)) hit = fresh_in(_keyboard, int64_t(key->get_scancode()));
        else if (auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(e))
            hit = fresh_in(_joypad, int64_t(button->get_button_index()));
        else if (auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(e))
            hit = fresh_in(_joypad_axis, AxisSide{motion->get_axis(), motion->get_axis_value() < 0 ? -1 : 1});
        else if (auto* mouse = dynamic_cast<const eng::InputEventMouseButton*>(e))
            hit = fresh_in(_joypad, -int64_t(mouse->get_button_index()));
        if (hit) break;
    }
    // Action events carry a name and no bound input, so they are looked up directly once the bound
    // events gave nothing.
    if (!hit) hit = fresh_in(_touchpad, action);
    if (hit) _consume(action);
    return hit;
}

// Erases the stamps of all inputs bound to the action, not only the one that hit. Pressing key and
// button together thus gives one answer. An input shared with a second action is used up for that
// action as well.
void InputBuffer::_consume(const std::string& action) {
    for (const eng::Ref<eng::InputEvent>& ev : eng::InputMap::get().get_action_list(eng::StringName(action))) {
        const eng::InputEvent* e = ev.get();
        if (auto* key = dynamic_cast<const eng::InputEventKey*>(e)) _keyboard.erase(key->get_scancode());
        else if (auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(e)) _joypad.erase(button->get_button_index());
        else if (auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(e))
            _joypad_axis.erase(AxisSide{motion->get_axis(), motion->get_axis_value() < 0 ? -1 : 1});
        else if (auto* mouse = dynamic_cast<const eng::InputEventMouseButton*>(e))
            _joypad.erase(-int64_t(mouse->get_button_index()));
    }
    _touchpad.erase(action);
}

ENG_REGISTER_CLASS(InputBuffer);

} // namespace qv
