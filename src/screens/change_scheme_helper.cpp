/*
 * Previews prompt schemes on a pad picture and writes the one on show to the settings on request.
 * show_scheme turns a choice, or the stored settings, into a frame for each button sprite, and
 * save_scheme reads the frames back from the picture's sprites. The picture itself therefore holds
 * the unsaved choice, and leaving without saving needs no undo.
 */
#include "src/screens/change_scheme_helper.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/ui_elements/button_options_menu.hpp"

namespace qv {

namespace {

constexpr const char* OPTIONS_SCREEN = "src/screens/options";
constexpr const char* PAD_PICTURE = "ControlGamepad/GamepadTester";

// Every scheme names the same sixteen buttons; the default one lists them.
const std::vector<std::pair<std::string, int>>& scheme_buttons() { return *Config::prompt_scheme("xb2_scheme"); }

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

} // namespace

void ChangeSchemeHelper::bind_members(eng::ClassBinder<ChangeSchemeHelper>& b) {
    b.method("show_scheme", &ChangeSchemeHelper::show_scheme);
    b.method("save_scheme", &ChangeSchemeHelper::save_scheme);
    b.method("return_to_options", &ChangeSchemeHelper::return_to_options);
    b.method("_on_BtnScheme_value_changed", &ChangeSchemeHelper::_on_BtnScheme_value_changed);
    b.method("_on_BtnSave_pressed", &ChangeSchemeHelper::_on_BtnSave_pressed);
    b.method("_on_BtnReturn_pressed", &ChangeSchemeHelper::_on_BtnReturn_pressed);
}

void ChangeSchemeHelper::_ready() {
    if (auto* btn = get_node_as<ButtonOptionsMenu>("VBoxContainer/BtnScheme")) {
        btn->grab_focus();
        btn->_update_value(false);
    }
    show_scheme("");
}

// The stored frames are gathered first, with 0 for a button that has none, and are replaced as a
// whole when the choice leads to a known scheme. A null from prompt_scheme leaves the stored ones
// in place.
void ChangeSchemeHelper::show_scheme(const std::string& choice) {
    std::vector<std::pair<std::string, int>> shown;
    for (const auto& entry : scheme_buttons())
        shown.emplace_back(entry.first, int(Config::read_checked("controller_helper", entry.first, 0).to_int()));
    if (const auto* scheme = Config::prompt_scheme(Config::scheme_for_choice(choice))) shown = *scheme;
    // A button without a sprite in the picture is passed over here, and so save_scheme has nothing
    // to write for it.
    for (const auto& [button, frame] : shown)
        if (auto* sprite = get_node_as<eng::Sprite>(eng::cat(PAD_PICTURE, "/", button))) sprite->set_frame(frame);
}

int ChangeSchemeHelper::get_shown_frame(const std::string& button) const {
    auto* sprite = get_node_as<eng::Sprite>(eng::cat(PAD_PICTURE, "/", button));
    return sprite ? sprite->get_frame() : -1;
}

void ChangeSchemeHelper::save_scheme() {
    play("ui_success");
    if (Notification* n = Notification::singleton()) n->show_notif(eng::tr("CHANGESSAVED"));
    Config* config = Config::singleton();
    eng::Node* picture = get_node_or_null(PAD_PICTURE);
    if (!config || !picture) return;
    // Each sprite's node name is its settings key, the same name show_scheme looks up, so renaming
    // a sprite cuts it off from its saved frame. A sprite named B1 on frame 7 is stored as B1 = 7
    // under controller_helper.
    for (eng::Node* child : picture->get_children())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
            config->set_value("controller_helper", std::string(sprite->get_name()), int64_t(sprite->get_frame()));
}

void ChangeSchemeHelper::return_to_options() {
    play("ui_accept");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(OPTIONS_SCREEN);
}

void ChangeSchemeHelper::_on_BtnScheme_value_changed(const std::string&, bool, const eng::Value& value, const std::string&,
                                                     const std::string&) {
    show_scheme(value.to_string());
}

ENG_REGISTER_SCRIPT(ChangeSchemeHelper, "src/screens/change_scheme_helper");

} // namespace qv
