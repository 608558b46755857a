#pragma once

#include <string>

#include "engine/scene/texture.hpp"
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
    // The picture at a content path; the default one for a path refused or missing.
    static eng::Ref<eng::Texture> icon_for(const eng::Value& path);
};

} // namespace qv
