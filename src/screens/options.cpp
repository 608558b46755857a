/*
 * Runs the options screen: it fits the controls to the platform, keeps focus on the shown page,
 * and turns input into settings or a move to another screen. _ready prepares everything once, then
 * _process polls for cancel and tab switching. Both stop while _can_change_tabs is false, which a
 * key remap or the translation popup sets and their end handlers clear. Exits go through _leave,
 * which by default refuses to go while two paired actions share a binding. Stored settings come
 * from Config, and controls are looked up by node path at each use, mostly tolerating one that is
 * absent.
 */
#include "src/screens/options.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/links.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "src/ui_elements/button_remap.hpp"

namespace qv {

namespace {

// The key that a remap stored must not also switch tabs or leave: it waits this long first.
constexpr double REMAP_RELEASE_TIME = 0.1; // s
// Above everything else while the overlay dims the rest.
constexpr int LISTENING_Z = 1;

constexpr const char* TABS = "Margin/TabContainer";
// Looked up from a tab's page, not from the screen, so one path serves each page that has this
// layout.
constexpr const char* PAGE_LIST = "ScrollContainer/Margin/VBox";
constexpr const char* OVERLAY = "ColorRect";
constexpr const char* GUARD = "Timer";
constexpr const char* POPUP = "PopupAboutFanmadeTranslation";
constexpr const char* POPUP_DEFAULT = "PopupAboutFanmadeTranslation/VBox/HBox/BtnClosePopup";
constexpr const char* POPUP_LINK = "PopupAboutFanmadeTranslation/VBox/HBox/BtnOpenTranslationPage";

constexpr const char* MAIN_MENU = "src/screens/main_menu";
constexpr const char* EDIT_ICONS = "src/screens/options_edit_gamepad_icons";
constexpr const char* CALIBRATE = "src/screens/calibrate_gamepad";
constexpr const char* TOUCH_LAYOUT = "src/ui_elements/virtual_gamepad"; // opens in its layout editor
constexpr const char* ASSIST = "src/screens/dificulty_options";
constexpr const char* SCHEMES = "src/screens/change_scheme_helper";

// The page of the fan translations, in the game's table of links.
constexpr const char* FAN_TRANSLATION_LINK = "fan_translation";

// The languages the game ships; any other is a fan translation.
constexpr const char* OWN_LANGUAGES[] = {"en", "es", "pt_BR"};

// Each key does three jobs: it names the row ("sfx" gives %HBox_sfx), the entry in the "audio"
// section, and the argument bound to the slider's signal.
const char* const VOLUME_KEYS[] = {"sfx", "bgm", "voice"};

// The gamepad grid's remap buttons a console fixes (accept, cancel, start and select).
const char* const CONSOLE_FIXED_REMAPS[] = {"ButtonRemap8", "ButtonRemap9", "ButtonRemap14", "ButtonRemap15"};

// Without an Audio singleton the screen simply stays silent.
void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

bool has(const char* feature) { return Features::check(feature); }

bool on_console_build() { return has("switch") || has("xbox") || has("ps"); }

// Compares whole codes, so "pt_BR" is an own language while a plain "pt" would count as a fan
// translation.
bool own_language(const std::string& lang) {
    return std::any_of(std::begin(OWN_LANGUAGES), std::end(OWN_LANGUAGES), [&](const char* l) { return lang == l; });
}

} // namespace

// Exposes handlers under the names by which they can be reached from outside the class, so a
// renamed method needs its string checked too. The volume, remap and controller handlers are not
// listed because this code connects them itself through callable_mp.
void Options::bind_members(eng::ClassBinder<Options>& b) {
    b.property("links_table", &Options::links_table);
    b.method("_ui_btns_have_conflict", &Options::_ui_btns_have_conflict);
    b.method("can_change_tabs", &Options::can_change_tabs);
    b.method("_on_TabContainer_tab_changed", &Options::_on_TabContainer_tab_changed);
    b.method("_on_BtnLang_value_changed", &Options::_on_BtnLang_value_changed);
    b.method("_on_BtnVisualMode_value_changed", &Options::_on_BtnVisualMode_value_changed);
    b.method("_on_BtnMainMenu_pressed", &Options::_on_BtnMainMenu_pressed);
    b.method("_on_BtnCustomIconsBtns_pressed", &Options::_on_BtnCustomIconsBtns_pressed);
    b.method("_on_BtnGmpdMapping_pressed", &Options::_on_BtnGmpdMapping_pressed);
    b.method("_on_BtnEditTouchButtons_pressed", &Options::_on_BtnEditTouchButtons_pressed);
    b.method("_on_BtnDifficultyOptions_pressed", &Options::_on_BtnDifficultyOptions_pressed);
    b.method("_on_BtnChangeScheme_pressed", &Options::_on_BtnChangeScheme_pressed);
    b.method("_on_BtnResetGamepadConf_pressed", &Options::_on_BtnResetGamepadConf_pressed);
    b.method("_on_BtnResetKeyboardConf_pressed", &Options::_on_BtnResetKeyboardConf_pressed);
    b.method("_on_LblLangNotice_pressed", &Options::_on_LblLangNotice_pressed);
    b.method("_on_BtnOpenTranslationPage_pressed", &Options::_on_BtnOpenTranslationPage_pressed);
    b.method("_on_BtnClosePopup_pressed", &Options::_on_BtnClosePopup_pressed);
    b.method("_on_PopupAboutFanmadeTranslation_popup_hide", &Options::_on_PopupAboutFanmadeTranslation_popup_hide);
}

eng::TabContainer* Options::get_tabs() const { return get_node_as<eng::TabContainer>(TABS); }

// The order matters in places: loaded languages are offered before anything reads the language
// button, and the gamepad tab rule runs before the current tab is asked for its focus target. A
// binding conflict that was already stored is announced right away, but the result is ignored
// here.
void Options::_ready() {
    _offer_loaded_languages();
    _ui_btns_have_conflict();
    if (Gamepad* gamepad = Gamepad::singleton()) {
        auto handler = eng::callable_mp(this, &Options::_on_Gamepad_gamepad_connection_changed);
        // The check keeps a single connection if _ready runs again on the same screen.
        if (!gamepad->is_connected("gamepad_connection_changed", handler)) gamepad->connect("gamepad_connection_changed", handler);
    }
    _apply_gamepad_tab_rule();
    if (eng::TabContainer* tabs = get_tabs()) _focus_page(tabs->get_current_tab());
    _apply_language_notice(Config::read_checked("gameplay", "lang", "en").to_string());
    _apply_platform_rules();
    _setup_sliders();
    _connect_remap_buttons();
    if (auto* overlay = get_node_as<eng::CanvasItem>(OVERLAY)) overlay->hide();
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && vars->on_console)
        if (auto* link = get_node_as<eng::CanvasItem>(POPUP_LINK)) link->hide();
}

