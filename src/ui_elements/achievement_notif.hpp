#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The pop-up that names an achievement just unlocked, with its picture.
class AchievementNotif : public eng::Control {
    ENG_CLASS(AchievementNotif, eng::Control)
public:
    static constexpr const char* DEFAULT_ICON = "assets/images/achievments/unk.png";

    static void bind_members(eng::ClassBinder<AchievementNotif>& b);
    void _ready() override;
    void show_notif(const std::string& id_achievement);
};

} // namespace qv
