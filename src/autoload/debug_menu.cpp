/*
 * Runs the in-game debug menu: cheats, scene jumps, free movement, display toggles and a text
 * console. Input or a button opens the panel, and the widget handlers then act on other
 * singletons: VarsGlobal for the record, SceneChanger for jumps, GamePause for holding the game.
 * Console text passes through run_command to _run, which edits the record or calls a singleton,
 * after which the HUD is refreshed. Entry points that change something test for the debug build
 * themselves, as the node may exist without it. Widgets are looked up once in _ready and may be
 * null, so each use checks first.
 */
#include "src/autoload/debug_menu.hpp"

#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/keys.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/io/scene_format.hpp"
#include "engine/platform/os.hpp"
#include "engine/platform/shell.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/touch_screen_button.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/bug_report.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_data.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/fps_monitor.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

// Set by the constructor, so the singleton can be found before the node enters the tree.
eng::ObjectID g_menu;

bool debug_build() { return Features::check("debug"); }

// Strips white space from both ends; a text of nothing but spaces becomes empty. The casts matter
// because isspace is undefined for a negative char.
std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Looks a widget up by its unique name in the scene. A missing node and a node of another type
// both give null, so an edited scene loses a feature instead of crashing.
template <class T>
T* find(eng::Node* self, const char* name) {
    return dynamic_cast<T*>(self->get_node_or_null(eng::cat("%", name)));
}

} // namespace

ENG_REGISTER_SCRIPT(DebugMenu, "src/autoload/debug_menu");

DebugMenu::DebugMenu() {
    g_menu = get_instance_id();
    set_layer(1);
    // The menu unpauses the tree it paused, so it has to keep running.
    set_pause_mode(eng::PauseMode::PROCESS);
    // Only free movement needs a per-frame step.
    set_process(false);
}

// The strings are the names seen by callers that go through the binder, so a renamed method needs
// its string checked as well.
void DebugMenu::bind_members(eng::ClassBinder<DebugMenu>& b) {
    b.method("run_command", &DebugMenu::run_command);
    b.method("go_to_path", &DebugMenu::go_to_path);
    b.method("toggle_menu", &DebugMenu::toggle_menu);
    b.method("close_menu", &DebugMenu::close_menu);
    b.property("player_no_death", &DebugMenu::player_no_death);
    b.property("player_oneshot", &DebugMenu::player_oneshot);
    b.property("using_console", &DebugMenu::using_console);
    b.method("_on_BtnOpenMenu_pressed", &DebugMenu::_on_BtnOpenMenu_pressed);
    b.method("_on_BtnSceneExplorer_pressed", &DebugMenu::_on_BtnSceneExplorer_pressed);
    b.method("_on_FileDialog_file_selected", &DebugMenu::_on_FileDialog_file_selected);
    b.method("_on_BtnGoToPath_pressed", &DebugMenu::_on_BtnGoToPath_pressed);
    b.method("_on_ChkBxShowFPS_toggled", &DebugMenu::_on_ChkBxShowFPS_toggled);
    b.method("_on_ChkBxShowInput_toggled", &DebugMenu::_on_ChkBxShowInput_toggled);
    b.method("_on_ChkBxMovePlayer_toggled", &DebugMenu::_on_ChkBxMovePlayer_toggled);
    b.method("_on_ChkBxNoDeath_toggled", &DebugMenu::_on_ChkBxNoDeath_toggled);
    b.method("_on_ChkBxOneshot_toggled", &DebugMenu::_on_ChkBxOneshot_toggled);
    b.method("_on_ChkBxPause_toggled", &DebugMenu::_on_ChkBxPause_toggled);
    b.method("_on_ChkBxDebugLabel_toggled", &DebugMenu::_on_ChkBxDebugLabel_toggled);
    b.method("_on_BtnFullHP_pressed", &DebugMenu::_on_BtnFullHP_pressed);
    b.method("_on_BtnFullMP_pressed", &DebugMenu::_on_BtnFullMP_pressed);
    b.method("_on_BtnFullBL_pressed", &DebugMenu::_on_BtnFullBL_pressed);
    b.method("_on_BtnClearStatus_pressed", &DebugMenu::_on_BtnClearStatus_pressed);
    b.method("_on_BtnResetSettings_pressed", &DebugMenu::_on_BtnResetSettings_pressed);
    b.method("_on_BtnGoTo_pressed", &DebugMenu::_on_BtnGoTo_pressed);
    b.method("_on_LnCommandConsole_text_entered", &DebugMenu::_on_LnCommandConsole_text_entered);
    b.method("_on_LnCommandConsole_focus_entered", &DebugMenu::_on_LnCommandConsole_focus_entered);
    b.method("_on_LnCommandConsole_focus_exited", &DebugMenu::_on_LnCommandConsole_focus_exited);
}

