/*
 * Turns raw joypad state into the game's input actions. init_gamepad_conf filters the connected
 * devices, starts listening for plug events and rebuilds the joypad side of the input map from the
 * config. From then on _process copies the stick actions onto the d-pad ones, and _input hands
 * trigger movement to a coroutine that presses and releases the bound actions. The config is
 * looked up at each use and may be absent; most paths then do nothing, while the mapping falls
 * back to built-in codes for the sticks.
 */
#include "src/autoload/gamepad.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

// The first instance to be built keeps this place; a later one neither replaces it nor clears it
// when destroyed.
Gamepad* g_gamepad = nullptr;

void play_sound(eng::Node* from, const char* name) {
    if (!from->is_inside_tree()) return;
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

void show_notice(eng::Node* from, const std::string& text) {
    if (!from->is_inside_tree()) return;
    if (Notification* n = Notification::singleton()) n->show_notif(text, 2.0);
}

} // namespace

Gamepad::Gamepad() {
    set_name("Gamepad");
    if (!g_gamepad) g_gamepad = this;
}

Gamepad::~Gamepad() {
    if (g_gamepad == this) g_gamepad = nullptr;
}

void Gamepad::bind_members(eng::ClassBinder<Gamepad>& b) {
    b.property("connected_devices", &Gamepad::connected_devices);
    b.method("init_gamepad_conf", &Gamepad::init_gamepad_conf);
    b.method("is_controller_connected", &Gamepad::is_controller_connected);
    b.method("refresh_connected_devices", &Gamepad::refresh_connected_devices);
    b.method("refresh_mapping_controller", &Gamepad::refresh_mapping_controller);
    b.method("release_joystick_if_not_pressed", &Gamepad::release_joystick_if_not_pressed);
    b.method("start_vibration", &Gamepad::start_vibration, {eng::Value(0.0)});
    b.signal("gamepad_connection_changed", {"device_connected"});
}

Gamepad* Gamepad::singleton() { return g_gamepad; }

void Gamepad::_ready() { _start_msec = eng::OS::get().get_ticks_msec(); }

// The verdict goes in three steps: an exact match with a kept name wins, then an exact dropped
// name or a dropped word refuses, and whatever is left is accepted. An unknown pad therefore works
// without being listed.
bool Gamepad::is_device_name_allowed(const std::string& name) {
    static const char* const kept[] = {"XInput Gamepad",
                                       "Xbox Series Controller",
                                       "Xbox 360 Controller",
                                       "Xbox One Controller",
                                       "Sony DualSense",
                                       "PS5 Controller",
                                       "PS4 Controller",
                                       "Nacon Revolution Unlimited Pro Controller",
                                       "Switch",
                                       "Joy-Con (L)",
                                       "Joy-Con (R)"};
    static const char* const dropped[] = {"uinput-fpc",  "uinput-goodix", "uinput-synaptics",
                                          "uinput-elan", "uinput-vfs",    "uinput-atrus"};
    static const char* const dropped_words[] = {"keyboard", "mouse", "sensor", "device"};
    for (const char* k : kept)
        if (name == k) {
            eng::log_info(eng::cat("device detected (whitelist): ", name));
            return true;
        }
    // Only the word search ignores case: "USB Keyboard" becomes "usb keyboard" and is dropped for
    // containing "keyboard". The two name lists need the exact spelling.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool drop = std::any_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return name == d; }) ||
                std::any_of(std::begin(dropped_words), std::end(dropped_words),
                            [&](const char* w) { return lower.find(w) != std::string::npos; });
    eng::log_info(eng::cat(drop ? "device invalid, deleted: " : "device detected unknown: ", name));
    return !drop;
}

void Gamepad::refresh_connected_devices() {
    connected_devices = eng::Array();
    eng::Input& input = eng::Input::get();
    for (int device : input.get_connected_joypads())
        if (is_device_name_allowed(input.get_joy_name(device))) connected_devices.push_back(int64_t(device));
}

void Gamepad::init_gamepad_conf() {
    refresh_connected_devices();
    // Calling this again refreshes the devices and the mapping but must not connect a second time,
    // hence the flag.
    if (!_listening) {
        eng::Input::get().connect("joy_connection_changed", eng::callable_mp(this, &Gamepad::_on_joy_connection_changed));
        _listening = true;
    }
    // The devices have to be counted before this line, since the choice of button icons rests on
    // the fresh list.
    if (Config* config = Config::singleton())
        config->set_value("gameplay", "icons_buttons", is_controller_connected() ? "gamepad" : "keyboard");
    refresh_mapping_controller();
}

