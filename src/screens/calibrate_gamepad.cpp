/*
 * Calibrates a gamepad in two states: choosing a device, then recording raw joypad codes for the
 * controls in CALIBRATION_ORDER. _input passes keys to _take_key and, while calibrating, events to
 * _detect, which records a code and moves on through next_phase until finish_calibration stores
 * the mapping line. start_calibration takes the device's mapping away so that raw numbers arrive,
 * so each way out must give it one again: a new line from what was recorded, or the old one
 * through _restore_previous_mapping.
 */
#include "src/screens/calibrate_gamepad.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/joypad.hpp"
#include "engine/input/keys.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/option_button.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

namespace {

// A stick or trigger counts only when pushed this far, so a resting stick's drift never does.
constexpr double AXIS_THRESHOLD = 0.9;
// The list's first entry, which stands for no device.
constexpr int NO_DEVICE_ENTRY = -2;
// The handheld's own controls take one entry besides the first.
constexpr int HANDHELD_ONLY_ENTRIES = 3;
constexpr double NOTICE_TIME = 2.0; // s

constexpr const char* TITLE_SCREEN = "src/screens/title_screen";
constexpr const char* OPTIONS_SCREEN = "src/screens/options";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void notify(const char* key) {
    if (Notification* n = Notification::singleton()) n->show_notif(eng::tr(key), NOTICE_TIME);
}

void store(const char* section, const char* key, const eng::Value& value) {
    if (Config* config = Config::singleton()) config->set_value(section, key, value);
}

std::string stored_mapping() { return Config::read_checked("controller", "mapping_string", "").to_string(); }

bool on_handheld() {
    eng::StoreServices& store = eng::store_services();
    return store.is_running() && store.is_on_handheld();
}

void set_shown(eng::Node* node, bool shown) {
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(shown);
}

} // namespace

// The index is both the phase and the frame of %Btn, and the text is both the key in events_list
// and the field name in the mapping line: phase 4 shows frame 4 and keeps its answer under "a".
// Moving an entry needs the picture's frames moved with it, and a list shorter than PHASE_COUNT
// would end in null pointers.
const char* const CalibrateGamepad::CALIBRATION_ORDER[PHASE_COUNT] = {
    "dpup",          "dpright",      "dpdown",       "dpleft", "a",    "b",         "x",     "y",     "start",  "back",
    "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger", "leftx", "lefty", "leftstick", "rightx", "righty",
    "rightstick"};

void CalibrateGamepad::bind_members(eng::ClassBinder<CalibrateGamepad>& b) {
    b.property("device_current", &CalibrateGamepad::device_current);
    b.property("current_phase", &CalibrateGamepad::current_phase);
    b.method("_on_OptionButton_item_selected", &CalibrateGamepad::_on_OptionButton_item_selected);
    b.method("_on_BtnStart_pressed", &CalibrateGamepad::_on_BtnStart_pressed);
    b.method("_on_BtnSkip_pressed", &CalibrateGamepad::_on_BtnSkip_pressed);
    b.method("_on_BtnCancel_pressed", &CalibrateGamepad::_on_BtnCancel_pressed);
    b.method("_on_BtnReturn_pressed", &CalibrateGamepad::_on_BtnReturn_pressed);
    b.method("_on_BtnResetDefault_pressed", &CalibrateGamepad::_on_BtnResetDefault_pressed);
}

// Without the mobile feature the button texts name the keys that _take_key acts on, so changing a
// key there means changing its text here.
void CalibrateGamepad::_ready() {
    const bool mobile = Features::check("mobile");
    set_shown(get_node_or_null("%LabelToReturn"), !mobile);
    set_shown(get_node_or_null("%BtnReturn"), mobile);
    if (!mobile) {
        if (auto* start = get_node_as<eng::Button>("%BtnStart")) start->set_text(eng::tr("PRESSENTERTOSTART"));
        if (auto* cancel = get_node_as<eng::Button>("%BtnCancel")) cancel->set_text(eng::tr("ACTION_UI_CANCEL") + " [Tab]");
        if (auto* skip = get_node_as<eng::Button>("%BtnSkip")) skip->set_text(eng::tr("SKIP") + " [Enter]");
    }
    for (const char* hidden : {"%HBxInRemap", "%GamepadCtrl", "%LblMsgRestart"}) set_shown(get_node_or_null(hidden), false);
    const bool deck = on_handheld();
    set_shown(get_node_or_null("%HBxSteamDeckHelper"), deck);
    set_shown(get_node_or_null("%HbxHelperSteamdeckChangeDevice"), deck);
    if (Gamepad* gamepad = Gamepad::singleton())
        gamepad->connect("gamepad_connection_changed", eng::callable_mp(this, &CalibrateGamepad::_on_Gamepad_gamepad_connection_changed));
    fill_device_list();
}

