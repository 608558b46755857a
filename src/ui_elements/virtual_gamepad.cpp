/*
 * Drives the on-screen gamepad, both in play and, with edit_mode set, as the editor of its own
 * layout. _ready applies the stored opacity, size and positions, then either keeps the joystick
 * for play or wires the buttons for dragging. In play, holding B opens a menu of three equipment
 * sets: a second finger or the mouse picks one, and letting go of B applies it. The joystick turns
 * its position into the ui direction actions, and the whip commands light up according to the
 * blood in the game record. In the editor nothing is stored until save_layout.
 */
#include "src/ui_elements/virtual_gamepad.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/touch_screen_button.hpp"
#include "engine/ui/virtual_joystick.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

// Blood the whip spin needs before its button lights.
constexpr int64_t WHIP_SPIN_BLOOD = 20;
// Must stay below 1: the press handlers take any alpha under 1 as a locked command.
constexpr double COMMAND_DIM = 0.4;
// A dragged piece sits this far (times its size) up-left of the finger, so it stays in sight.
constexpr double DRAG_OFFSET = 15; // px
// Pairs the direction name the joystick reports with the input action it drives.
const char* const DIRECTION_ACTIONS[][2] = {{"left", "ui_left"}, {"right", "ui_right"}, {"up", "ui_up"}, {"down", "ui_down"}};
const char* const DIRECTION_BUTTONS[] = {"Left", "Right", "Up", "Down"};

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

// Accepts null and nodes that are not canvas items, and then does nothing, so callers pass lookups
// straight in.
void set_shown(eng::Node* node, bool shown) {
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(shown);
}

// With whole, modulate is changed and the children fade along; otherwise self_modulate, which
// leaves the children alone. Only alpha changes, the tint stays.
void set_alpha(eng::CanvasItem* item, double alpha, bool whole) {
    if (!item) return;
    eng::Color c = whole ? item->get_modulate() : item->get_self_modulate();
    c.a = alpha;
    if (whole) item->set_modulate(c);
    else item->set_self_modulate(c);
}

bool owns(GVar::EC_ABILITY ability) { return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(ability)); }

int64_t record_int(const char* key) {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data.get(key, 0).to_int() : 0;
}

} // namespace

// Each name is both the unique name of a node and its key in the touch_screen_btn settings, so
// renaming one loses its stored position.
const char* const VirtualGamepad::PIECES[10] = {"Start", "Select", "Dpad", "B", "A", "L", "X", "X2", "R", "C"};