// Rebuilds the joypad events from the config and leaves the other events of each action in place.
// Old joypad events are erased before the new one is added, so repeated calls do not pile up
// bindings.
void Gamepad::refresh_mapping_controller() {
    eng::InputMap& map = eng::InputMap::get();
    Config* config = Config::singleton();
    // Without a config each read gives its fallback, so the stick actions still get an event from
    // "a0".
    auto read = [&](const char* section, const std::string& key, const char* fallback) {
        return config ? config->get_value(section, key, fallback).to_string() : std::string(fallback);
    };
    const std::vector<std::string> keys = config ? config->get_section_keys("gamepad") : std::vector<std::string>{};
    for (const std::string& k : keys) {
        eng::StringName action(k);
        if (!map.has_action(action)) continue;
        map.action_erase_joypad_events(action);
        if (eng::DialogueNode::is_dialogue_action(action)) continue;
        // A binding takes two lookups: the action names a button, and the button names a code. An
        // action set to "start" looks up "start" in the controller section, and a "b11" found
        // there makes the event. Remapping the hardware thus changes one controller entry and not
        // every action.
        const std::string code = read("controller", read("gamepad", k, "start"), "b11");
        if (eng::Ref<eng::InputEvent> e = joypad_event_for_code(code, 1.0); e.is_valid()) map.action_add_event(action, e);
    }
    for (const StickAction& s : stick_actions()) {
        eng::StringName action(s.action);
        if (!map.has_action(action)) continue;
        map.action_erase_joypad_events(action);
        const std::string code = read("controller", s.axis_name, "a0");
        // Both directions of a stick axis share one code, and the direction passed along tells
        // them apart.
        if (eng::Ref<eng::InputEvent> e = joypad_event_for_code(code, double(s.direction)); e.is_valid())
            map.action_add_event(action, e);
    }
    const std::string mapping = read("controller", "mapping_string", "");
    if (!mapping.empty()) {
        // The text before the first comma is the id of the mapping: "abc,Pad,a:b0" gives "abc".
        // The old mapping under that id is removed before the stored one is added.
        const std::string guid = mapping.substr(0, mapping.find(','));
        eng::Input::get().remove_joy_mapping(guid);
        if (eng::Input::get().add_joy_mapping(mapping, true) != eng::Error::OK)
            eng::log_error(eng::cat("Gamepad: the stored controller mapping was refused: ", mapping));
    }
}

eng::Task Gamepad::refresh_mapping_next_frame() {
    co_await eng::next_frame();
    refresh_mapping_controller();
}

void Gamepad::release_joystick_if_not_pressed() {
    eng::Input& input = eng::Input::get();
    // Ends a stick action that is still pressed though nobody is pushing the stick; one that is
    // physically held stays pressed.
    for (const char* a : {"ui_joy_up", "ui_joy_down", "ui_joy_left", "ui_joy_right"})
        if (!input.is_action_physically_pressed(a)) input.action_release(a);
}

void Gamepad::start_vibration(int device, double weak_magnitude, double strong_magnitude, double duration) {
    Config* config = Config::singleton();
    if (!config || !config->gamepad_vibration) return;
    const std::string os = eng::OS::get().get_name();
    // On a phone or tablet with a controller connected, the call goes on to the controller as it
    // does on other systems.
    if ((os == "Android" || os == "iOS") && !is_controller_connected()) {
        // No handset motor is reachable from this build; say what would have happened.
        eng::log_debug(eng::cat("Gamepad: handset vibration ", int64_t(duration * 1000), " ms"));
        return;
    }
    eng::Input::get().start_joy_vibration(device, weak_magnitude, strong_magnitude, duration);
}