// Extends the language button with each loaded locale that it does not list yet. When Config has
// an entry for the language, a locale which that entry would not accept is left out; without an
// entry nothing is filtered.
void Options::_offer_loaded_languages() {
    auto* btn = get_node_as<ButtonOptionsMenu>("%BtnLang");
    if (!btn) return;
    const std::optional<Config::Entry> entry = Config::singleton() ? Config::singleton()->find_entry("gameplay", "lang") : std::nullopt;
    eng::TranslationServer& ts = eng::TranslationServer::get();
    for (const std::string& locale : ts.get_loaded_locales()) {
        const bool listed = std::any_of(btn->items_values.begin(), btn->items_values.end(),
                                        [&](const eng::Value& v) { return v.to_string() == locale; });
        if (listed || (entry && !Config::accepts(*entry, eng::Value(locale)))) continue;
        // A fan table names its language in its own words; without that the code shows.
        const std::string* name = ts.find_in_locale(locale, "LANGUAGE_NAME");
        // Values and texts are parallel lists: both must grow together, or a name would stand
        // beside the wrong code.
        btn->items_values.push_back(locale);
        btn->items_text.push_back(name ? *name : locale);
    }
    // Runs after the loop because the stored language may be one that was only just added.
    btn->show_stored_value();
}

void Options::_process(double) {
    eng::Input& input = eng::Input::get();
    // The popup takes the input first. The return matters even after hide(): without it the same
    // cancel press could go on to the branch below and leave the screen too.
    if (auto* popup = get_node_as<eng::Popup>(POPUP); popup && popup->is_visible()) {
        if (input.is_action_just_pressed("ui_cancel")) popup->hide();
        return;
    }
    // False while a remap listens, during the short wait after it, and while the popup is open.
    if (!_can_change_tabs) return;
    eng::TabContainer* tabs = get_tabs();
    if (input.is_action_just_pressed("ui_cancel")) {
        _on_BtnMainMenu_pressed();
    } else if (tabs && input.is_action_just_pressed("ui_focus_prev")) {
        // The sound follows only a switch that happened, so pressing on with no other available
        // tab stays quiet.
        if (tabs->select_previous_available()) play("ui_big_btn_focused");
    } else if (tabs && input.is_action_just_pressed("ui_focus_next")) {
        if (tabs->select_next_available()) play("ui_big_btn_focused");
    }
}

