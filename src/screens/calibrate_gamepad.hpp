#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Teaches the game a gamepad's layout: the player picks a device and presses its controls in
// the order the pad picture asks for them; the answers become a mapping line stored in the
// settings, which the joypad bindings apply from then on.
class CalibrateGamepad : public eng::Control {
    ENG_CLASS(CalibrateGamepad, eng::Control)
public:
    // The controls asked for, in order; the pad picture has one frame per phase.
    static constexpr int PHASE_COUNT = 20;
    static const char* const CALIBRATION_ORDER[PHASE_COUNT];

    int device_current = -1;
    std::string gamepad_guid;
    std::string gamepad_name;
    int current_phase = 0;
    // Button name -> the code recorded for it, in recording order.
    eng::Dictionary events_list;

    static void bind_members(eng::ClassBinder<CalibrateGamepad>& b);

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    bool is_calibrating() const { return _state == State::CALIBRATING; }
    bool is_ready_to_detect() const { return _ready_to_detect; }

    void fill_device_list();
    void select_entry(int index);
    void start_calibration();
    void next_phase();
    void cancel_calibration();
    void finish_calibration();
    void return_back();
    void reset_default();

    // The mapping line for what was recorded ("GUID,name,a:b0,platform:Linux,").
    std::string build_mapping_string() const;
    // A device name as a mapping line may hold it: commas and control characters become spaces.
    static std::string mapping_safe_name(const std::string& name);
    // The code a raw joypad event stands for ("b3", "a1", "h0.4"), "" for none; a button past the
    // device's real ones is a hat direction.
    static std::string code_for_event(const eng::InputEvent& event);

    void _on_OptionButton_item_selected(int64_t index) { select_entry(int(index)); }
    void _on_BtnStart_pressed() { start_calibration(); }
    void _on_BtnSkip_pressed() { next_phase(); }
    void _on_BtnCancel_pressed() { cancel_calibration(); }
    void _on_BtnReturn_pressed() { return_back(); }
    void _on_BtnResetDefault_pressed() { reset_default(); }
    void _on_Gamepad_gamepad_connection_changed(bool device_connected);

private:
    enum class State { CHOOSING, CALIBRATING };

    void _take_key(uint32_t key);
    bool _detect(const eng::InputEvent& event);
    void _show_choosing(bool choosing);
    void _show_phase();
    // Puts back the mapping the device had before calibrating: the stored line, else its own.
    void _restore_previous_mapping();
    static bool _first_run();

    State _state = State::CHOOSING;
    bool _ready_to_detect = false;
    std::vector<std::string> _codes_added;
};

} // namespace qv
