#pragma once

#include <string>

#include "engine/ui/button.hpp"

namespace qv {

// An achievement as a row: picture, title and description, unlocked or locked. Scenes place it;
// as part of a notice (`is_for_notif`) it never takes the focus.
class ButtonAchievement : public eng::Button {
    ENG_CLASS(ButtonAchievement, eng::Button)
public:
    bool is_for_notif = false;
    std::string achievement = "ach1";

    static void bind_members(eng::ClassBinder<ButtonAchievement>& b);

    void _ready() override;
};

} // namespace qv