// Falls back to a bare menu when the scene is unusable. That one has no widgets, so the panel
// cannot open, but run_command still works because it needs none.
DebugMenu* DebugMenu::create() {
    if (!debug_build()) return nullptr;
    eng::Ref<eng::PackedScene> scene;
    std::string why;
    if (eng::ResourceLoader::load_scene(SCENE, scene, true, &why) == eng::Error::OK) {
        eng::Node* node = scene->instance();
        if (auto* menu = dynamic_cast<DebugMenu*>(node)) return menu;
        // The instanced tree has no owner yet, so a root of the wrong type has to be deleted here.
        if (node) eng::delete_object(node);
        why = "its root is not a DebugMenu";
    }
    eng::log_error(eng::cat("DebugMenu: the menu scene did not load (", why, "); only the console works"));
    return new DebugMenu();
}

DebugMenu* DebugMenu::singleton() { return dynamic_cast<DebugMenu*>(eng::ObjectDB::get(g_menu)); }

// Widgets are fetched before the build check, and outside a debug build the node then hides and
// stops taking input. In a debug build the visible state is derived from the check boxes, so the
// scene's own defaults decide what shows at the start.
void DebugMenu::_ready() {
    Menu = find<eng::Control>(this, "Menu");
    BtnOpenMenu = find<eng::TouchScreenButton>(this, "BtnOpenMenu");
    BtnSceneExplorer = find<eng::Button>(this, "BtnSceneExplorer");
    LnScenePath = find<eng::LineEdit>(this, "LnScenePath");
    LnCommandConsole = find<eng::LineEdit>(this, "LnCommandConsole");
    ChkBxShowFPS = find<eng::CheckBox>(this, "ChkBxShowFPS");
    ChkBxShowInput = find<eng::CheckBox>(this, "ChkBxShowInput");
    FPSMonitorNode = find<FPSMonitor>(this, "FPSMonitor");
    GamepadInput = find<eng::Control>(this, "GamepadInput");
    FileDialog = find<eng::NativeFileDialog>(this, "FileDialog");

    if (!debug_build()) {
        set_visible(false);
        set_process_input(false);
        return;
    }
    // Hides the labels already in the tree and sets the flag that _on_tree_node_added reads for
    // later ones.
    _show_debug_labels(false);
    // Rooms come later than this; their labels follow the check box too.
    get_tree()->connect("node_added", eng::callable_mp(this, &DebugMenu::_on_tree_node_added));
    // A computer gets the scene explorer button, other devices get the touch button that opens the
    // menu.
    const bool pc = Features::check("pc");
    if (BtnOpenMenu) BtnOpenMenu->set_visible(!pc);
    if (BtnSceneExplorer) BtnSceneExplorer->set_visible(pc);
    if (Menu) Menu->set_visible(false);
    if (FPSMonitorNode) FPSMonitorNode->set_enabled(ChkBxShowFPS && ChkBxShowFPS->is_pressed());
    if (GamepadInput) GamepadInput->set_visible(ChkBxShowInput && ChkBxShowInput->is_pressed());
    if (FileDialog) FileDialog->current_dir = (std::filesystem::path(eng::ResourceFS::content_root()) / EXPLORER_DIR).string();
    _show_scene_path();
}

bool DebugMenu::is_menu_open() const { return Menu && Menu->is_visible(); }

// Works in steps: while the console has the focus, a call just takes the focus away and the menu
// stays open; the next call closes it. Opening does not pause the game, which is left to the pause
// check box.
void DebugMenu::toggle_menu() {
    if (!debug_build()) return;
    if (LnCommandConsole && LnCommandConsole->has_focus()) {
        LnCommandConsole->release_focus();
        return;
    }
    if (!Menu) return;
    if (is_menu_open()) {
        close_menu();
        return;
    }
    // Refreshed at each opening, since the current scene may have changed while the menu was
    // closed.
    _show_scene_path();
    Menu->set_visible(true);
}

void DebugMenu::close_menu() {
    // Focus is given up before the panel is hidden, so that key presses do not go on into a field
    // nobody can see.
    if (LnCommandConsole && LnCommandConsole->has_focus()) LnCommandConsole->release_focus();
    if (Menu) Menu->set_visible(false);
}