// Handlers that are connected by name, such as _on_piece_drag, _on_hud_updated and
// refresh_commands, must be bound here. The controller handler is connected through callable_mp
// and needs no entry.
void VirtualGamepad::bind_members(eng::ClassBinder<VirtualGamepad>& b) {
    b.property("edit_mode", &VirtualGamepad::edit_mode);
    b.property("scene_path_on_close", &VirtualGamepad::scene_path_on_close);
    b.method("stop_joystick", &VirtualGamepad::stop_joystick);
    b.method("hide_on_touch", &VirtualGamepad::hide_on_touch);
    b.method("_on_B_pressed", &VirtualGamepad::_on_B_pressed);
    b.method("_on_B_released", &VirtualGamepad::_on_B_released);
    b.method("_on_X2_pressed", &VirtualGamepad::_on_X2_pressed);
    b.method("_on_C_pressed", &VirtualGamepad::_on_C_pressed);
    b.method("_on_Set_entered", &VirtualGamepad::_on_Set_entered);
    b.method("_on_Set_exited", &VirtualGamepad::_on_Set_exited);
    b.method("_on_BtnWhipSpin_pressed", &VirtualGamepad::_on_BtnWhipSpin_pressed);
    b.method("_on_BtnWhipCrush_pressed", &VirtualGamepad::_on_BtnWhipCrush_pressed);
    b.method("_on_BtnOpacityUp_pressed", &VirtualGamepad::_on_BtnOpacityUp_pressed);
    b.method("_on_BtnOpacityDown_pressed", &VirtualGamepad::_on_BtnOpacityDown_pressed);
    b.method("_on_BtnSizeUp_pressed", &VirtualGamepad::_on_BtnSizeUp_pressed);
    b.method("_on_BtnSizeDown_pressed", &VirtualGamepad::_on_BtnSizeDown_pressed);
    b.method("_on_BtnSave_pressed", &VirtualGamepad::_on_BtnSave_pressed);
    b.method("_on_BtnReset_pressed", &VirtualGamepad::_on_BtnReset_pressed);
    b.method("_on_BtnClose_pressed", &VirtualGamepad::_on_BtnClose_pressed);
    b.method("_on_VirtualJoystick_position_changed", &VirtualGamepad::_on_VirtualJoystick_position_changed);
    b.method("_on_VirtualJoystick_released", &VirtualGamepad::_on_VirtualJoystick_released);
    b.method("_on_TimerConnect_timeout", &VirtualGamepad::_on_TimerConnect_timeout);
    b.method("_on_visibility_changed", &VirtualGamepad::_on_visibility_changed);
    b.method("_on_hud_updated", &VirtualGamepad::_on_hud_updated);
    b.method("refresh_commands", &VirtualGamepad::refresh_commands);
    b.method("_on_piece_drag", &VirtualGamepad::_on_piece_drag);
}

eng::Node2D* VirtualGamepad::_piece(const std::string& name) const {
    return dynamic_cast<eng::Node2D*>(get_node_or_null(eng::cat("%", name)));
}

void VirtualGamepad::_ready() {
    // Everything optional starts hidden; the editor shows its own parts again further down.
    for (const char* hidden : {"%BtnClose", "%VBxOptions", "%BG", "%SetMenu", "%Commands"}) set_shown(get_node_or_null(hidden), false);
    if (!edit_mode) hide_on_touch();
    if (Gamepad* gamepad = Gamepad::singleton())
        gamepad->connect("gamepad_connection_changed", eng::callable_mp(this, &VirtualGamepad::_on_Gamepad_gamepad_connection_changed));

    // Stored values as they are (within the limits), so opening and saving never drifts.
    _apply_opacity(std::clamp(Config::read_checked("touch_screen_btn", "opacity", DEFAULT_OPACITY).to_real(), OPACITY_MIN, OPACITY_MAX));
    _apply_size(std::clamp(Config::read_checked("touch_screen_btn", "size", DEFAULT_SIZE).to_real(), PAD_SIZE_MIN, PAD_SIZE_MAX));
    // The default positions decide which pieces are restored, while save_layout goes through
    // PIECES. A new piece must be in both, or its place is stored without being read back, or the
    // reverse.
    for (const auto& [piece, offset] : Config::default_virtualpad_positions())
        _place(piece, Config::read_checked("touch_screen_btn", piece, offset).to_vector2());

    // In play the stick and the four direction buttons exclude each other. When the stick is not
    // wanted it is removed at once, so later lookups of %VirtualJoystick find nothing, and it is
    // freed afterwards.
    auto* joystick = get_node_as<eng::VirtualJoystick>("%VirtualJoystick");
    if (!edit_mode && Config::read_checked("touch_screen_btn", "joystick", true).to_bool()) {
        set_shown(joystick, true);
        for (const char* d : DIRECTION_BUTTONS) set_shown(get_node_or_null(eng::cat("%", d)), false);
    } else if (joystick) {
        joystick->get_parent()->remove_child(joystick);
        joystick->queue_free();
    }

    if (!edit_mode) return;
    for (const char* shown : {"%VBxOptions", "%BtnClose", "%BG"}) set_shown(get_node_or_null(shown), true);
    for (eng::Node* node : get_tree()->get_nodes_in_group("vpad_button")) {
        auto* button = dynamic_cast<eng::TouchScreenButton*>(node);
        // The group spans the whole tree, so buttons that belong to another pad are left out.
        if (!button || !is_a_parent_of(button)) continue;
        button->set_action("");
        // A direction button drags the whole d-pad.
        std::string piece = button->get_name();
        for (const char* d : DIRECTION_BUTTONS)
            if (piece == d) piece = "Dpad";
        // The piece and the pressed state are bound to the connection, so one handler serves both
        // signals of every button.
        button->connect("pressed", this, "_on_piece_drag", eng::Array{piece, true});
        button->connect("released", this, "_on_piece_drag", eng::Array{piece, false});
    }
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && vars->on_console) {
        hide();
        set_alpha(this, 0.0, true);
    }
}

