/*
 * Runs the page of assist options from one table that pairs each option's config key with the
 * translation key of its description. Focusing an option looks its text up in that table and the
 * reset walks the same table, so a rule added there gets both. The return button and ui_cancel
 * share one way back. Sounds, config, notices and scene changes go through autoload singletons,
 * each checked for null before use.
 */
#include "src/screens/dificulty_options.hpp"

#include <optional>
#include <utility>

#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

namespace {

constexpr const char* OPTIONS_SCREEN = "src/screens/options";
constexpr const char* DESCRIPTION = "PanelDescription/Label";
constexpr const char* RETURN = "VBoxContainer/BtnReturn";

// The four helping rules and what each does.
constexpr std::pair<const char*, const char*> ASSISTS[] = {
    {"unbreakable_will", "ABOUTUNBREAKABLEWILL"},
    {"dynamic_knockback", "ABOUTDYNAMICKNOCKBACK"},
    {"desperation_attack", "ABOUTDESPERATIONATTACK"},
    {"enemyinforealtime", "ABOUTENEMYINFOREALTIME"},
};

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

} // namespace

void DificultyOptions::bind_members(eng::ClassBinder<DificultyOptions>& b) {
    b.method("show_description", &DificultyOptions::show_description);
    b.method("reset_defaults", &DificultyOptions::reset_defaults);
    b.method("return_to_options", &DificultyOptions::return_to_options);
    b.method("_on_option_focused", &DificultyOptions::_on_option_focused);
    b.method("_on_BtnResetDefault_pressed", &DificultyOptions::_on_BtnResetDefault_pressed);
    b.method("_on_BtnReturn_pressed", &DificultyOptions::_on_BtnReturn_pressed);
}

void DificultyOptions::_ready() {
    if (auto* back = get_node_as<eng::Control>(RETURN)) back->grab_focus();
    // No option has been asked about yet; the empty name matches no key in the table, so the label
    // starts blank.
    show_description("");
}

void DificultyOptions::_process(double) {
    if (eng::Input::get().is_action_just_pressed("ui_cancel")) return_to_options();
}

// A plain search by exact name: "dynamic_knockback" gives "ABOUTDYNAMICKNOCKBACK", while an
// unknown name falls through to the empty string, which blanks the label.
std::string DificultyOptions::description_key(const std::string& option) {
    for (const auto& [key, about] : ASSISTS)
        if (option == key) return about;
    return "";
}

void DificultyOptions::show_description(const std::string& option) {
    if (auto* label = get_node_as<eng::Label>(DESCRIPTION)) label->set_text(description_key(option));
}

void DificultyOptions::reset_defaults() {
    play("ui_success");
    // Only the table's keys are written, and a key with no entry in the config is passed over.
    if (Config* config = Config::singleton())
        for (const auto& [key, about] : ASSISTS)
            if (std::optional<Config::Entry> entry = config->find_entry("difficulty", key)) config->set_value("difficulty", key, entry->value);
    if (Notification* notif = Notification::singleton()) notif->show_notif(eng::tr("CONF_BY_DEFAULT_DONE"));
}

void DificultyOptions::return_to_options() {
    play("ui_cancel");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(OPTIONS_SCREEN);
}

ENG_REGISTER_SCRIPT(DificultyOptions, "src/screens/dificulty_options");

} // namespace qv