void DebugMenu::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!debug_build() || !event) return;
    // The report form sits on top and owns the keys while it shows.
    if (auto* form = dynamic_cast<BugReport*>(get_node_or_null("/root/BugReport")); form && form->is_visible()) return;
    bool toggle = false;
    // Echo events are ignored; otherwise holding Escape would open and close the menu over and
    // over.
    if (auto* key = dynamic_cast<const eng::InputEventKey*>(event.get()))
        toggle = key->is_pressed() && !key->is_echo() && key->get_scancode() == eng::KEY_ESCAPE;
    // The pad's way in: both focus buttons held, then accept.
    if (!toggle && event->is_action_pressed("ui_accept")) {
        eng::Input& input = eng::Input::get();
        toggle = input.is_action_pressed("ui_focus_next") && input.is_action_pressed("ui_focus_prev");
    }
    if (!toggle) return;
    toggle_menu();
    // Marks the press as used, also when it merely took the focus from the console, so that later
    // input handlers do not act on the same Escape or accept.
    if (eng::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

// Moves the heroine by hand while free movement is on. The reference is read anew each frame, and
// a frame without a heroine is skipped, so the mode survives a change of room.
void DebugMenu::_process(double delta) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    if (!player) return;
    // A new room brings a new heroine, whose physics starts on again.
    if (player->get_instance_id() != _held_player) _hold_player(player, true);
    auto* body = dynamic_cast<eng::Node2D*>(player);
    if (!body) return;
    static const std::array<std::pair<const char*, eng::Vector2>, 4> dirs{{
        {"ui_up", eng::Vector2(0, -1)},
        {"ui_down", eng::Vector2(0, 1)},
        {"ui_left", eng::Vector2(-1, 0)},
        {"ui_right", eng::Vector2(1, 0)},
    }};
    // The first held direction in table order wins and the loop stops, so there are no diagonals:
    // up and right together move up.
    for (const auto& [action, dir] : dirs) {
        if (!eng::Input::get().is_action_pressed(action)) continue;
        // The position is set directly, with no collision step in between. Scaling by delta keeps
        // the speed even: at 60 frames a second, each frame moves a sixtieth of FREE_MOVE_SPEED.
        body->set_position(body->get_position() + dir * (FREE_MOVE_SPEED * delta));
        break;
    }
}

// Switching on without a heroine is fine, since _process takes hold of one as soon as she appears.
void DebugMenu::set_free_movement(bool on) {
    if (!debug_build()) return;
    set_process(on);
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    if (on) {
        if (player) _hold_player(player, true);
        return;
    }
    // Releases the node that was actually held, found by its id. The current heroine may be
    // another one, and the held one may be gone by now, in which case there is nothing to release.
    if (eng::Node* held = dynamic_cast<eng::Node*>(eng::ObjectDB::get(_held_player))) _hold_player(held, false);
    _held_player = eng::ObjectID();
}

// Stops or restarts the node's physics step and remembers its id, which _process compares to
// notice a new heroine. Releasing leaves the velocity alone.
void DebugMenu::_hold_player(eng::Node* player, bool held) {
    player->set_physics_process(!held);
    // Whatever speed it had would carry on the moment physics comes back.
    if (held && player->has_property("velocity")) player->set("velocity", eng::Vector2());
    _held_player = held ? player->get_instance_id() : eng::ObjectID();
}

// Gathers the digits and skips everything else: " 120" gives 120, "1a2" gives 12, "-5" gives 5,
// and a text without digits gives 0.
int64_t DebugMenu::read_number(const std::string& rest) {
    int64_t n = 0;
    for (char c : rest) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        // The limit leaves room for one more digit: the largest n let through, 922337203685477579,
        // becomes at most 9223372036854775799, still below INT64_MAX.
        if (n > (INT64_MAX - 9) / 10) break; // a wall of digits stops growing instead of wrapping
        n = n * 10 + (c - '0');
    }
    return n;
}