void VirtualGamepad::hide_on_touch() {
    if (edit_mode) return;
    const bool in_use = Config::read_checked("touch_screen_btn", "visible", false).to_bool();
    const bool always = Config::read_checked("touch_screen_btn", "always_visible", false).to_bool();
    Gamepad* gamepad = Gamepad::singleton();
    const bool pad = gamepad && gamepad->is_controller_connected();
    // set_visible can raise the visibility signal, and _on_visibility_changed would then call back
    // in here; the flag stops that loop.
    _applying_visibility = true;
    // A connected controller hides the pad unless always_visible is set. With visible off it stays
    // hidden in either case.
    set_visible(in_use && !(pad && !always));
    _applying_visibility = false;
}

void VirtualGamepad::_on_visibility_changed() {
    // Whoever shows the pad, the settings have the last word.
    if (!_applying_visibility && is_visible()) hide_on_touch();
}

void VirtualGamepad::_on_Gamepad_gamepad_connection_changed(bool) { hide_on_touch(); }

void VirtualGamepad::stop_joystick() {
    // With the setting off, _ready has already removed the stick.
    if (!Config::read_checked("touch_screen_btn", "joystick", true).to_bool()) return;
    if (auto* joystick = get_node_as<eng::VirtualJoystick>("%VirtualJoystick")) joystick->stop();
}

// The position is relative to the parent, the same form that _place takes, so a saved layout can
// be put back unchanged. A missing piece gives (0, 0).
eng::Vector2 VirtualGamepad::get_piece_offset(const std::string& piece) const {
    eng::Node2D* node = _piece(piece);
    return node ? node->get_position() : eng::Vector2();
}

void VirtualGamepad::_place(const std::string& piece, eng::Vector2 offset) {
    if (eng::Node2D* node = _piece(piece)) node->set_position(offset);
}

// The one place opacity reaches the pieces: the d-pad as a whole, every other piece on its own
// (its children keep theirs).
void VirtualGamepad::_apply_opacity(double opacity) {
    _opacity = opacity;
    for (const char* piece : PIECES) set_alpha(_piece(piece), opacity, std::string(piece) == "Dpad");
}

void VirtualGamepad::_apply_size(double size) {
    // Kept for save_layout and change_size, and for the drag offset, which grows with the pieces.
    _size = size;
    for (const char* piece : PIECES)
        if (eng::Node2D* node = _piece(piece)) node->set_scale({size, size});
}

void VirtualGamepad::change_opacity(int steps) {
    // Rounding to tenths keeps repeated steps from gathering floating-point error: a sum of 0.64
    // becomes 6.4, then 6, then 0.6, and is clamped last. change_size works the same way.
    _apply_opacity(std::clamp(std::round((_opacity + STEP * steps) * 10) / 10, OPACITY_MIN, OPACITY_MAX));
}

void VirtualGamepad::change_size(int steps) {
    _apply_size(std::clamp(std::round((_size + STEP * steps) * 10) / 10, PAD_SIZE_MIN, PAD_SIZE_MAX));
}