// Finds the first control of a page that should take focus, walking its list from the top and
// passing over hidden children. Returns null when the tab, its list or a fitting control is not
// there, and _focus_page then leaves the focus alone.
eng::Control* Options::get_focus_target(int tab) const {
    eng::TabContainer* tabs = get_tabs();
    eng::Control* page = tabs ? tabs->get_tab_control(tab) : nullptr;
    eng::Node* list = page ? page->get_node_or_null(PAGE_LIST) : nullptr;
    if (!list) return nullptr;
    auto shown_control = [](eng::Node* n) {
        auto* c = dynamic_cast<eng::Control*>(n);
        return c && c->is_visible() ? c : nullptr;
    };
    for (eng::Node* child : list->get_children()) {
        eng::Control* c = shown_control(child);
        if (!c) continue;
        // A row's second child is taken as its control, the first being passed over. The first
        // visible row decides the result: with one child, or a hidden second one, the answer is
        // null and the search does not go on to later rows.
        if (dynamic_cast<eng::HBoxContainer*>(c)) return c->get_child_count() > 1 ? shown_control(c->get_children()[1]) : nullptr;
        // A grid yields its first visible cell, whatever its focus mode. A grid with none showing
        // is skipped and the search goes on below it.
        if (dynamic_cast<eng::GridContainer*>(c)) {
            for (eng::Node* cell : c->get_children())
                if (eng::Control* first = shown_control(cell)) return first;
            continue;
        }
        // Labels and separators only stand between the controls.
        if (c->get_focus_mode() != eng::Control::FOCUS_NONE) return c;
    }
    return nullptr;
}

void Options::_focus_page(int tab) {
    eng::Control* target = get_focus_target(tab);
    if (!target) return;
    target->grab_focus();
    // Hands over an id instead of the pointer, because the control may be gone by the time the
    // coroutine resumes a frame later.
    _scroll_into_view(target->get_instance_id());
}

eng::Task Options::_scroll_into_view(eng::ObjectID id) {
    // The page has just been shown: its layout settles at the end of this frame.
    co_await eng::next_frame();
    // A control freed during the wait gives null here, and the loop then does not run. Otherwise
    // the walk goes up to the nearest scroll container and stops at this screen, so an outer
    // container is never scrolled.
    auto* control = dynamic_cast<eng::Control*>(eng::ObjectDB::get(id));
    for (eng::Node* n = control ? control->get_parent() : nullptr; n && n != this; n = n->get_parent())
        if (auto* scroll = dynamic_cast<eng::ScrollContainer*>(n)) {
            scroll->ensure_control_visible(control);
            break;
        }
}

void Options::_on_TabContainer_tab_changed(int64_t tab) { _focus_page(int(tab)); }

// Looks for paired actions that share one binding on the same device, and reports the first clash
// with a sound and a notice. It returns at once, so two clashes still give one notice, and the
// second shows up on a later call once the first is solved. Callers use it both as a warning (on
// entry and after a remap) and as the gate in _leave.
bool Options::_ui_btns_have_conflict() {
    struct Pair {
        const char* section;
        const char* first;
        const char* second;
        const char* notice;
        const char* device;
    };
    static const Pair pairs[] = {
        {"gamepad", "ui_accept", "ui_cancel", "ACCEPT_CANCEL_CONFLICT", "GAMEPAD"},
        {"keyboard", "ui_accept", "ui_cancel", "ACCEPT_CANCEL_CONFLICT", "KEYBOARD"},
        {"gamepad", "ui_focus_next", "ui_focus_prev", "FOCUS_BTN_CONFLICT", "GAMEPAD"},
        {"keyboard", "ui_focus_next", "ui_focus_prev", "FOCUS_BTN_CONFLICT", "KEYBOARD"},
    };
    Config* config = Config::singleton();
    // Without Config there are no bindings to compare, so the player is not held on the screen.
    if (!config) return false;
    for (const Pair& p : pairs) {
        // Two bindings that are not there cannot clash: only stored, equal values do.
        const eng::Value first = config->get_value(p.section, p.first);
        const eng::Value second = config->get_value(p.section, p.second);
        // For example, if keyboard ui_focus_next and ui_focus_prev hold the same value, the first
        // three pairs pass and the fourth reports FOCUS_BTN_CONFLICT with KEYBOARD in brackets.
        // Equal values on different devices are never compared.
        if (first.is_nil() || second.is_nil() || first != second) continue;
        play("ui_incorrect");
        if (Notification* notif = Notification::singleton())
            notif->show_notif(eng::format_text("%s (%s)", {eng::tr(p.notice), eng::tr(p.device)}));
        return true;
    }
    return false;
}