// Maps the value of a go-to button to a scene path without prefix or extension. The match is exact
// and case-sensitive; an unknown value gives an empty text, which the caller must test.
std::string DebugMenu::goto_scene_for(const std::string& value) {
    static const std::array<std::pair<const char*, const char*>, 12> scenes{{
        {"amerithia", "stages/vask/amerithia/amerithia_station"},
        {"stralsund", "stages/vask/stralsund/stralsund34"},
        {"eldralis", "stages/vask/eldralis_woods/eldralis_station"},
        {"aridiah", "stages/vask/aridiah/aridiah_station"},
        {"rivorire", "stages/vask/rivorire/rivorire_32b"},
        {"tahuatepetl", "stages/vask/tahuatepet/tahua22"},
        {"eztilia", "stages/vask/eztilia/eztilia_station"},
        {"train", "stages/vask/amerithia/train_event_1"},
        {"clocktower", "stages/vask/clock_tower/clock5"},
        {"clocktowertop", "stages/vask/clock_tower/clocktower_top"},
        {"marimba", "stages/vask/tahuatepet/tahua33"},
        {"test", "stages/dev_room/test_room"},
    }};
    for (const auto& [key, scene] : scenes)
        if (value == key) return scene;
    return {};
}

// Validation writes the path to use into clean, and that one is opened, not the typed text. The
// bare content root is refused because it names no scene. The result is false as well when there
// is no SceneChanger.
bool DebugMenu::go_to_path(const std::string& path) {
    if (!debug_build()) return false;
    std::string clean;
    // A typed path may climb out with ".." or name a user or system file; only content opens.
    if (!eng::validate_resource_path(trimmed(path), clean) || clean == "res://") {
        _sound("ui_incorrect");
        return false;
    }
    _sound("ui_accept");
    SceneChanger* changer = SceneChanger::singleton();
    return changer && changer->change_scene(clean);
}

// Wraps _run with the feedback: a refused command plays the error sound and leaves the HUD alone,
// an accepted one refreshes it, since it may have changed a shown value.
bool DebugMenu::run_command(const std::string& text) {
    if (!debug_build()) return false;
    if (!_run(text)) {
        _sound("ui_incorrect");
        return false;
    }
    _sound("ui_success");
    _refresh_hud();
    return true;
}

// Tries the commands from top to bottom. The stat commands, "char" and "set ach" match by prefix
// and use the rest of the text as their argument; the others must match exactly, so a trailing
// space makes them unknown.
bool DebugMenu::_run(const std::string& text) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    static const std::array<std::pair<const char*, const char*>, 6> stats{{
        {"sethp", "player_hp_now"},
        {"setatk", "player_atk"},
        {"setdef", "player_def"},
        {"setint", "player_int"},
        {"setlvl", "lvl"},
        {"setexp", "exp"},
    }};
    for (const auto& [command, key] : stats) {
        if (!text.starts_with(command)) continue;
        // "sethp 50" leaves " 50" after the command and stores 50 in player_hp_now. The number is
        // not held to the maximum, and "sethp" alone stores 0.
        vars->game_data.set(key, read_number(text.substr(std::string_view(command).size())));
        return true;
    }
    if (text.starts_with("char")) {
        vars->current_player_char = trimmed(text.substr(4));
        return true;
    }
    if (text.starts_with("set ach")) {
        Achievments* ach = Achievments::singleton();
        if (!ach) return false;
        // "set ach" is 7 characters long, so "set ach first" passes "first".
        ach->obtain_ach(trimmed(text.substr(7)));
        return true;
    }
    if (text == "clear achievements") {
        Achievments* ach = Achievments::singleton();
        if (!ach) return false;
        ach->clear_ach();
        return true;
    }
    if (text == "onehp") {
        vars->game_data.set("player_hp_now", int64_t(1));
        return true;
    }
    if (text == "get gamedata") {
        // Copies the whole record as JSON; "set gamedata" reads the same form back.
        eng::OS::get().set_clipboard(eng::to_json(eng::Value(vars->game_data)));
        return true;
    }
    if (text == "set gamedata") {
        eng::Value parsed;
        // Valid JSON is not enough: a list or a bare number has no keys to form a record, so it is
        // refused before the current one is touched.
        if (eng::parse_json(eng::OS::get().get_clipboard(), parsed) != eng::Error::OK ||
            parsed.type() != eng::ValueType::DICTIONARY) {
            eng::log_error("DebugMenu: the clipboard holds no JSON object; the record stays as it was.");
            return false;
        }
        // The same checks as a loaded save: a broken record must not reach the game.
        std::string why;
        if (vars->set_game_data(VarsGlobal::get_dict_parsed_fixed(parsed.to_dictionary()), &why) != eng::Error::OK) {
            eng::log_error(eng::cat("DebugMenu: clipboard record refused: ", why));
            return false;
        }
        return true;
    }
    if (text == "doom") {
        SceneChanger* changer = SceneChanger::singleton();
        if (changer) changer->change_scene("stages/vask/misc/roomdoom");
        return true;
    }
    return false;
}