void VirtualGamepad::save_layout() {
    play("ui_success");
    Config* config = Config::singleton();
    if (!config) return;
    config->set_value("touch_screen_btn", "opacity", _opacity);
    config->set_value("touch_screen_btn", "size", _size);
    // Read back from the nodes, so positions changed by dragging need no record of their own.
    for (const char* piece : PIECES) config->set_value("touch_screen_btn", piece, get_piece_offset(piece));
}

// Changes only the pad on screen; the stored layout stays as it was until save_layout.
void VirtualGamepad::reset_layout() {
    play("ui_accept");
    for (const auto& [piece, offset] : Config::default_virtualpad_positions()) _place(piece, offset);
    _apply_opacity(DEFAULT_OPACITY);
    _apply_size(DEFAULT_SIZE);
}

void VirtualGamepad::close_editor() {
    // Without a scene to return to, the editor stays open and makes no sound.
    if (scene_path_on_close.empty()) return;
    play("ui_cancel");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(scene_path_on_close);
}

// Only one piece is dragged at a time: _process moves the piece named here, and a later press
// replaces it.
void VirtualGamepad::_on_piece_drag(const std::string& piece, bool pressed) {
    _moving_item = pressed;
    _item_to_move = pressed ? piece : std::string();
}

void VirtualGamepad::_process(double) {
    if (!_moving_item) return;
    eng::Node2D* node = _piece(_item_to_move);
    if (!node) return;
    eng::Vector2 at = eng::Input::get().get_mouse_position();
    const auto& touches = eng::Input::get().get_touches();
    // Any touch takes precedence over the mouse position, and with several fingers the last entry
    // is followed.
    if (!touches.empty()) at = touches.rbegin()->second;
    // The d-pad is centred on the finger, the other pieces are shifted: at size 1 a finger at
    // (200, 100) puts B at (185, 85).
    if (_item_to_move != "Dpad") at -= eng::Vector2(DRAG_OFFSET * _size, DRAG_OFFSET * _size);
    node->set_global_position(at);
}

void VirtualGamepad::_input(const eng::Ref<eng::InputEvent>& event) {
    // Touches matter here only while B holds the set menu open.
    if (!_quickmenu_btn_pressed) return;
    auto* follower = dynamic_cast<eng::Node2D*>(get_node_or_null("%Area2DQuickMenuTouch"));
    if (auto* touch = dynamic_cast<const eng::InputEventScreenTouch*>(event.get())) {
        // B's own finger reaches here after B took it: the menu follows the next one.
        auto* b = dynamic_cast<eng::TouchScreenButton*>(get_node_or_null("%B"));
        const bool on_b = b && b->is_point_inside(touch->get_position());
        // -1 means no finger is followed yet. The first new press outside B is taken, and later
        // fingers do not replace it.
        if (touch->is_pressed() && _touch_index < 0 && !on_b) _touch_index = touch->get_index();
        if (touch->get_index() == _touch_index && follower) follower->set_global_position(touch->get_position());
    } else if (auto* drag = dynamic_cast<const eng::InputEventScreenDrag*>(event.get())) {
        // Drags of other fingers, B's own included, must not move the area that picks the set.
        if (drag->get_index() == _touch_index && follower) follower->set_global_position(drag->get_position());
    } else if (auto* motion = dynamic_cast<const eng::InputEventMouseMotion*>(event.get())) {
        _mouse_over_sets(motion->get_position());
    }
}

// The index is not checked, so it must be 0 to 2. The point is brought into the shape's own
// coordinates, so the test holds wherever the pad is placed and however it is scaled.
bool VirtualGamepad::_set_has_point(int set, eng::Vector2 view_point) const {
    static const char* const shapes[] = {"%SetA/CollisionShape2D", "%SetB/CollisionShape2D", "%SetC/CollisionShape2D"};
    auto* area = get_node_as<eng::CollisionShape2D>(shapes[set]);
    if (!area || area->is_disabled() || !area->get_shape()) return false;
    return eng::shape_has_point(*area->get_shape(), eng::canvas_item_screen_transform(area).affine_inverse().xform(view_point));
}

