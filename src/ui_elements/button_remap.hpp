#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/core/value.hpp"
#include "engine/ui/button.hpp"

namespace qv {

// Rebinds one action for one device: pressed, it listens for the next input of that device
// (keys and mouse buttons, or pad buttons and axes) and stores it in the settings. The focus
// stays on it while it listens. Signals: remap_started, remap_updated (a binding was stored),
// remap_canceled.
class ButtonRemap : public eng::Button {
    ENG_CLASS(ButtonRemap, eng::Button)
public:
    std::string type_input = "keyboard"; // "keyboard" or "gamepad"
    std::string action_input = "ui_start";

    static void bind_members(eng::ClassBinder<ButtonRemap>& b);

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    bool is_listening() const { return _state == State::LISTENING; }
    bool is_gamepad() const { return type_input == "gamepad"; }
    // Caption, prompt and prompt icon as the settings stand now.
    void refresh();
    void cancel();

    void _on_pressed();
    void _on_TimerAutoCancel_timeout() { cancel(); }
    void _on_Config_value_changed(const std::string& section, const std::string& key, const eng::Value& value);

private:
    enum class State { IDLE, LISTENING };

    void _start_listening();
    void _judge(const eng::InputEvent& event);
    // False when the control belongs to no controller button an action can take.
    bool _apply_gamepad(const std::string& code);
    // False when the action has no key or mouse button to replace.
    bool _apply_keyboard(int64_t code);
    void _applied();
    void _end_listening(bool cancelled, const char* sound = "ui_cancel");
    void _refuse();
    void _trap_focus(bool trapped);

    State _state = State::IDLE;
    uint32_t _held_modifiers = 0; // the modifiers held when listening began
    std::set<std::pair<int, int>> _axes_past; // (device, axis) past a press since listening began
};

} // namespace qv
