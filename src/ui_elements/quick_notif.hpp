#pragma once

#include <string>

#include "engine/ui/panel_container.hpp"

namespace qv {

// A line in the interface's notice column: what was picked up, or (type 1, on red) the name of
// an enemy just defeated. It slides in, waits for its timer, slides out and frees itself.
class QuickNotif : public eng::PanelContainer {
    ENG_CLASS(QuickNotif, eng::PanelContainer)
public:
    static constexpr const char* RED_PANEL = "assets/tres/quick_notif_panel_red_death";

    std::string text;
    int64_t panel_type = 0; // 0 normal, 1 enemy defeated

    static void bind_members(eng::ClassBinder<QuickNotif>& b);
    void _ready() override;
    void _on_Timer_timeout();
    void _on_AnimationPlayer_animation_finished(const std::string& anim);
};

} // namespace qv
