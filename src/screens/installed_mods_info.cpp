/*
 * Lists the installed mods, one label for each entry of mods_installed_info, and toggles the panel
 * that holds them. The key polled in _process and the widget's button share one path:
 * _request_toggle checks and plays the sound, then _toggle_next_frame flips the panel a frame
 * later. The panel's own visibility is the open state, and the hold on GamePause follows it.
 */
#include "src/screens/installed_mods_info.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

constexpr const char* PANEL = "Panel";
constexpr const char* LIST = "Panel/FlowContainer";

} // namespace

void InstalledModsInfo::bind_members(eng::ClassBinder<InstalledModsInfo>& b) {
    b.method("_on_BtnSeeModInfo_pressed", &InstalledModsInfo::_on_BtnSeeModInfo_pressed);
}

void InstalledModsInfo::_ready() {
    // Opening the list holds the game's pause, so in a mode that stops with the tree _process
    // could not read the key that closes it.
    set_pause_mode(eng::PauseMode::PROCESS);
    if (auto* panel = get_node_as<eng::Control>(PANEL)) panel->hide();
    VarsGlobal* vars = VarsGlobal::singleton();
    const eng::Dictionary mods = vars ? vars->mods_installed_info : eng::Dictionary();
    if (mods.empty()) {
        hide();
        // With no mods there is nothing to toggle, so the key is not even polled.
        set_process(false);
        return;
    }
    eng::Node* list = get_node_or_null(LIST);
    for (const auto& [id, info] : mods) {
        const eng::Dictionary d = info.to_dictionary();
        auto* line = new eng::Label();
        // A mod's own words, shown as written: never looked up as translation keys.
        line->set_translate(false);
        line->set_text(eng::cat("\u2666 ", d.get("description").to_string(), " by ", d.get("author").to_string(), " v",
                                d.get("version_string").to_string()));
        // A label that finds no parent has no owner, so it is freed here.
        if (list) list->add_child(line);
        else line->free();
    }
}

void InstalledModsInfo::_process(double) {
    if (eng::Input::get().is_action_just_pressed("ui_select")) _request_toggle();
}

bool InstalledModsInfo::is_open() const {
    auto* panel = get_node_as<eng::Control>(PANEL);
    return panel && panel->is_visible();
}

void InstalledModsInfo::_request_toggle() {
    // _toggling refuses a second request during the awaited frame, which would otherwise flip the
    // panel straight back.
    if (!is_visible() || _toggling) return;
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_accept");
    _toggle_next_frame();
}

eng::Task InstalledModsInfo::_toggle_next_frame() {
    _toggling = true;
    co_await eng::next_frame();
    _toggling = false;
    auto* panel = get_node_as<eng::Control>(PANEL);
    if (!panel) co_return;
    // Read after the wait, so hold and release match the state the panel really changes to.
    const bool open = !panel->is_visible();
    panel->set_visible(open);
    if (GamePause* pause = GamePause::singleton()) open ? pause->hold(this) : pause->release(this);
}

ENG_REGISTER_SCRIPT(InstalledModsInfo, "src/screens/installed_mods_info");

} // namespace qv