// The conflict check comes before the sound, so a refused exit plays only the error sound from the
// check and not the one for leaving.
void Options::_leave(const char* path, const char* sound, bool checked) {
    if (checked && _ui_btns_have_conflict()) return;
    play(sound);
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(path);
}

void Options::_on_BtnMainMenu_pressed() { _leave(MAIN_MENU, "ui_cancel"); }
void Options::_on_BtnCustomIconsBtns_pressed() { _leave(EDIT_ICONS, "ui_success"); }
void Options::_on_BtnGmpdMapping_pressed() { _leave(CALIBRATE, "ui_success"); }
void Options::_on_BtnEditTouchButtons_pressed() { _leave(TOUCH_LAYOUT, "ui_success"); }
void Options::_on_BtnDifficultyOptions_pressed() { _leave(ASSIST, "ui_accept"); }
// The scheme chooser changes no binding, so a conflict does not keep the player from it.
void Options::_on_BtnChangeScheme_pressed() { _leave(SCHEMES, "ui_accept", false); }

void Options::_on_BtnResetGamepadConf_pressed() { reset_gamepad_bindings(); }
void Options::_on_BtnResetKeyboardConf_pressed() { reset_keyboard_bindings(); }

void Options::_setup_sliders() {
    for (const char* key : VOLUME_KEYS) {
        eng::Node* row = get_node_or_null(eng::cat("%HBox_", key));
        auto* slider = row ? row->get_node_as<eng::HSlider>("HSlider") : nullptr;
        auto* number = row ? row->get_node_as<eng::Label>("LblNum") : nullptr;
        if (!slider || !number) {
            eng::log_error(eng::cat(get_name(), ": no volume slider for ", key));
            continue;
        }
        // The stored fraction becomes a percentage: 0.8 gives 80. An entry that cannot be read
        // falls back to 1.0, thus 100.
        const double percent = Config::read_checked("audio", key, 1.0).to_real() * 100.0;
        // The value is set before the signal is connected, so this assignment does not reach
        // _on_volume_changed. The label then reads the value back from the slider, and shows what
        // the slider actually holds after any limit or step of its own.
        slider->set_value(percent);
        number->set_text(std::to_string(std::lround(slider->get_value())));
        slider->connect("value_changed", eng::callable_mp(this, &Options::_on_volume_changed), eng::Array{std::string(key)});
    }
}

// Receives the slider's value first and then the key bound at connection, which lets one handler
// serve the three sliders.
void Options::_on_volume_changed(double value, const std::string& key) {
    // The values a screen starts with are not the player's.
    if (auto* guard = get_node_as<eng::Timer>(GUARD); guard && !guard->is_stopped()) return;
    // Config stores the percentage as a fraction.
    if (Config* config = Config::singleton()) config->set_value("audio", key, value);
    if (auto* number = get_node_as<eng::Label>(eng::cat("%HBox_", key, "/LblNum"))) number->set_text(std::to_string(std::lround(value)));
    play("ui_changed_value");
}

