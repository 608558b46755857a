#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/homing_flyer.hpp"

namespace qv {

// A small bat that wakes on its timer, shows itself and chases the heroine while it is in view;
// out of view it flies on as it was going.
class BatChaserSmall : public HomingFlyer {
    ENG_CLASS(BatChaserSmall, HomingFlyer)
public:
    BatChaserSmall();
    static void bind_members(eng::ClassBinder<BatChaserSmall>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_show_anim_ended();
    void _on_Timer_timeout();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);

private:
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
};

} // namespace qv
