/*
 * Lets the player replace the key, mouse button or controller button of one action. A press on the
 * button starts listening; _input then narrows the events down to fresh presses and passes them to
 * _judge, which cancels, refuses or stores the binding through Config. _state decides whether
 * events are taken at all. Each round ends in _end_listening, which takes back what
 * _start_listening set up: timer, labels, icon, focus links and disabled state.
 */
#include "src/ui_elements/button_remap.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"

namespace qv {

namespace {

// Child nodes by name. Each lookup is tested, so a scene may leave some out, but without the
// auto-cancel timer a round has no time limit.
constexpr const char* ICON = "HelperIconBtn";
constexpr const char* PROMPT = "LblMsg";
constexpr const char* COUNTDOWN = "LblTimer";
constexpr const char* AUTO_CANCEL = "TimerAutoCancel";
constexpr const char* APPLIED_LOCK = "TimerAppliedRemap";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

// The modifiers held right now, as the bits a stored key carries.
uint32_t held_modifiers() {
    eng::Input& input = eng::Input::get();
    uint32_t mods = 0;
    if (input.is_key_pressed(eng::KEY_SHIFT)) mods |= eng::KEY_MASK_SHIFT;
    if (input.is_key_pressed(eng::KEY_ALT)) mods |= eng::KEY_MASK_ALT;
    if (input.is_key_pressed(eng::KEY_META)) mods |= eng::KEY_MASK_META;
    if (input.is_key_pressed(eng::KEY_CONTROL)) mods |= eng::KEY_MASK_CTRL;
    return mods;
}

} // namespace

void ButtonRemap::bind_members(eng::ClassBinder<ButtonRemap>& b) {
    b.property("type_input", &ButtonRemap::type_input);
    b.property("action_input", &ButtonRemap::action_input);
    b.method("refresh", &ButtonRemap::refresh);
    b.method("cancel", &ButtonRemap::cancel);
    b.method("is_listening", &ButtonRemap::is_listening);
    b.method("_on_pressed", &ButtonRemap::_on_pressed);
    b.method("_on_TimerAutoCancel_timeout", &ButtonRemap::_on_TimerAutoCancel_timeout);
    b.signal("remap_started");
    b.signal("remap_updated");
    b.signal("remap_canceled");
}

void ButtonRemap::_ready() {
    // Corrected first, because the icon below takes over type_input.
    if (type_input != "keyboard" && type_input != "gamepad") {
        eng::log_error(eng::cat(get_name(), ": type_input \"", type_input, "\" is neither keyboard nor gamepad; taking keyboard"));
        type_input = "keyboard";
    }
    // Only reported: the button carries on with the action as given.
    if (!is_rebindable_action(action_input))
        eng::log_error(eng::cat(get_name(), ": \"", action_input, "\" is no action players can rebind"));
    if (Config* config = Config::singleton())
        config->connect("value_changed", eng::callable_mp(this, &ButtonRemap::_on_Config_value_changed));
    connect("pressed", eng::callable_mp(this, &ButtonRemap::_on_pressed));
    if (auto* timer = get_node_as<eng::Timer>(AUTO_CANCEL))
        timer->connect("timeout", eng::callable_mp(this, &ButtonRemap::_on_TimerAutoCancel_timeout));
    if (auto* prompt = get_node_as<eng::CanvasItem>(PROMPT)) prompt->hide();
    if (auto* countdown = get_node_as<eng::CanvasItem>(COUNTDOWN)) countdown->hide();
    // Action and device must be in place before refresh, which makes the icon update itself.
    if (auto* icon = get_node_as<HelperIconBtn>(ICON)) {
        icon->action = action_input;
        icon->show_specific_icon = type_input;
    }
    refresh();
}

// Runs at the start and after every Config change, so the caption, prompt and icon follow bindings
// changed by other buttons as well.
void ButtonRemap::refresh() {
    set_text(action_caption(action_input));
    if (auto* prompt = get_node_as<eng::Label>(PROMPT)) prompt->set_text(is_gamepad() ? "PRESS_NEW_BTN" : "PRESS_NEW_KEY");
    if (auto* icon = get_node_as<HelperIconBtn>(ICON)) icon->update_icon();
}

void ButtonRemap::_on_Config_value_changed(const std::string&, const std::string&, const eng::Value&) { refresh(); }

void ButtonRemap::_process(double) {
    auto* countdown = get_node_as<eng::Label>(COUNTDOWN);
    auto* timer = get_node_as<eng::Timer>(AUTO_CANCEL);
    // The label is visible only during a round, so its visibility serves as the test for whether
    // there is time to show.
    if (!countdown || !timer || !countdown->is_visible()) return;
    // Rounds down and adds one: 4.2 s left reads 5 and 0.3 s reads 1, so the count does not reach
    // 0 while time remains.
    countdown->set_text(std::to_string(int64_t(std::floor(timer->get_time_left())) + 1));
}

void ButtonRemap::_on_pressed() {
    // The press that was just stored must not start another round.
    if (auto* lock = get_node_as<eng::Timer>(APPLIED_LOCK); lock && !lock->is_stopped()) return;
    if (_state == State::IDLE) _start_listening();
}

void ButtonRemap::_start_listening() {
    // Taken at the very start, since _judge accepts a modifier only if it was already down now.
    _held_modifiers = held_modifiers();
    // Axis reports are ignored between rounds, so an entry left from the last one could be out of
    // date and swallow the first push of that stick.
    _axes_past.clear();
    if (auto* countdown = get_node_as<eng::CanvasItem>(COUNTDOWN)) countdown->show();
    if (auto* timer = get_node_as<eng::Timer>(AUTO_CANCEL)) timer->start();
    // Fills in the countdown at once instead of a frame later. It needs the label shown and the
    // timer started, so it has to follow both.
    _process(0);
    play("ui_accept");
    emit_signal("remap_started");
    _state = State::LISTENING;
    // While disabled, the button cannot be pressed by the very key that is being bound.
    set_disabled(true);
    if (auto* prompt = get_node_as<eng::CanvasItem>(PROMPT)) prompt->show();
    if (auto* icon = get_node_as<eng::CanvasItem>(ICON)) icon->hide();
    _trap_focus(true);
}

// With every neighbour pointing at the button itself, arrow keys and Tab can be bound without
// moving the focus away. Empty paths clear these links again.
void ButtonRemap::_trap_focus(bool trapped) {
    const eng::NodePath target = trapped ? eng::NodePath(".") : eng::NodePath();
    for (eng::Control::Margin side : {MARGIN_LEFT, MARGIN_TOP, MARGIN_RIGHT, MARGIN_BOTTOM}) set_focus_neighbour(side, target);
    set_focus_next(target);
    set_focus_previous(target);
}

void ButtonRemap::_input(const eng::Ref<eng::InputEvent>& event) {
    if (_state != State::LISTENING || event.is_null()) return;
    // A stick or trigger reports all along its travel: only its crossing into a press counts.
    if (const auto* axis = dynamic_cast<const eng::InputEventJoypadMotion*>(event.get())) {
        const std::pair<int, int> id{axis->get_device(), axis->get_axis()};
        const bool past = axis->is_pressed();
        // Erasing tells whether the axis was already past its threshold, and inserting records it
        // anew. If 0.5 counts as pressed, the reports 0.2, 0.6, 0.9, 0.1, 0.7 let only 0.6 and 0.7
        // through. Device and axis together form the id, so two controllers do not mix.
        const bool was_past = _axes_past.erase(id) > 0;
        if (past) _axes_past.insert(id);
        if (!past || was_past) return;
    }
    // Drops releases and key repeats, so a key still held from starting the round does not bind
    // itself by repeating.
    if (!event->is_pressed() || event->is_echo()) return;
    // Touch and what on-screen buttons inject are no device a binding can name.
    if (dynamic_cast<const eng::InputEventScreenTouch*>(event.get()) || dynamic_cast<const eng::InputEventScreenDrag*>(event.get()) ||
        dynamic_cast<const eng::InputEventAction*>(event.get()))
        return;
    // This can emit signals, and a listener may take the button out of the tree, hence the test
    // before the tree is used.
    _judge(*event);
    // Whatever ended or refused the listening does nothing else on the screen.
    if (is_inside_tree()) get_tree()->set_input_as_handled();
}

// A wrong device or an unknown controller code is refused and listening goes on; a stored binding
// ends the round through _applied.
void ButtonRemap::_judge(const eng::InputEvent& event) {
    const auto* key = dynamic_cast<const eng::InputEventKey*>(&event);
    // Escape always cancels, so it can never be bound here.
    if (key && key->get_scancode() == eng::KEY_ESCAPE) {
        cancel();
        return;
    }
    const auto* mouse = dynamic_cast<const eng::InputEventMouseButton*>(&event);
    const auto* pad_button = dynamic_cast<const eng::InputEventJoypadButton*>(&event);
    const auto* pad_axis = dynamic_cast<const eng::InputEventJoypadMotion*>(&event);
    if (is_gamepad()) {
        if (!pad_button && !pad_axis) return _refuse();
        // The code is a letter and an index, as in the controller settings: button 3 gives "b3",
        // axis 5 gives "a5".
        const std::string code =
            pad_button ? eng::cat("b", pad_button->get_button_index()) : eng::cat("a", pad_axis->get_axis());
        if (!_apply_gamepad(code)) return _refuse();
        _applied();
        return;
    }
    // If Ctrl was held before the round and still is, pressing K stores Ctrl+K; if Ctrl goes down
    // during the round, Ctrl itself becomes the key. Mouse buttons are stored as negative numbers,
    // button 1 as -1, which keeps them apart from scancodes.
    if (!key && !mouse) return _refuse();
    // The first key ends listening, so a modifier counts only when it was down before.
    const int64_t code = key ? int64_t(key->get_scancode() | (key->get_modifiers() & _held_modifiers))
                             : -int64_t(mouse->get_button_index());
    // Ends the round instead of refusing, because the failure lies with the action and another key
    // would meet it too.
    if (!_apply_keyboard(code)) {
        _end_listening(true, "ui_incorrect");
        return;
    }
    _applied();
}

// Stores a name, not the code: the code is looked up among the controller settings, and the
// matching entry's name is saved for the action. Returns false when no usable entry has the code,
// which the caller treats as a refusal.
bool ButtonRemap::_apply_gamepad(const std::string& code) {
    Config* config = Config::singleton();
    if (!config) return false;
    // The first controller button with that code, in the order the settings keep them; the
    // stick axes feed the stick actions and are nobody's binding.
    for (const std::string& name : config->get_section_keys("controller")) {
        if (!is_controller_button(name) || is_stick_axis(name)) continue;
        if (config->get_value("controller", name, "b0").to_string() != code) continue;
        eng::InputMap& map = eng::InputMap::get();
        // The old joypad events go at once; the new mapping is requested from Gamepad after the
        // setting is written.
        if (map.has_action(action_input)) map.action_erase_joypad_events(action_input);
        config->set_value("gamepad", action_input, name);
        if (Gamepad* gamepad = Gamepad::singleton()) gamepad->refresh_mapping_next_frame();
        return true;
    }
    return false;
}

bool ButtonRemap::_apply_keyboard(int64_t code) {
    eng::InputMap& map = eng::InputMap::get();
    const eng::StringName action(action_input);
    // Tested before anything is written, so a failed attempt leaves the settings as they were.
    if (!map.has_action(action) || map.action_get_first_key_or_mouse_event(action).is_null()) {
        eng::log_debug(eng::cat(get_name(), ": ", action_input, " has no key or mouse button to replace"));
        return false;
    }
    // Config puts the code in place of the action's first key or mouse button, as at start-up.
    if (Config* config = Config::singleton()) config->set_value("keyboard", action_input, code);
    return true;
}

// The lock has to start before _end_listening enables the button again; otherwise the press just
// bound could open a new round through _on_pressed.
void ButtonRemap::_applied() {
    if (auto* timer = get_node_as<eng::Timer>(AUTO_CANCEL)) timer->stop();
    if (auto* lock = get_node_as<eng::Timer>(APPLIED_LOCK)) lock->start();
    play("ui_success");
    emit_signal("remap_updated");
    _end_listening(false);
}

// Leaves state and countdown alone, so the player can try another input in the time that remains.
void ButtonRemap::_refuse() {
    play("ui_incorrect");
    if (Notification* notif = Notification::singleton()) notif->show_notif(eng::tr("INPUT_DEVICE_INCORRECT"));
}

void ButtonRemap::cancel() { _end_listening(true); }

// Does nothing outside a round, so cancel may be called at any time. The state changes before
// remap_canceled goes out, so a listener that calls cancel again does not set off a second signal.
void ButtonRemap::_end_listening(bool cancelled, const char* sound) {
    if (_state != State::LISTENING) return;
    _state = State::IDLE;
    if (auto* timer = get_node_as<eng::Timer>(AUTO_CANCEL)) timer->stop();
    if (cancelled) {
        play(sound);
        emit_signal("remap_canceled");
    }
    if (auto* prompt = get_node_as<eng::CanvasItem>(PROMPT)) prompt->hide();
    if (auto* countdown = get_node_as<eng::CanvasItem>(COUNTDOWN)) countdown->hide();
    if (auto* icon = get_node_as<eng::CanvasItem>(ICON)) icon->show();
    _trap_focus(false);
    set_disabled(false);
}

ENG_REGISTER_SCRIPT(ButtonRemap, "src/ui_elements/button_remap");

} // namespace qv