// Hooks up the remap buttons in the grids of both binding tabs; a page without a grid is skipped.
// A stored key and a cancelled remap end the same way, so both signals lead to _on_remap_ended.
void Options::_connect_remap_buttons() {
    for (int tab : {GAMEPAD_TAB, KEYBOARD_TAB}) {
        eng::TabContainer* tabs = get_tabs();
        eng::Control* page = tabs ? tabs->get_tab_control(tab) : nullptr;
        eng::Node* grid = page ? page->get_node_or_null(eng::cat(PAGE_LIST, "/Grid")) : nullptr;
        if (!grid) continue;
        for (eng::Node* child : grid->get_children()) {
            auto* remap = dynamic_cast<ButtonRemap*>(child);
            if (!remap || !remap->is_in_group("remap_button")) continue;
            // The button's id is bound as the signal argument, and the handlers look it up again,
            // getting null if the button no longer exists.
            const eng::Array who{eng::Value(remap->get_instance_id())};
            remap->connect("remap_started", eng::callable_mp(this, &Options::_on_remap_started), who);
            remap->connect("remap_updated", eng::callable_mp(this, &Options::_on_remap_ended), who);
            remap->connect("remap_canceled", eng::callable_mp(this, &Options::_on_remap_ended), who);
        }
    }
}

// Locks tab switching and leaving in _process, so the key being recorded does not also act on the
// screen. The listening button is raised above the overlay that dims the rest.
void Options::_on_remap_started(eng::ObjectID button) {
    _can_change_tabs = false;
    if (auto* overlay = get_node_as<eng::CanvasItem>(OVERLAY)) overlay->show();
    if (auto* remap = dynamic_cast<eng::CanvasItem*>(eng::ObjectDB::get(button))) remap->set_z_index(LISTENING_Z);
}

void Options::_on_remap_ended(eng::ObjectID button) {
    // The button drops back at once, while the overlay and the lock stay until the wait in
    // _release_after_remap is over.
    if (auto* remap = dynamic_cast<eng::CanvasItem*>(eng::ObjectDB::get(button))) remap->set_z_index(0);
    _release_after_remap();
}

// Ends the lock a moment after a remap. Suppose button A ends and B starts listening 0.05 s later:
// when A's wait runs out at 0.1 s, B is found listening and the coroutine quits, leaving the
// overlay up. Only buttons inside this screen count, as the group may hold others.
eng::Task Options::_release_after_remap() {
    co_await eng::wait(REMAP_RELEASE_TIME);
    // Another button may have started listening meanwhile; its own end releases the screen.
    for (eng::Node* node : get_tree()->get_nodes_in_group("remap_button"))
        if (auto* remap = dynamic_cast<ButtonRemap*>(node); remap && remap->is_listening() && is_a_parent_of(remap)) co_return;
    _can_change_tabs = true;
    if (auto* overlay = get_node_as<eng::CanvasItem>(OVERLAY)) overlay->hide();
    // Checked only now, when the new binding is in place, so the player hears of a clash before
    // trying to leave.
    _ui_btns_have_conflict();
}

// Hides what the platform cannot use. The blocks add up instead of excluding each other: a console
// build that is neither "mobile" nor "pc" loses the touch options, then the display ones, then
// those fixed by the console. Naming a control twice is harmless, since hiding it again changes
// nothing.
void Options::_apply_platform_rules() {
    // A control that is not in the scene is logged at debug level and skipped, so the lists below
    // can name controls without checking for them.
    auto set_shown = [this](const char* name, bool shown) {
        if (auto* item = get_node_as<eng::CanvasItem>(eng::cat("%", name))) item->set_visible(shown);
        else eng::log_debug(eng::cat(get_name(), ": no control ", name, " to show or hide"));
    };
    auto hide_all = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) set_shown(name, false);
    };
    eng::TabContainer* tabs = get_tabs();
    if (has("mobile")) {
        hide_all({"BtnIconAction", "BtnVisualMode", "BtnResolution", "BtnScreenFilter", "BtnGmpdVibrt"});
        if (tabs) tabs->set_tab_hidden(KEYBOARD_TAB, true);
    } else {
        hide_all({"BtnUseVirtualJoystick", "BtnAlwaysShowVpad", "BtnEditTouchButtons", "BtnPlayerJumpFloaty"});
    }
    if (!has("pc")) hide_all({"BtnVisualMode", "BtnResolution", "BtnGmpdVibrt"});
    else _show_resolution_for(Config::read_checked("video", "visual_mode", "windowed").to_string());
    eng::StoreServices& store = eng::store_services();
    // Shown only when the store service runs and reports a handheld; is_on_handheld is not asked
    // unless the service is running.
    set_shown("BtnStrechMode", store.is_running() && store.is_on_handheld());
    if (on_console_build()) {
        hide_all({"BtnIconAction", "BtnVisualMode", "BtnResolution", "BtnFPSLimit", "BtnGmpdMapping", "BtnCustomIconsBtns",
                  "BtnChangeScheme"});
        eng::Control* page = tabs ? tabs->get_tab_control(GAMEPAD_TAB) : nullptr;
        // These buttons sit in the gamepad page's grid and are reached by path from that page,
        // unlike the controls above, which are found by unique name.
        for (const char* name : CONSOLE_FIXED_REMAPS)
            if (auto* remap = page ? page->get_node_as<eng::CanvasItem>(eng::cat(PAGE_LIST, "/Grid/", name)) : nullptr) remap->hide();
        if (tabs) tabs->set_tab_hidden(KEYBOARD_TAB, true);
    }
}

