#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"
#include "src/ui/virtual_gamepad_slot.hpp"

namespace eng {
class Node2D;
class VirtualJoystick;
} // namespace eng

namespace qv {

// The on-screen gamepad. In play mode it lives in the room's interface and drives the heroine;
// in edit mode it is a screen of its own where the player drags its pieces, changes their
// opacity and size, and saves or resets the layout.
class VirtualGamepad : public eng::Control, public VirtualGamepadSlot {
    ENG_CLASS(VirtualGamepad, eng::Control)
public:
    static constexpr double DEFAULT_OPACITY = 0.6;
    static constexpr double DEFAULT_SIZE = 1.3;
    static constexpr double OPACITY_MIN = 0.1, OPACITY_MAX = 1.0, PAD_SIZE_MIN = 1.0, PAD_SIZE_MAX = 2.0;
    static constexpr double STEP = 0.1;
    // The pieces, reached by unique name.
    static const char* const PIECES[10];

    bool edit_mode = true;
    std::string scene_path_on_close;

    static void bind_members(eng::ClassBinder<VirtualGamepad>& b);

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    void stop_joystick() override;
    void hide_on_touch();

    double get_opacity() const { return _opacity; }
    double get_size() const { return _size; }
    int get_set_selected() const { return _set_selected_to_change; }
    bool is_set_menu_open() const { return _quickmenu_btn_pressed; }
    // A piece's place in its half of the screen.
    eng::Vector2 get_piece_offset(const std::string& piece) const;

    void change_opacity(int steps);
    void change_size(int steps);
    void save_layout();
    void reset_layout();
    void close_editor();

    // The scene wires these.
    void _on_B_pressed();
    void _on_B_released();
    void _on_X2_pressed();
    void _on_C_pressed();
    void _on_Set_entered(eng::Node* area, int64_t set);
    void _on_Set_exited(eng::Node* area, int64_t set);
    void _on_BtnWhipSpin_pressed();
    void _on_BtnWhipCrush_pressed();
    void _on_BtnOpacityUp_pressed() { change_opacity(1); }
    void _on_BtnOpacityDown_pressed() { change_opacity(-1); }
    void _on_BtnSizeUp_pressed() { change_size(1); }
    void _on_BtnSizeDown_pressed() { change_size(-1); }
    void _on_BtnSave_pressed() { save_layout(); }
    void _on_BtnReset_pressed() { reset_layout(); }
    void _on_BtnClose_pressed() { close_editor(); }
    void _on_VirtualJoystick_position_changed(eng::Vector2 position);
    void _on_VirtualJoystick_released();
    void _on_TimerConnect_timeout();
    void _on_visibility_changed();
    void _on_Gamepad_gamepad_connection_changed(bool device_connected);
    void _on_hud_updated();
    void refresh_commands();
    void _on_piece_drag(const std::string& piece, bool pressed);

private:
    eng::Node2D* _piece(const std::string& name) const;
    void _apply_opacity(double opacity);
    void _apply_size(double size);
    void _place(const std::string& piece, eng::Vector2 offset);
    void _set_light(int set, bool on);
    bool _set_has_point(int set, eng::Vector2 view_point) const;
    void _mouse_over_sets(eng::Vector2 view_point);

    double _opacity = DEFAULT_OPACITY;
    double _size = DEFAULT_SIZE;
    bool _moving_item = false;
    std::string _item_to_move;
    bool _quickmenu_btn_pressed = false;
    int _touch_index = -1;
    int _set_selected_to_change = -1;
    int _mouse_set = -1; // the set under the mouse while the menu is open
    bool _applying_visibility = false;
};

} // namespace qv