// Rebuilds the list and picks the first connected device. device_current is reset and the start
// button disabled before anything else, so a missing list or no devices leaves a state in which
// calibration cannot begin.
void CalibrateGamepad::fill_device_list() {
    device_current = -1;
    auto* list = get_node_as<eng::OptionButton>("%OptionButton");
    if (auto* start = get_node_as<eng::Button>("%BtnStart")) start->set_disabled(true);
    if (!list) return;
    list->clear();
    list->add_item("SELECTADEVICE", NO_DEVICE_ENTRY);
    eng::Input& input = eng::Input::get();
    if (Gamepad* gamepad = Gamepad::singleton())
        for (const eng::Value& d : gamepad->connected_devices) {
            const int device = int(d.to_int());
            // The entry's id is the device number, which is how select_entry gets back to the
            // device: pads 0 and 3 take entries 1 and 2 with ids 0 and 3.
            list->add_item(input.get_joy_name(device), device);
        }
    if (list->get_item_count() > 1) {
        list->select(1);
        select_entry(1);
    } else {
        list->select(0);
    }
}

void CalibrateGamepad::select_entry(int index) {
    auto* list = get_node_as<eng::OptionButton>("%OptionButton");
    if (!list || index < 0 || index >= list->get_item_count()) return;
    device_current = list->get_item_id(index);
    if (auto* start = get_node_as<eng::Button>("%BtnStart")) start->set_disabled(device_current < 0);
}

// A joypad event that _detect turns down goes on but matches neither the key nor the mouse branch,
// so it does nothing more. Echoes are dropped so that a held Enter cannot run through several
// phases.
void CalibrateGamepad::_input(const eng::Ref<eng::InputEvent>& event) {
    if (_state == State::CALIBRATING && _detect(*event)) return;
    if (!event->is_pressed() || event->is_echo()) return;
    if (auto* key = dynamic_cast<const eng::InputEventKey*>(event.get())) {
        const uint32_t code = key->get_physical_scancode() != eng::KEY_NONE ? key->get_physical_scancode() : key->get_scancode();
        _take_key(code);
        return;
    }
    auto* mouse = dynamic_cast<const eng::InputEventMouseButton*>(event.get());
    if (!mouse || mouse->get_button_index() != eng::MOUSE_BUTTON_RIGHT || _state != State::CHOOSING) return;
    auto* list = get_node_as<eng::OptionButton>("%OptionButton");
    if (!list || list->get_item_count() == 0) return;
    const int next = (list->get_selected() + 1) % list->get_item_count();
    list->select(next);
    play("ui_changed_value");
    select_entry(next);
    get_tree()->set_input_as_handled();
}

void CalibrateGamepad::_take_key(uint32_t key) {
    const bool enter = key == eng::KEY_ENTER || key == eng::KEY_KP_ENTER;
    if (_state == State::CHOOSING) {
        if (key == eng::KEY_ESCAPE) {
            return_back();
        } else if (enter) {
            auto* start = get_node_as<eng::Button>("%BtnStart");
            if (start && !start->is_disabled()) start_calibration();
            else play("ui_incorrect");
        } else {
            return;
        }
    } else {
        if (enter) next_phase();
        else if (key == eng::KEY_TAB) cancel_calibration();
        else return;
    }
    // The key that did this must not also press the focused button.
    if (is_inside_tree()) get_tree()->set_input_as_handled();
}

// Hat directions are numbered after the real buttons, four to a hat, and the code needs a hat
// number and a direction bit. With 11 buttons and one hat, index 13 gives hat 0 and direction 2,
// written h0.4, while index 10 stays b10. An axis yields its number alone, so both directions of a
// stick give the same code.
std::string CalibrateGamepad::code_for_event(const eng::InputEvent& event) {
    if (auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(&event)) {
        const int index = button->get_button_index();
        const eng::JoyDeviceInfo* info = eng::Input::get().joypads().get_info(button->get_device());
        if (info && index >= info->buttons && index < info->buttons + 4 * info->hats) {
            const int hat = (index - info->buttons) / 4;
            const int direction = (index - info->buttons) % 4;
            return eng::cat("h", hat, ".", 1 << direction);
        }
        return eng::cat("b", index);
    }
    if (auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(&event)) return eng::cat("a", motion->get_axis());
    return "";
}

