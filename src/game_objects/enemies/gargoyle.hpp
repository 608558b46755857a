#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "src/game_objects/enemies/diving_flyer.hpp"

namespace qv {

// A stone statue that wakes a moment after the heroine first comes near, then hovers over her,
// shifting about, and dives at her. One placed with `active` false stays a statue for good.
class Gargoyle : public DivingFlyer {
    ENG_CLASS(Gargoyle, DivingFlyer)
public:
    bool active = true;

    Gargoyle() = default;
    static void bind_members(eng::ClassBinder<Gargoyle>& b);
    void _ready() override;

    // Called by its animations.
    void _flap_snd();
    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);
    void _on_TimerAwake_timeout();

protected:
    eng::Vector2 _shift_target() const override;

private:
    kit::Part<eng::Timer> _awake{"TimerAwake"};
    kit::Part<eng::CollisionShape2D> _detect_shape{"Area2DDetectPlayer/CollisionShape2D"};
};

} // namespace qv
