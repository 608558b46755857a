/*
 * Fills an achievement row once, in _ready: the card's shared show_achievement sets picture and
 * enabled state, and the data it returns gives title and description. The achievement id must be
 * set before then, as nothing here reads it again.
 */
#include "src/ui_elements/button_achievement.hpp"

#include <utility>

#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui_elements/button_achievement_card.hpp"

namespace qv {

void ButtonAchievement::bind_members(eng::ClassBinder<ButtonAchievement>& b) {
    b.property("is_for_notif", &ButtonAchievement::is_for_notif);
    b.property("achievement", &ButtonAchievement::achievement);
}

void ButtonAchievement::_ready() {
    const eng::Dictionary data =
        ButtonAchievementCard::show_achievement(*this, get_node_as<eng::TextureRect>("Img"), achievement);
    // Already translated: a title that reads like a key must not be looked up again.
    for (const auto& [path, key] : {std::pair{"LblTitle", "name"}, std::pair{"LblDesc", "desc"}})
        if (auto* label = get_node_as<eng::Label>(path)) {
            label->set_translate(false);
            label->set_text(data.get(key).to_string());
        }
    // A disabled button can still take the focus, so a notice has to refuse it explicitly.
    if (is_for_notif) set_focus_mode(eng::Control::FOCUS_NONE);
}

ENG_REGISTER_SCRIPT(ButtonAchievement, "src/ui_elements/button_achievement");

} // namespace qv