// Does nothing outside a running scenario. The HUD method is called by name and only if present,
// so another kind of interface node is left alone.
void DebugMenu::_refresh_hud() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || !vars->GameScenario.get()) return;
    if (eng::Node* hud = vars->GameInterface.get()) hud->call_if_exists("update_hud_values", false);
}

void DebugMenu::_sound(const char* name) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}


// Turns a system path from the file dialog into the scene name that the path field takes. With the
// content root "/game/content", the file "/game/content/stages/dev_room/test_room" plus a scene
// suffix gives "stages/dev_room/test_room". A path outside the root, or one that cannot be
// resolved, gives an empty text.
std::string DebugMenu::content_path_of(const std::string& os_path) {
    namespace fs = std::filesystem;
    const std::string root_text = eng::ResourceFS::content_root();
    if (root_text.empty() || os_path.empty()) return {};
    std::error_code ec;
    // Both paths are made canonical first, so that links and ".." parts are resolved before the
    // comparison, which looks at the text alone.
    const fs::path root = fs::weakly_canonical(fs::path(root_text), ec);
    if (ec) return {};
    const fs::path file = fs::weakly_canonical(fs::path(os_path), ec);
    if (ec) return {};
    const fs::path rel = file.lexically_relative(root);
    // A relative path that starts with ".." leaves the root; an empty one means that the two share
    // no base, such as two drives on Windows.
    if (rel.empty() || *rel.begin() == "..") return {};
    // The generic form uses forward slashes on Windows too, as content paths do.
    std::string out = rel.generic_string();
    // Scenes are named without their file extension everywhere else.
    for (std::string_view ext : {eng::SCENE_FILE_SUFFIX, eng::RESOURCE_FILE_SUFFIX})
        if (out.ends_with(ext)) {
            out.resize(out.size() - ext.size());
            // One suffix at most is removed.
            break;
        }
    return out;
}

void DebugMenu::_on_BtnOpenMenu_pressed() { toggle_menu(); }

void DebugMenu::_on_BtnSceneExplorer_pressed() {
    if (!debug_build() || !FileDialog) return;
    eng::ShellResult r = FileDialog->popup();
    if (!r.ok()) _toast(r.message);
}

// Picking a file only fills the path field; the jump itself waits for the go button, which passes
// the text through go_to_path and its checks.
void DebugMenu::_on_FileDialog_file_selected(const std::string& path) {
    if (!debug_build() || !LnScenePath) return;
    const std::string scene = content_path_of(path);
    if (scene.empty()) {
        _sound("ui_incorrect");
        _toast("Only scenes inside the game's content can be opened.");
        return;
    }
    LnScenePath->set_text(scene);
    _sound("ui_changed_value2");
}

void DebugMenu::_on_BtnGoToPath_pressed() {
    if (LnScenePath) go_to_path(LnScenePath->get_text());
}

void DebugMenu::_on_ChkBxShowFPS_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    if (FPSMonitorNode) FPSMonitorNode->set_enabled(on);
}

void DebugMenu::_on_ChkBxShowInput_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    if (GamepadInput) GamepadInput->set_visible(on);
}

void DebugMenu::_on_ChkBxMovePlayer_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    set_free_movement(on);
}

void DebugMenu::_on_ChkBxNoDeath_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    player_no_death = on;
}

void DebugMenu::_on_ChkBxOneshot_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    player_oneshot = on;
}

void DebugMenu::_on_ChkBxPause_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    // The menu names itself as the holder, and release must be given the same object that hold
    // was.
    if (GamePause* pause = GamePause::singleton()) on ? pause->hold(this) : pause->release(this);
}

void DebugMenu::_on_ChkBxDebugLabel_toggled(bool on) {
    if (!debug_build()) return;
    _sound("ui_changed_value2");
    _show_debug_labels(on);
}

// Copies the maximum over the current value, so a maximum of 120 makes the current value 120. A
// record without the maximum key yields 0.
void DebugMenu::_refill(const char* now_key, const char* max_key) {
    if (!debug_build()) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    vars->game_data.set(now_key, vars->game_data.get(max_key, int64_t(0)).to_int());
    _sound("ui_success");
    _refresh_hud();
}