void Gamepad::_process(double) {
    Config* config = Config::singleton();
    if (!config || !config->joystick_enabled) return;
    eng::Input& input = eng::Input::get();
    static const std::pair<const char*, const char*> mirror[] = {
        {"ui_joy_up", "ui_up"}, {"ui_joy_down", "ui_down"}, {"ui_joy_left", "ui_left"}, {"ui_joy_right", "ui_right"}};
    // Works on the edges only, so a held stick presses the d-pad action once. A d-pad action
    // pressed by other means is left alone while the stick does not change.
    for (const auto& [stick, pad] : mirror) {
        if (input.is_action_just_pressed(stick)) input.action_press(pad);
        else if (input.is_action_just_released(stick)) input.action_release(pad);
    }
}

void Gamepad::_input(const eng::Ref<eng::InputEvent>& event) {
    auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(event.get());
    // Sticks are left to the input map and _process; only the two trigger axes go further.
    if (!motion || (motion->get_axis() != eng::JOY_AXIS_TRIGGER_LEFT && motion->get_axis() != eng::JOY_AXIS_TRIGGER_RIGHT)) return;
    _on_trigger_moved(motion->get_axis(), motion->get_axis_value());
}

// Walks the bindings backwards, from the axis to the buttons that carry its code and on to the
// actions set to those buttons. The list is gathered before the first wait, so a config change in
// between does not disturb the loop.
eng::Task Gamepad::_on_trigger_moved(int64_t axis, double value) {
    Config* config = Config::singleton();
    if (!config) co_return;
    // Axis 6 gives "a6", the same form of code that refresh_mapping_controller reads from the
    // controller section.
    const std::string axis_code = eng::cat("a", axis);
    std::vector<std::string> actions;
    for (const std::string& button : config->get_section_keys("controller")) {
        if (config->get_value("controller", button, "").to_string() != axis_code) continue;
        for (const std::string& action : config->get_section_keys("gamepad"))
            if (config->get_value("gamepad", action, "").to_string() == button) actions.push_back(action);
    }
    eng::Input& input = eng::Input::get();
    for (const std::string& action : actions) {
        // Looked up anew for each action, since the loop waits a frame after every change and
        // another trigger event may have altered the set meanwhile. At 0.45 neither branch
        // applies: a held action stays held and a free one stays free.
        const bool held = _analog_action_pressed.count(action) > 0;
        if (value > TRIGGER_PRESS && !held) {
            input.action_press(action);
            _analog_action_pressed.insert(action);
        } else if (value <= TRIGGER_RELEASE && held) {
            input.action_release(action);
            _analog_action_pressed.erase(action);
        } else {
            continue;
        }
        // One action per frame: two actions on one trigger arrive as two presses in a row.
        co_await eng::next_frame();
    }
}

void Gamepad::_on_joy_connection_changed(int64_t device, bool connected) {
    // On unplugging, the verdict comes from connected_devices and not from the device name. That
    // is why the list may be refreshed only at the end: done earlier, the leaving device would
    // already be gone from it and its event would be ignored.
    eng::Input& input = eng::Input::get();
    // A device the filter drops (a fingerprint reader, a keyboard's media keys) changes nothing.
    const bool counted = connected ? is_device_name_allowed(input.get_joy_name(int(device)))
                                   : connected_devices.has(eng::Value(device));
    if (!counted) return;
    // Pads already plugged in at launch should raise no notice. With _ready at 1200 ms, an event
    // at 6199 ms is still quiet (4999), and one at 6200 ms is announced.
    const bool quiet_time = eng::OS::get().get_ticks_msec() - _start_msec < NOTICE_QUIET_MSEC;
    eng::Node* scene = is_inside_tree() ? get_tree()->get_current_scene() : nullptr;
    const bool on_splash = scene && std::string(scene->get_name()) == "SplashScreen";
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->on_console) return;
    if (Config* config = Config::singleton()) config->set_value("gameplay", "icons_buttons", connected ? "gamepad" : "keyboard");
    // Quiet time and the splash screen hold back only the notice and the sound; the icons, the
    // device list and the signal still follow the change.
    if (!quiet_time && !on_splash) {
        show_notice(this, eng::tr(connected ? "GAMEPAD_CONNECTED" : "GAMEPAD_DISCONNECTED"));
        play_sound(this, connected ? "ui_device_plug" : "ui_device_unplug");
    }
    // The list is renewed before the signal goes out, so a listener that asks
    // is_controller_connected gets the new answer.
    refresh_connected_devices();
    emit_signal("gamepad_connection_changed", connected);
}

ENG_REGISTER_CLASS(Gamepad);

} // namespace qv
