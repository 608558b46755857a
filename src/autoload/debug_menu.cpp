#include "src/autoload/debug_menu.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/bug_report.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

eng::ObjectID g_menu;

bool debug_build() { return Features::check("debug"); }

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool starts_with(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

DebugMenu::DebugMenu() { g_menu = get_instance_id(); }

void DebugMenu::bind_members(eng::ClassBinder<DebugMenu>& b) {
    b.method("run_command", &DebugMenu::run_command);
    b.method("go_to_path", &DebugMenu::go_to_path);
    b.property("player_no_death", &DebugMenu::player_no_death);
    b.property("player_oneshot", &DebugMenu::player_oneshot);
    b.property("using_console", &DebugMenu::using_console);
}

DebugMenu* DebugMenu::create() { return debug_build() ? new DebugMenu() : nullptr; }

DebugMenu* DebugMenu::singleton() { return dynamic_cast<DebugMenu*>(eng::ObjectDB::get(g_menu)); }

int64_t DebugMenu::read_number(const std::string& rest) {
    int64_t n = 0;
    for (char c : rest) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        if (n > (INT64_MAX - 9) / 10) break; // a wall of digits stops growing instead of wrapping
        n = n * 10 + (c - '0');
    }
    return n;
}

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
        if (!starts_with(text, command)) continue;
        vars->game_data.set(key, read_number(text.substr(std::string_view(command).size())));
        return true;
    }
    if (starts_with(text, "char")) {
        vars->current_player_char = trimmed(text.substr(4));
        return true;
    }
    if (starts_with(text, "set ach")) {
        Achievments* ach = Achievments::singleton();
        if (!ach) return false;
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
        eng::OS::get().set_clipboard(eng::to_json(eng::Value(vars->game_data)));
        return true;
    }
    if (text == "set gamedata") {
        eng::Value parsed;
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

void DebugMenu::_refresh_hud() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || !vars->GameScenario.get()) return;
    if (eng::Node* hud = vars->GameInterface.get()) hud->call_if_exists("update_hud_values", false);
}

void DebugMenu::_sound(const char* name) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

void add_debug_autoloads(eng::SceneTree& tree) {
    if (!debug_build()) return;
    tree.add_autoload("DebugMenu", DebugMenu::create());
    tree.add_autoload("BugReport", BugReport::create());
}

} // namespace qv