// The mouse picks a set by pointing at it, as the followed finger's area does by touching it.
void VirtualGamepad::_mouse_over_sets(eng::Vector2 view_point) {
    int under = -1;
    // Stops at the first hit, so where shapes overlap the lower set wins.
    for (int s = 0; s < 3 && under < 0; ++s)
        if (_set_has_point(s, view_point)) under = s;
    // Acts only on a change: moving from A to B leaves set 0 and enters set 1 once, however many
    // motion events arrive in between.
    if (under == _mouse_set) return;
    if (_mouse_set >= 0) _on_Set_exited(nullptr, _mouse_set);
    _mouse_set = under;
    if (under >= 0) _on_Set_entered(nullptr, under);
}

void VirtualGamepad::_on_B_pressed() {
    // The set menu exists only for a heroine who owns multiple equipment; otherwise
    // _quickmenu_btn_pressed stays false and the release does nothing.
    if (edit_mode || !owns(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT)) return;
    set_shown(get_node_or_null("%SetMenu"), true);
    _quickmenu_btn_pressed = true;
    _touch_index = -1;
    _mouse_set = -1;
    _mouse_over_sets(eng::Input::get().get_mouse_position()); // a menu opening under a still mouse
}

void VirtualGamepad::_on_B_released() {
    if (!_quickmenu_btn_pressed) return;
    _quickmenu_btn_pressed = false;
    set_shown(get_node_or_null("%SetMenu"), false);
    _touch_index = -1;
    _mouse_set = -1;
    // Sends the follower back to its resting place, so the next menu does not open with it over
    // the last choice.
    if (auto* follower = dynamic_cast<eng::Node2D*>(get_node_or_null("%Area2DQuickMenuTouch"))) follower->set_position({0, 0});
    // The choice is copied before the lights and the selection are cleared. -1 means B was let go
    // over no set, and the current set stays.
    const int set = _set_selected_to_change;
    for (int s = 0; s < 3; ++s) _set_light(s, false);
    _set_selected_to_change = -1;
    if (set < 0) return;
    play("ui_subweapon_switch");
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    // The record is written first, so the interface and the listeners of set_changed find the new
    // set in it.
    vars->game_data.set("player_current_set", int64_t(set));
    if (eng::Node* gi = vars->GameInterface.get()) {
        gi->call("update_set_info_quick");
        gi->call("update_sets_labels");
        gi->emit_signal("set_changed");
    }
}

void VirtualGamepad::_set_light(int set, bool on) {
    static const char* const lights[] = {"%SetA/LightSet", "%SetB/LightSet", "%SetC/LightSet"};
    if (set >= 0 && set < 3) set_shown(get_node_or_null(lights[set]), on);
}

// Serves both the follower's area and _mouse_over_sets, which has no node to pass; only the set
// index is used.
void VirtualGamepad::_on_Set_entered(eng::Node*, int64_t set) {
    if (set < 0 || set > 2) return;
    _set_light(int(set), true);
    _set_selected_to_change = int(set);
}

void VirtualGamepad::_on_Set_exited(eng::Node*, int64_t set) {
    if (set < 0 || set > 2) return;
    _set_light(int(set), false);
    // Entering B may be reported before leaving A. The selection is then already 1, and the late
    // exit of set 0 must not clear it.
    if (_set_selected_to_change == set) _set_selected_to_change = -1;
}

void VirtualGamepad::_on_X2_pressed() {
    if (edit_mode) return;
    // The player may be absent or lack the method, in which case the press does nothing.
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && vars->Player.get()) vars->Player.get()->call_if_exists("whip_attack", "atk-m");
}

void VirtualGamepad::_on_C_pressed() {
    auto* commands = get_node_as<eng::CanvasItem>("%Commands");
    if (commands) commands->set_visible(!commands->is_visible());
}

