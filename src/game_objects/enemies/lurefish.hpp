#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A small fish that cruises level and turns back at whatever it swims into, and turns to face
// the heroine when she comes into view or near.
class Lurefish : public EnemyBody {
    ENG_CLASS(Lurefish, EnemyBody)
public:
    Lurefish();
    static void bind_members(eng::ClassBinder<Lurefish>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_HurtboxEnemy_damaged();
    void _on_VisibilityEnabler2D_screen_entered();
    void _on_AreaDetectPlayer_area_entered(const eng::Value& area);
};

} // namespace qv