// The resolution choice is hidden for "fullscreen" and shown for any other mode, such as
// "windowed".
void Options::_show_resolution_for(const std::string& visual_mode) {
    if (auto* resolution = get_node_as<eng::CanvasItem>("%BtnResolution")) resolution->set_visible(visual_mode != "fullscreen");
}

void Options::_on_BtnVisualMode_value_changed(const std::string&, bool, const eng::Value& value, const std::string&,
                                              const std::string&) {
    // Elsewhere _apply_platform_rules has hidden the resolution button, and a mode change must not
    // bring it back.
    if (has("pc")) _show_resolution_for(value.to_string());
}

// The notice and its separator appear together for a language the game does not ship. Called on
// entry with the stored language and again at each change, so "es" hides both and an added locale
// shows them.
void Options::_apply_language_notice(const std::string& lang) {
    const bool fan_made = !own_language(lang);
    for (const char* name : {"%LblLangNotice", "%HSeparatorLang"})
        if (auto* item = get_node_as<eng::CanvasItem>(name)) item->set_visible(fan_made);
}

void Options::_on_BtnLang_value_changed(const std::string&, bool, const eng::Value& value, const std::string&, const std::string&) {
    _apply_language_notice(value.to_string());
}

// With the touch buttons turned on, the gamepad tab is open only while a controller is connected.
// With them off this returns early and leaves the tab as it stands.
void Options::_apply_gamepad_tab_rule() {
    if (!Config::read_checked("touch_screen_btn", "visible", false).to_bool()) return;
    Gamepad* gamepad = Gamepad::singleton();
    if (eng::TabContainer* tabs = get_tabs()) tabs->set_tab_disabled(GAMEPAD_TAB, !(gamepad && gamepad->is_controller_connected()));
}

// The signal's argument is not needed: the rule asks Gamepad for the current state itself.
void Options::_on_Gamepad_gamepad_connection_changed(bool) { _apply_gamepad_tab_rule(); }

void Options::_on_LblLangNotice_pressed() {
    auto* popup = get_node_as<eng::Popup>(POPUP);
    if (!popup) return;
    play("ui_accept");
    // Stays false until the popup's hide handler sets it back, so each way of closing must end in
    // that handler or tabs and cancel would stay locked.
    _can_change_tabs = false;
    popup->popup_centered();
    if (auto* close = get_node_as<eng::Control>(POPUP_DEFAULT)) close->grab_focus();
}

void Options::_on_BtnOpenTranslationPage_pressed() {
    play("ui_accept");
    // An empty links_table means the default table; a value set on the property replaces it. The
    // popup stays open behind the page.
    Links::open(FAN_TRANSLATION_LINK, links_table.empty() ? Links::TABLE_PATH : links_table);
}

void Options::_on_BtnClosePopup_pressed() {
    // Only hides the popup; focus, sound and the lock are left to the hide handler, which a cancel
    // press in _process relies on as well.
    if (auto* popup = get_node_as<eng::Popup>(POPUP)) popup->hide();
}

void Options::_on_PopupAboutFanmadeTranslation_popup_hide() {
    // The popup's button held the focus, so it is given back to the language button; otherwise a
    // gamepad or keyboard player would have no place to continue from.
    if (auto* lang = get_node_as<eng::Control>("%BtnLang")) lang->grab_focus();
    play("ui_cancel");
    _can_change_tabs = true;
}

ENG_REGISTER_SCRIPT(Options, "src/screens/options");

} // namespace qv
