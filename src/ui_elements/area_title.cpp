/*
 * Writes an area's name into the banner and plays the animation that fits the current language.
 */
#include "src/ui_elements/area_title.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"

namespace qv {

void AreaTitle::bind_members(eng::ClassBinder<AreaTitle>& b) { b.method("play", &AreaTitle::play); }

void AreaTitle::play(const std::string& txt) {
    auto* label = get_node_as<eng::Label>("Label");
    if (label) label->set_text(txt);
    Config* config = Config::singleton();
    const eng::Value lang = config ? config->get_value("gameplay", "lang", "en") : eng::Value("en");
    // A missing configuration or a value that is no text counts as English; "en" plays "show",
    // while "fr" would play "show_noshader".
    const bool english = lang.type() != eng::ValueType::STRING || lang.to_string() == "en";
    // The material carries the shader, so it is dropped before the variant without a shader plays.
    if (!english && label) label->set_material(nullptr);
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    const char* shown = english ? "show" : "show_noshader";
    if (!anim || !anim->has_animation(shown)) return;
    anim->stop();
    anim->play(shown);
}

ENG_REGISTER_SCRIPT(AreaTitle, "src/ui_elements/area_title");

} // namespace qv
