#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A swimmer that cruises level until the heroine comes near, then chases her, faster sideways
// than it climbs or dives; running into anything ends the chase.
class Tritus : public EnemyBody {
    ENG_CLASS(Tritus, EnemyBody)
public:
    Tritus();
    static void bind_members(eng::ClassBinder<Tritus>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);
    void _on_Area2DDetectPlayer_area_exited(const eng::Value& area);
    void _on_HurtboxEnemy_damaged();
    void _on_VisibilityEnabler2D_screen_entered();
};

} // namespace qv
