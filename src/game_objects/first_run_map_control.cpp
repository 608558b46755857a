/*
 * Asks whether to set up the controller and changes to the calibration or title screen according
 * to the answer. Button presses and the Y and N keys lead to the same two handlers, which share
 * `_answered`: once a scene change is accepted, further answers are ignored. Merely showing the
 * question already stores the "firstrun" setting.
 */
#include "src/game_objects/first_run_map_control.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/screens/initial_pc_config_wizard.hpp"

namespace qv {

namespace {

// True once the change is under way; a refused one leaves the question open.
bool answer(const char* sound, const char* scene) {
    // The sound plays even if the change is then refused, and without a scene changer the answer
    // counts as refused.
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
    SceneChanger* changer = SceneChanger::singleton();
    return changer && changer->change_scene(scene);
}

} // namespace

void FirstRunMapControl::bind_members(eng::ClassBinder<FirstRunMapControl>& b) {
    b.method("_on_BtnYes_pressed", &FirstRunMapControl::_on_BtnYes_pressed);
    b.method("_on_BtnNo_pressed", &FirstRunMapControl::_on_BtnNo_pressed);
}

void FirstRunMapControl::_ready() {
    // Elsewhere the buttons also name their key, in the form "YES: PRESS [Y]", with the words
    // translated.
    if (!Features::check("mobile")) {
        const std::string press = eng::tr("PRESS");
        if (auto* yes = get_node_as<eng::Button>("Panel/BtnYes"))
            yes->set_text(eng::format_text("%s: %s [Y]", {eng::tr("YES"), press}));
        if (auto* no = get_node_as<eng::Button>("Panel/BtnNo")) no->set_text(eng::format_text("%s: %s [N]", {eng::tr("NO"), press}));
    }
    if (Config* config = Config::singleton()) config->set_value("misc", "firstrun", true);
    if (auto* devices = get_node_as<eng::Label>("Panel/LblDevicesConnected")) {
        std::string text = devices->get_text();
        if (Gamepad* pad = Gamepad::singleton())
            for (const eng::Value& device : pad->connected_devices)
                text += eng::Input::get().get_joy_name(int(device.to_int())) + ",";
        devices->set_text(text);
    }
    if (auto* yes = get_node_as<eng::Button>("Panel/BtnYes")) yes->grab_focus();
}

void FirstRunMapControl::_input(const eng::Ref<eng::InputEvent>& event) {
    // Echoes are skipped so that a held key does not answer repeatedly, for instance while changes
    // are being refused.
    if (_answered || !event->is_pressed() || event->is_echo()) return;
    // Goes by the physical key, not by the character the layout gives it.
    const uint32_t key = InitialPcConfigWizard::physical_key(*event);
    if (key == 'Y') _on_BtnYes_pressed();
    else if (key == 'N') _on_BtnNo_pressed();
    else return;
    // The answer may already have taken this node out of the tree, where there would be no tree to
    // mark the event on.
    if (is_inside_tree()) get_tree()->set_input_as_handled();
}

// The calibration screen sets controller_mapped_first_time once it is done; a "no" leaves it
// for the next start, where the splash screen marks it.
void FirstRunMapControl::_on_BtnYes_pressed() {
    // `_answered` takes the result of the change, so after a refusal either button can be tried
    // again.
    if (!_answered) _answered = answer("ui_accept", CALIBRATION_SCREEN);
}

void FirstRunMapControl::_on_BtnNo_pressed() {
    if (!_answered) _answered = answer("ui_cancel", TITLE_SCREEN);
}

ENG_REGISTER_SCRIPT(FirstRunMapControl, "src/game_objects/first_run_map_control");

} // namespace qv