// Returns true when the event was used up, which includes a refused duplicate. The cooldown is
// tested last and started only after every other test has passed, so small movements, releases and
// other devices do not start it.
bool CalibrateGamepad::_detect(const eng::InputEvent& event) {
    auto* button = dynamic_cast<const eng::InputEventJoypadButton*>(&event);
    auto* motion = dynamic_cast<const eng::InputEventJoypadMotion*>(&event);
    if (!button && !motion) return false;
    if (motion && std::abs(motion->get_axis_value()) <= AXIS_THRESHOLD) return false;
    if (button && !button->is_pressed()) return false;
    if (event.get_device() != device_current || !_ready_to_detect) return false;
    auto* cooldown = get_node_as<eng::Timer>("%TimerCooldown");
    if (cooldown && !cooldown->is_stopped()) return false;
    // A stick pushed to its end can send many motion events. The pause keeps the next ones from
    // counting as answers to the following phase, where they would be refused as duplicates.
    if (cooldown) cooldown->start();
    get_tree()->set_input_as_handled();

    const std::string code = code_for_event(event);
    // A code may answer only one phase. If leftx was recorded as a0, moving that axis again during
    // lefty gives a0 once more, and the phase stays where it is.
    if (std::find(_codes_added.begin(), _codes_added.end(), code) != _codes_added.end()) {
        play("ui_incorrect");
        notify("THEBUTTONALREADYADDED");
        return true;
    }
    _codes_added.push_back(code);
    const std::string name = CALIBRATION_ORDER[current_phase];
    events_list.set(name, code);
    next_phase();
    return true;
}

// On the handheld the prompt and its own controls make two entries, so a list of fewer than three
// has no external pad to calibrate.
void CalibrateGamepad::start_calibration() {
    auto* list = get_node_as<eng::OptionButton>("%OptionButton");
    if (on_handheld() && (!list || list->get_item_count() < HANDHELD_ONLY_ENTRIES)) {
        play("ui_incorrect");
        notify("NOEXTERNALCONTROLLERS");
        return;
    }
    if (device_current < 0) return;
    eng::Input& input = eng::Input::get();
    gamepad_guid = input.get_joy_guid(device_current);
    gamepad_name = input.get_joy_name(device_current);
    // Raw numbers from here on: what the player presses is what the device really reports.
    input.remove_joy_mapping(gamepad_guid);
    // Answers left by an earlier run go first; otherwise their codes would be refused as
    // duplicates.
    _codes_added.clear();
    events_list = eng::Dictionary();
    current_phase = 0;
    _state = State::CALIBRATING;
    _show_choosing(false);
    play("ui_accept");
    _ready_to_detect = true;
    _show_phase();
}

// Serves both an answer and a skip. A skip adds nothing to events_list, so the mapping line leaves
// that control out. From phase 19, the last, the count goes to 20 and the calibration finishes.
void CalibrateGamepad::next_phase() {
    if (_state != State::CALIBRATING) return;
    play("ui_btn_calibrate_pressed");
    ++current_phase;
    if (current_phase >= PHASE_COUNT) {
        finish_calibration();
        return;
    }
    _show_phase();
}

void CalibrateGamepad::_show_phase() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("%AnimationPlayer"); anim && anim->has_animation("tin")) {
        anim->stop(true);
        anim->play("tin");
    }
    if (auto* btn = get_node_as<eng::Sprite>("%Btn")) btn->set_frame(std::clamp(current_phase, 0, PHASE_COUNT - 1));
}

void CalibrateGamepad::_show_choosing(bool choosing) {
    set_shown(get_node_or_null("%OptionButton"), choosing);
    set_shown(get_node_or_null("%VBoxContainer"), choosing);
    set_shown(get_node_or_null("%BtnStart"), choosing);
    // The tester shows what the last calibration made of the pad.
    set_shown(get_node_or_null("%GamepadInput"), choosing);
    set_shown(get_node_or_null("%HBxInRemap"), !choosing);
    set_shown(get_node_or_null("%GamepadCtrl"), !choosing);
    if (choosing) {
        if (auto* start = get_node_as<eng::Button>("%BtnStart")) start->grab_focus();
    } else if (auto* skip = get_node_as<eng::Button>("%BtnSkip")) {
        skip->grab_focus();
    }
}

// Writes nothing to the settings; the recorded answers stay in events_list until the next start
// clears them. The device still needs its mapping back, because start_calibration removed it.
void CalibrateGamepad::cancel_calibration() {
    if (_state != State::CALIBRATING) return;
    _state = State::CHOOSING;
    _ready_to_detect = false;
    _show_choosing(true);
    play("ui_cancel");
    current_phase = 0;
    _restore_previous_mapping();
}

