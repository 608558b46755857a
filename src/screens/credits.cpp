/*
 * Runs the credits from the physics step: held directions scroll the text, and fresh presses open
 * the links popup or change scene. Focus decides who acts. While the scroll container has it,
 * _physics_process handles the actions and the helper panels show; when a button or the popup
 * takes it, the panels hide and scrolling stops, so close_popup must hand it back. _leaving is set
 * once a scene change is accepted and stops the physics step and a second change.
 */
#include "src/screens/credits.hpp"

#include "engine/core/callable.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

constexpr const char* GAME_TITLE = "Quenvar Ruzad: Ashgild";
constexpr const char* TITLE = "LabelTitle";
constexpr const char* SCROLL = "CreditsScroll";
constexpr const char* PANEL = "CreditsPanelContainer";
constexpr const char* HELPERS = "HBxHelpers";
constexpr const char* SOCIAL_ROW = "HBxSocialButton";
constexpr const char* POPUP = "PopupSocial";
constexpr const char* POPUP_FIRST = "PopupSocial/SocialButtons/HbxMain/Btnweb";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

} // namespace

void Credits::bind_members(eng::ClassBinder<Credits>& b) {
    b.method("_on_CreditsScroll_focus_entered", &Credits::_on_CreditsScroll_focus_entered);
    b.method("_on_CreditsScroll_focus_exited", &Credits::_on_CreditsScroll_focus_exited);
    b.method("_on_BtnExit_pressed", &Credits::_on_BtnExit_pressed);
    b.method("_on_BtnSeeSocialLinks_pressed", &Credits::_on_BtnSeeSocialLinks_pressed);
    b.method("_on_BtnClosePopup_pressed", &Credits::_on_BtnClosePopup_pressed);
    b.method("_on_BtnSeeLicenses_pressed", &Credits::_on_BtnSeeLicenses_pressed);
}

bool Credits::scroll_held(eng::ScrollContainer& scroll) {
    eng::Input& input = eng::Input::get();
    int by = 0;
    if (input.is_action_pressed("ui_down")) by = SCROLL_STEP;
    else if (input.is_action_pressed("ui_up")) by = -SCROLL_STEP;
    if (by == 0) return false;
    scroll.set_v_scroll(scroll.get_v_scroll() + by);
    return true;
}

// The last scroll position is the bar's maximum less the visible height: 1000 and 400 give 600.
// Content shorter than the view gives a negative limit, so it counts as at its end from the start.
// Without a bar the answer is false.
bool Credits::at_end(const eng::ScrollContainer& scroll) {
    const eng::VScrollBar* bar = scroll.get_v_scrollbar();
    return bar && scroll.get_v_scroll() >= bar->get_max() - scroll.get_size().y;
}

void Credits::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const bool console = vars && vars->on_console;
    if (auto* title = get_node_as<eng::Label>(TITLE)) {
        // The title is set as finished text, so automatic translation is turned off first.
        title->set_translate(false);
        title->set_text(console ? std::string(GAME_TITLE)
                                : eng::format_text("%s - v%s %s", {GAME_TITLE, Savedata::GAME_VERSION,
                                                                   VarsGlobal::get_version_status()}));
    }
    if (Features::check("switch") || Features::check("xbox") || Features::check("ps")) {
        _links_on = false;
        if (auto* row = get_node_as<eng::CanvasItem>(SOCIAL_ROW)) row->hide();
    }
    if (auto* popup = get_node_as<eng::CanvasItem>(POPUP)) popup->hide();
    auto* scroll = get_node_as<eng::ScrollContainer>(SCROLL);
    if (scroll) {
        scroll->connect("focus_entered", eng::callable_mp(this, &Credits::_on_CreditsScroll_focus_entered));
        scroll->connect("focus_exited", eng::callable_mp(this, &Credits::_on_CreditsScroll_focus_exited));
        scroll->grab_focus();
    }
    // Sets the panels from the actual focus, which also covers a missing scroll container, when
    // neither focus signal can arrive.
    _show_panel(scroll && scroll->has_focus());
}

bool Credits::is_popup_open() const {
    auto* popup = get_node_as<eng::CanvasItem>(POPUP);
    return popup && popup->is_visible();
}

void Credits::_physics_process(double) {
    if (_leaving) return;
    eng::Input& input = eng::Input::get();
    // The popup takes ui_cancel for itself and ends the step, so one press cannot both close it
    // and leave the screen.
    if (is_popup_open()) {
        if (input.is_action_just_pressed("ui_cancel")) close_popup();
        return;
    }
    auto* scroll = get_node_as<eng::ScrollContainer>(SCROLL);
    if (!scroll || !scroll->has_focus()) return;
    // Tested before scrolling, so the press that reaches the end does not leave the screen. With
    // the limit at 600 and the scroll at 598, a press only scrolls; once the end is reached, the
    // next fresh press goes on to the licences. Holding the key is not a fresh press.
    if (input.is_action_just_pressed("ui_down") && at_end(*scroll)) {
        _change("ui_accept", LICENSES);
        return;
    }
    scroll_held(*scroll);
    if (input.is_action_just_pressed("ui_cancel")) _change("ui_cancel", MAIN_MENU);
    else if (input.is_action_just_pressed("ui_accept") && _links_on) open_popup();
}

void Credits::open_popup() {
    play("ui_accept");
    if (auto* popup = get_node_as<eng::CanvasItem>(POPUP)) popup->show();
    if (auto* first = get_node_as<eng::Control>(POPUP_FIRST)) first->grab_focus();
}

void Credits::close_popup() {
    play("ui_cancel");
    if (auto* popup = get_node_as<eng::CanvasItem>(POPUP)) popup->hide();
    if (auto* scroll = get_node_as<eng::Control>(SCROLL)) scroll->grab_focus();
}

void Credits::_show_panel(bool shown) {
    for (const char* path : {PANEL, HELPERS})
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->set_visible(shown);
}

void Credits::_on_CreditsScroll_focus_entered() { _show_panel(true); }

void Credits::_on_CreditsScroll_focus_exited() { _show_panel(false); }

void Credits::_change(const char* sound, const char* scene) {
    play(sound);
    SceneChanger* changer = SceneChanger::singleton();
    // _leaving stays false when there is no SceneChanger or it refuses, so the screen keeps
    // responding and the player can try again.
    _leaving = changer && changer->change_scene(scene);
}

void Credits::_on_BtnExit_pressed() {
    if (!_leaving) _change("ui_cancel", MAIN_MENU);
}

void Credits::_on_BtnSeeSocialLinks_pressed() {
    if (_links_on && !is_popup_open()) open_popup();
}

// Without the check, a press while the popup is hidden would still play the cancel sound and move
// focus to the scroll container.
void Credits::_on_BtnClosePopup_pressed() {
    if (is_popup_open()) close_popup();
}

void Credits::_on_BtnSeeLicenses_pressed() {
    if (!_leaving) _change("ui_accept", LICENSES);
}

ENG_REGISTER_SCRIPT(Credits, "src/screens/credits");

} // namespace qv
