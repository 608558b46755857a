/*
 * Takes a keyboard player through two choices, each made with one key: the control layout, then
 * the video filter. _input drops whatever is not a fresh key press and hands the rest to
 * _take_key, which reads _step to tell the pages apart. _start shows the first page and turns the
 * sounds on after a short wait. Every route finishes in _end, which a connected controller reaches
 * at once.
 */
#include "src/screens/initial_pc_config_wizard.hpp"

#include "engine/input/input_event.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

namespace {

// A key pressed before this is taken, without a sound: the player may already be on the keys.
constexpr double SILENT_START = 0.5; // s

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void store(const char* section, const char* key, const eng::Value& value) {
    if (Config* config = Config::singleton()) config->set_value(section, key, value);
}

} // namespace

uint32_t InitialPcConfigWizard::physical_key(const eng::InputEvent& event) {
    auto* key = dynamic_cast<const eng::InputEventKey*>(&event);
    if (!key) return eng::KEY_NONE;
    // The physical code comes first, so a choice goes by the key's place on the keyboard; an event
    // without one falls back to its plain scancode.
    return key->get_physical_scancode() != eng::KEY_NONE ? key->get_physical_scancode() : key->get_scancode();
}

void InitialPcConfigWizard::_ready() { _start(); }

eng::Task InitialPcConfigWizard::_start() {
    auto* cover = get_node_as<eng::Control>("BlackRectScr");
    if (cover) cover->show();
    // With a controller the cover stays up and both pages are skipped, so no preset or filter is
    // written.
    if (Gamepad* pad = Gamepad::singleton(); pad && pad->is_controller_connected()) {
        _end();
        co_return;
    }
    if (cover) cover->hide();
    if (auto* page = get_node_as<eng::Control>("Step0")) page->show();
    if (auto* page = get_node_as<eng::Control>("Step1")) page->hide();
    co_await eng::wait(SILENT_START);
    _sounds = true;
}

void InitialPcConfigWizard::_input(const eng::Ref<eng::InputEvent>& event) {
    if (_step == Step::ENDED || !event->is_pressed() || event->is_echo()) return;
    const uint32_t key = physical_key(*event);
    if (key == eng::KEY_NONE) return;
    _take_key(key);
}

void InitialPcConfigWizard::_take_key(uint32_t key) {
    // One press moves one step at most: the key that ends the layout page is not read again.
    if (_step == Step::LAYOUT) {
        // Other keys return before the event is marked as handled, so they stay free for the rest
        // of the tree.
        if (key != 'W' && key != eng::KEY_ENTER && key != eng::KEY_KP_ENTER) return;
        write_keyboard_preset(key == 'W' ? KeyboardPreset::KEYS_AND_MOUSE : KeyboardPreset::ARROW_KEYS);
        _advance_sound();
        _step = Step::FILTER;
        if (auto* page = get_node_as<eng::Control>("Step0")) page->hide();
        if (auto* page = get_node_as<eng::Control>("Step1")) page->show();
    } else {
        // W and then B, for example, picks the keys-and-mouse preset and stores "crt_curved". Any
        // other key leaves the page waiting.
        const char* filter = key == 'A' ? "none" : key == 'B' ? "crt_curved" : key == 'C' ? "crt_simple" : nullptr;
        if (!filter) return;
        store("video", "filter", filter);
        _advance_sound();
        _end();
    }
    // _end may have asked for a scene change by now, so the tree is used only while this node is
    // still in it.
    if (is_inside_tree()) get_tree()->set_input_as_handled();
}

void InitialPcConfigWizard::_advance_sound() {
    if (_sounds) play("ui_btn_calibrate_pressed");
}

void InitialPcConfigWizard::_end() {
    // Set first, so that _input drops keys pressed while the scene changes.
    _step = Step::ENDED;
    store("misc", "firstrun", true);
    if (_sounds) play("ui_success");
    store("misc", "controller_mapped_first_time", true);
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(TITLE_SCREEN);
}

ENG_REGISTER_SCRIPT(InitialPcConfigWizard, "src/screens/initial_pc_config_wizard");

} // namespace qv
