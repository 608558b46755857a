/*
 * Fills in the title screen once in _ready, choosing texts and prompts by platform, then waits in
 * _process for ui_accept. The console flag decides most of the differences, and _leaving is what
 * ends the wait.
 */
#include "src/screens/title_screen.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/mod_data.hpp"

namespace qv {

namespace {

// Consoles show one fixed version; their builds are certified as one.
constexpr const char* CONSOLE_VERSION = "1.0";

} // namespace

void TitleScreen::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without VarsGlobal the screen takes the non-console branch.
    const bool console = vars && vars->on_console;
    if (auto* version = get_node_as<eng::Label>("LblVersion"))
        version->set_text(console ? CONSOLE_VERSION : eng::cat("v", Savedata::GAME_VERSION));
    if (console)
        if (eng::Node* touch = get_node_or_null("TouchBtnLogo")) touch->queue_free();
    if (auto* status = get_node_as<eng::Label>("LblStatus")) status->set_text(console ? "" : VarsGlobal::get_version_status());
    // One flag drives both rows, so exactly one prompt is meant to show; a console gets the keys
    // row even if it also reports "mobile".
    const bool touch_row = Features::check("mobile") && !console;
    if (auto* row = get_node_as<eng::CanvasItem>("HBxPromptTouch")) row->set_visible(touch_row);
    if (auto* row = get_node_as<eng::CanvasItem>("HBxPromptKeys")) row->set_visible(!touch_row);
    // The phone's game services ask the player to sign in here.
    if (eng::CloudGameServices& cloud = eng::cloud_services(); cloud.is_running()) cloud.show_sign_in();
    eng::Ref<ModData> hooks(new ModData());
    hooks->on_title_screen();
}

void TitleScreen::_process(double) {
    if (_leaving || !eng::Input::get().is_action_just_pressed("ui_accept")) return;
    SceneChanger* changer = SceneChanger::singleton();
    // _leaving is set only when the change is accepted, so a refused change or an absent changer
    // leaves the next press free to try again.
    _leaving = changer && changer->change_scene(MAIN_MENU);
}

ENG_REGISTER_SCRIPT(TitleScreen, "src/screens/title_screen");

} // namespace qv
