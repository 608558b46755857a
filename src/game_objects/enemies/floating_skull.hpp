#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/homing_flyer.hpp"

namespace qv {

// A skull that drifts after the heroine and now and then lunges at her; with `only_idle` a still
// figure a room event places, which nothing moves.
class FloatingSkull : public HomingFlyer {
    ENG_CLASS(FloatingSkull, HomingFlyer)
public:
    bool only_idle = false;

    FloatingSkull();
    static void bind_members(eng::ClassBinder<FloatingSkull>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_attack_end();
    void _on_TimerAtk_timeout();
    void _on_VisibilityEnabler2D_screen_entered();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);

protected:
    bool _push_refused() const override { return only_idle; }

private:
    kit::Part<eng::Timer> _attack_timer{"TimerAtk"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityEnabler2D"};
};

} // namespace qv