// Decides only whether the commands are shown; whether they can be used is kept in their alpha by
// _on_hud_updated.
void VirtualGamepad::refresh_commands() {
    set_shown(get_node_or_null("%BtnWhipSpin"), owns(GVar::EC_ABILITY::WHIP_SPIN));
    set_shown(get_node_or_null("%BtnWhipCrush"), owns(GVar::EC_ABILITY::WHIP_CRUSH));
}

void VirtualGamepad::_on_hud_updated() {
    const int64_t blood = record_int("player_bl_now");
    // 19 blood leaves the spin dimmed at 0.4, 20 lights it fully. The crush below needs the blood
    // at its maximum.
    set_alpha(get_node_as<eng::CanvasItem>("%BtnWhipSpin"), blood >= WHIP_SPIN_BLOOD ? 1.0 : COMMAND_DIM, true);
    set_alpha(get_node_as<eng::CanvasItem>("%BtnWhipCrush"), blood >= record_int("player_bl_max") ? 1.0 : COMMAND_DIM, true);
}

void VirtualGamepad::_on_BtnWhipSpin_pressed() {
    auto* button = get_node_as<eng::CanvasItem>("%BtnWhipSpin");
    VarsGlobal* vars = VarsGlobal::singleton();
    // The alpha last set by _on_hud_updated serves as the check of the blood cost, so a dimmed
    // button ignores the press.
    if (edit_mode || !button || button->get_modulate().a < 1.0 || !vars || !vars->Player.get()) return;
    vars->Player.get()->call_if_exists("execute_command", "whip_spin");
}

void VirtualGamepad::_on_BtnWhipCrush_pressed() {
    auto* button = get_node_as<eng::CanvasItem>("%BtnWhipCrush");
    VarsGlobal* vars = VarsGlobal::singleton();
    if (edit_mode || !button || button->get_modulate().a < 1.0 || !vars || !vars->Player.get()) return;
    vars->Player.get()->call_if_exists("execute_command", "whip_h");
}

void VirtualGamepad::_on_VirtualJoystick_position_changed(eng::Vector2 position) {
    auto* joystick = get_node_as<eng::VirtualJoystick>("%VirtualJoystick");
    if (!joystick) return;
    // All four directions are settled on each move: going from up-left to left keeps ui_left
    // pressed and releases ui_up.
    const eng::Array directions = joystick->get_directions(position);
    eng::Input& input = eng::Input::get();
    for (const auto& [direction, action] : DIRECTION_ACTIONS) {
        if (directions.has(eng::Value(direction))) input.action_press(action);
        else input.action_release(action);
    }
}

// No position change follows the release, so all four actions are let go here, or one would stay
// held.
void VirtualGamepad::_on_VirtualJoystick_released() {
    for (const auto& [direction, action] : DIRECTION_ACTIONS) eng::Input::get().action_release(action);
}

void VirtualGamepad::_on_TimerConnect_timeout() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* gi = vars ? vars->GameInterface.get() : nullptr;
    // Until the game interface exists nothing is connected, and a later timeout can try again.
    if (edit_mode || !gi) return;
    // The checks for an existing connection let this run repeatedly without the handlers being
    // called twice per signal.
    if (!gi->is_connected("hud_updated", this, "_on_hud_updated")) gi->connect("hud_updated", this, "_on_hud_updated");
    if (eng::Node* room = vars->GameScenario.get(); room && !room->is_connected("circuit_obtained", this, "refresh_commands"))
        room->connect("circuit_obtained", this, "refresh_commands");
    // Circuits obtained before the connection was made sent no signal here, so the commands are
    // brought up to date once by hand.
    refresh_commands();
}

ENG_REGISTER_SCRIPT(VirtualGamepad, "src/ui_elements/virtual_gamepad");

} // namespace qv