void DebugMenu::_on_BtnFullHP_pressed() { _refill("player_hp_now", "player_hp_max"); }
void DebugMenu::_on_BtnFullMP_pressed() { _refill("player_mp_now", "player_mp_max"); }
void DebugMenu::_on_BtnFullBL_pressed() { _refill("player_bl_now", "player_bl_max"); }

void DebugMenu::_on_BtnClearStatus_pressed() {
    if (!debug_build()) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    // Sets the flags to false rather than removing them, so the keys stay in the record.
    for (const char* key : {"player_injured", "player_poisoned", "player_cursed"}) vars->game_data.set(key, false);
    _sound("ui_success");
    _refresh_hud();
}

// Deletes the file that Config picked for this device, and leaves the settings in memory as they
// are until the restart. If the deletion fails, or there is no Config, a notice shows the error
// number and the menu stays open with the game running on.
void DebugMenu::_on_BtnResetSettings_pressed() {
    if (!debug_build()) return;
    Config* config = Config::singleton();
    const eng::Error e = config ? eng::remove_file(config->get_path()) : eng::Error::ERR_UNCONFIGURED;
    if (e != eng::Error::OK) {
        _toast(eng::cat("Error removing file: ", int(e)));
        return;
    }
    _toast("Settings removed. Re-start game.");
    _sound("ui_accept");
    close_menu();
    // Nothing may write the settings back before the restart.
    if (GamePause* pause = GamePause::singleton()) pause->hold(this);
}

void DebugMenu::_on_BtnGoTo_pressed(const std::string& value) {
    if (!debug_build()) return;
    const std::string scene = goto_scene_for(value);
    if (scene.empty()) {
        eng::log_error(eng::cat("DebugMenu: no scene for the go-to value \"", value, "\""));
        _sound("ui_incorrect");
        return;
    }
    // The menu is closed before the change, so that it does not cover the new scene. An unknown
    // value returned above and leaves it open.
    close_menu();
    _sound("ui_success");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(scene);
}

void DebugMenu::_on_LnCommandConsole_text_entered(const std::string& text) {
    // A refused command stays in the field, so a typing mistake can be corrected without entering
    // it all again.
    if (run_command(text) && LnCommandConsole) LnCommandConsole->clear();
}

void DebugMenu::_on_LnCommandConsole_focus_entered() {
    if (debug_build()) using_console = true;
}

// Has no build check, unlike its counterpart: clearing the flag is harmless in any build. Text
// that was not entered is dropped with the focus.
void DebugMenu::_on_LnCommandConsole_focus_exited() {
    using_console = false;
    if (LnCommandConsole) LnCommandConsole->clear();
}

// Runs for each node added to the tree, so it filters by type, flag and group. While labels are
// shown, a new one keeps the visibility that its own scene gave it.
void DebugMenu::_on_tree_node_added(eng::Object* node) {
    auto* item = dynamic_cast<eng::CanvasItem*>(node);
    if (item && !_debug_labels_shown && item->is_in_group(DEBUG_LABEL_GROUP)) item->set_visible(false);
}

void DebugMenu::_show_debug_labels(bool show) {
    // The flag is stored before the tree is checked, so that nodes added later follow the choice
    // even if no label could be changed now.
    _debug_labels_shown = show;
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    for (eng::Node* n : tree->get_nodes_in_group(DEBUG_LABEL_GROUP))
        if (auto* item = dynamic_cast<eng::CanvasItem*>(n)) item->set_visible(show);
}

void DebugMenu::_show_scene_path() {
    eng::SceneTree* tree = get_tree();
    if (!LnScenePath || !tree) return;
    eng::Node* scene = tree->get_current_scene();
    // Without a current scene the field is emptied, so it does not go on showing the previous
    // path.
    LnScenePath->set_text(scene ? scene->get_filename() : std::string());
}

void DebugMenu::_toast(const std::string& text) {
    // Errors can be raised while the menu is outside the tree; the notice is then dropped.
    if (!is_inside_tree()) return;
    if (Notification* n = Notification::singleton()) n->show_notif(text, 2.0);
}

// Has to run after the singletons that the debug start fills are in the tree. Past the build
// check, the create() calls of DebugData and DebugMenu do not return null, because they test the
// same tag.
void add_debug_autoloads(eng::SceneTree& tree) {
    if (!debug_build()) return;
    // After VarsGlobal and ElementalCircuits, whose record and grants it fills.
    tree.add_autoload("DebugData", DebugData::create());
    tree.add_autoload("DebugMenu", DebugMenu::create());
    tree.add_autoload("BugReport", BugReport::create());
}

} // namespace qv
