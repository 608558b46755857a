#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/button.hpp"

namespace eng {
class TextureRect;
}

namespace qv {

// One achievement on the achievements screen: its picture, unlocked or locked. A locked card is
// disabled but still takes the focus, so the player can read what is still to come.
class ButtonAchievementCard : public eng::Button {
    ENG_CLASS(ButtonAchievementCard, eng::Button)
public:
    std::string achievement = "ach1";

    static void bind_members(eng::ClassBinder<ButtonAchievementCard>& b);

    void _ready() override;

    // Shows `id` on `button`: enabled with its picture when unlocked, else disabled with its
    // locked picture. Returns the achievement's data (name, desc, pictures).
    static eng::Dictionary show_achievement(eng::BaseButton& button, eng::TextureRect* picture, const std::string& id);

    void _on_focus_entered();

private:
    eng::Dictionary _data;
};

} // namespace qv
