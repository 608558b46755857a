/*
 * Runs the main menu. _ready trims the entry list to the build and platform, and _process waits
 * out the intro animation, then hands the current entry's id to open_entry, which changes scene,
 * opens an overlay, follows a link or quits. An accepted scene change sets _leaving, after which
 * _process reads no more input. Where the store is not running, links or other screens take its
 * place.
 */
#include "src/screens/main_menu.hpp"

#include "engine/core/callable.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/os.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/button.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/links.hpp"
#include "src/ui_elements/button_list_vertical_scroll.hpp"

namespace qv {

namespace {

constexpr const char* MUSIC = "main_menu_theme";
constexpr double MUSIC_FADE = 2.0; // s
constexpr const char* LIST = "ButtonListVerticalScroll";
constexpr const char* CONSOLE_HIDDEN_PANEL = "PanelLinks";
constexpr const char* LOGIN_ROW = "HBxAndroidPlayGamesLogin";
constexpr const char* LOGIN_BUTTON = "HBxAndroidPlayGamesLogin/BtnLoginPlaygamesAndroid";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

} // namespace

void MainMenu::bind_members(eng::ClassBinder<MainMenu>& b) {
    b.property("links_table", &MainMenu::links_table);
    b.method("open_entry", &MainMenu::open_entry);
    b.method("_on_BtnLoginPlaygamesAndroid_pressed", &MainMenu::_on_BtnLoginPlaygamesAndroid_pressed);
}

std::string MainMenu::_table() const { return links_table.empty() ? Links::TABLE_PATH : links_table; }

void MainMenu::_ready() {
    _list = get_node_as<ButtonListVerticalScroll>(LIST);
    _intro = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    VarsGlobal* vars = VarsGlobal::singleton();
    const bool console = vars && vars->on_console;
    if (_list) {
        if (Features::check("release")) _list->remove_by_id("dev_room");
        if (console) _list->remove_by_id("prequel");
        // The website entry survives only in a "nostore" build off console; a "nostore" build on
        // console still loses it.
        if (console || !Features::check("nostore")) _list->remove_by_id("website");
        if (console || Features::check("web")) _list->remove_by_id("exit");
    }
    if (console)
        if (eng::Node* panel = get_node_or_null(CONSOLE_HIDDEN_PANEL)) panel->queue_free();
    eng::CloudGameServices& cloud = eng::cloud_services();
    if (auto* row = get_node_as<eng::CanvasItem>(LOGIN_ROW)) row->set_visible(cloud.is_running());
    if (cloud.is_running()) {
        // Connected before the query, so that an answer given at once still finds its handlers.
        cloud.connect("sign_in_result", eng::callable_mp(this, &MainMenu::_on_sign_in_result));
        cloud.connect("player_loaded", eng::callable_mp(this, &MainMenu::_on_player_loaded));
        cloud.query_signed_in();
    }
    if (Audio* audio = Audio::singleton()) audio->play_music(MUSIC, "high", MUSIC_FADE);
    if (_intro && _intro->has_animation(INTRO)) _intro->play(INTRO);
}

void MainMenu::_process(double delta) {
    if (_leaving) return;
    eng::Input& input = eng::Input::get();
    if (_intro && _intro->is_playing()) {
        if (input.is_action_just_pressed("ui_accept") || input.is_action_just_pressed("ui_start")) {
            // Skipping jumps to INTRO_SKIP_TO, 5 seconds in, rather than stopping the animation,
            // so its remaining part still plays.
            _intro->seek(INTRO_SKIP_TO, true);
            _intro->advance(delta);
        }
        // Returning here keeps the press that skips the intro from also opening an entry.
        return;
    }
    if (!input.is_action_just_pressed("ui_accept")) return;
    play("ui_success");
    if (_list) open_entry(_list->get_item_current_id());
}

void MainMenu::_change(const char* scene) {
    SceneChanger* changer = SceneChanger::singleton();
    // A refused change leaves _leaving false, so the menu goes on answering.
    _leaving = changer && changer->change_scene(scene);
}

// An id that matches no branch does nothing. No sound is played here, so a caller that wants one
// plays it first, as _process does.
void MainMenu::open_entry(const std::string& id) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::StoreServices& store = eng::store_services();
    if (id == "start" || id == "dev_room") {
        // Both entries lead to the save slots; the stage chosen here decides whose saves that
        // screen shows.
        if (vars) vars->selected_stage = id == "start" ? "vask" : "dev_room";
        _change(SAVE_SLOTS);
    } else if (id == "gallery") {
        _change(GALLERY);
    } else if (id == "achievements") {
        // The store's overlay comes first, then the cloud service once the player has signed in,
        // then the game's own screen.
        if (store.is_running()) store.activate_overlay(eng::StoreOverlay::ACHIEVEMENTS);
        else if (_signed_in) eng::cloud_services().show_achievements();
        else _change(ACHIEVEMENTS);
    } else if (id == "options") {
        _change(OPTIONS);
    } else if (id == "credits") {
        _change(CREDITS);
    } else if (id == "prequel") {
        _open_prequel();
    } else if (id == "website") {
        _open_website();
    } else if (id == "exit") {
        get_tree()->quit();
    }
}

void MainMenu::_open_prequel() {
    eng::StoreServices& store = eng::store_services();
    if (store.is_running()) {
        // An id of 0 means the table has no usable entry, and nothing opens.
        if (const uint64_t id = Links::store_id("prequel_store_id", _table())) store.activate_overlay_store(id);
        return;
    }
    const std::string system = eng::OS::get().get_name();
    const char* key = "web";
    // The order matters: a "pc" build without "nostore" takes "prequel_pc" whatever the system is
    // called. A "pc" build with "nostore" on neither Android nor iOS keeps "web".
    if (Features::check("pc") && !Features::check("nostore")) key = "prequel_pc";
    else if (system == "Android") key = "prequel_android";
    else if (system == "iOS") key = "prequel_ios";
    Links::open(key, _table());
}

void MainMenu::_open_website() {
    eng::StoreServices& store = eng::store_services();
    if (!store.is_running()) {
        Links::open("website", _table());
        return;
    }
    // The overlay is given the address itself, so an empty one is caught here.
    if (const std::string url = Links::url("website", _table()); !url.empty()) store.activate_overlay_web_page(url);
}

void MainMenu::_on_sign_in_result(bool signed_in) {
    _signed_in = signed_in;
    if (signed_in) eng::cloud_services().load_current_player(true);
}

void MainMenu::_on_player_loaded(int64_t error, const eng::Dictionary& player) {
    // After an error the login button keeps the text it had.
    if (error != 0) return;
    if (auto* button = get_node_as<eng::Button>(LOGIN_BUTTON)) button->set_text(player.get("display_name").to_string());
}

void MainMenu::_on_BtnLoginPlaygamesAndroid_pressed() {
    play("ui_success");
    // Once signed in, the button only plays its sound.
    if (!_signed_in) eng::cloud_services().show_sign_in();
}

ENG_REGISTER_SCRIPT(MainMenu, "src/screens/main_menu");

} // namespace qv