// The device's own mapping goes back first, and the stored line is laid over it only if it was
// made for this device. Without a GUID no calibration has begun, so there is nothing to restore.
void CalibrateGamepad::_restore_previous_mapping() {
    if (gamepad_guid.empty()) return;
    eng::Input& input = eng::Input::get();
    input.restore_joy_mapping(gamepad_guid);
    // A stored line for this device goes back over its own one.
    const std::string line = stored_mapping();
    std::string stored_guid, guid;
    // The text before the first comma is the line's GUID. Both GUIDs are normalized so that a
    // difference in notation alone does not make one device look like two.
    if (!line.empty() && eng::normalize_joy_guid(line.substr(0, line.find(',')), stored_guid) &&
        eng::normalize_joy_guid(gamepad_guid, guid) && stored_guid == guid && input.add_joy_mapping(line, true) != eng::Error::OK)
        eng::log_error(eng::cat("CalibrateGamepad: the stored controller mapping was refused: ", line));
    set_shown(get_node_or_null("%LblMsgRestart"), true);
}

// A comma would end the name field early and shift the fields after it. Bytes are replaced one for
// one, so Pad,Pro becomes Pad Pro. The cast matters where char is signed: bytes of non-ASCII
// letters would be negative there and pass as below 0x20.
std::string CalibrateGamepad::mapping_safe_name(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == ',' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7f) c = ' ';
    return out;
}

// Walks CALIBRATION_ORDER rather than the dictionary, so skipped controls are simply left out.
// GUID G, name Pad, a as b0 and leftx as a0 give G,Pad,a:b0,leftx:a0, followed by the platform
// field.
std::string CalibrateGamepad::build_mapping_string() const {
    std::string line = eng::cat(gamepad_guid, ",", mapping_safe_name(gamepad_name), ",");
    for (const char* name : CALIBRATION_ORDER)
        if (events_list.has(name)) line += eng::cat(name, ":", events_list.get(name).to_string(), ",");
    return line + eng::cat("platform:", eng::joy_mapping_platform(), ",");
}

bool CalibrateGamepad::_first_run() { return !Config::read_checked("misc", "controller_mapped_first_time", false).to_bool(); }

// next_phase calls this with current_phase one past the table, so it is set back to 0 here. If
// every control was skipped, a line stored earlier stays in the settings.
void CalibrateGamepad::finish_calibration() {
    _ready_to_detect = false;
    if (!events_list.empty()) {
        store("controller", "mapping_string", build_mapping_string());
        if (Gamepad* gamepad = Gamepad::singleton()) gamepad->refresh_mapping_controller();
    } else {
        // Nothing learnt: the device goes on as it was.
        _restore_previous_mapping();
    }
    play("ui_accept");
    notify("CALIBRATIONFINISHED");
    _state = State::CHOOSING;
    current_phase = 0;
    if (_first_run()) {
        if (Features::check("mobile")) store("touch_screen_btn", "always_visible", false);
        store("misc", "controller_mapped_first_time", true);
        if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(TITLE_SCREEN);
        return;
    }
    fill_device_list();
    _show_choosing(true);
    if (auto* list = get_node_as<eng::OptionButton>("%OptionButton"); list && list->get_item_count() > 0)
        device_current = list->get_selected_id();
}

// Refuses during a calibration, where leaving would strand the device without its mapping. Leaving
// also ends the first run, even if nothing was calibrated.
void CalibrateGamepad::return_back() {
    if (_state != State::CHOOSING) return;
    play("ui_cancel");
    if (_first_run()) {
        store("misc", "controller_mapped_first_time", true);
        if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(TITLE_SCREEN);
        return;
    }
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(OPTIONS_SCREEN);
}

// Acts on the device named in the stored line, which need not be the selected one. With no stored
// line no mapping changes, but the notice still appears and the list is rebuilt.
void CalibrateGamepad::reset_default() {
    if (_state != State::CHOOSING) return;
    play("ui_cancel");
    const std::string line = stored_mapping();
    if (!line.empty()) {
        // Back to the device's own mapping at once, not at the next start.
        eng::Input::get().restore_joy_mapping(line.substr(0, line.find(',')));
        store("controller", "mapping_string", "");
        set_shown(get_node_or_null("%LblMsgRestart"), true);
    }
    notify("CONF_BY_DEFAULT_DONE");
    fill_device_list();
}

// A refill resets device_current, which _detect compares events with, so the list is left alone
// while a calibration is running.
void CalibrateGamepad::_on_Gamepad_gamepad_connection_changed(bool) {
    if (!_ready_to_detect) fill_device_list();
}

ENG_REGISTER_SCRIPT(CalibrateGamepad, "src/screens/calibrate_gamepad");

} // namespace qv
