/*
 * Shows an achievement from the Achievments autoload on a button and sends its texts out by signal
 * when the card gains the focus. The card keeps the data it got in _ready, so focus events need no
 * new lookup, but an unlock after that does not change the card by itself.
 */
#include "src/ui_elements/button_achievement_card.hpp"

#include "engine/core/callable.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/achievments.hpp"

namespace qv {

void ButtonAchievementCard::bind_members(eng::ClassBinder<ButtonAchievementCard>& b) {
    b.property("achievement", &ButtonAchievementCard::achievement);
    b.method("_on_focus_entered", &ButtonAchievementCard::_on_focus_entered);
    b.signal("focused", {"title", "description"});
}

eng::Dictionary ButtonAchievementCard::show_achievement(eng::BaseButton& button, eng::TextureRect* picture,
                                                        const std::string& id) {
    Achievments* ach = Achievments::singleton();
    // Without the autoload the button and picture stay as they were and the caller gets an empty
    // dictionary.
    if (!ach) return {};
    eng::Dictionary data = ach->get_ach_data(id);
    const bool unlocked = ach->is_ach_unlocked(id);
    button.set_disabled(!unlocked);
    // The picture is optional; the button's state and the returned data do not depend on it.
    if (picture)
        picture->set_texture(
            eng::Texture::load_or_placeholder(data.get(unlocked ? "imgpath" : "imgpath_locked").to_string()));
    return data;
}

void ButtonAchievementCard::_ready() {
    _data = show_achievement(*this, get_node_as<eng::TextureRect>("Img"), achievement);
    connect("focus_entered", eng::callable_mp(this, &ButtonAchievementCard::_on_focus_entered));
}

void ButtonAchievementCard::_on_focus_entered() {
    emit_signal("focused", _data.get("name").to_string(), _data.get("desc").to_string());
}

ENG_REGISTER_SCRIPT(ButtonAchievementCard, "src/ui_elements/button_achievement_card");

} // namespace qv
