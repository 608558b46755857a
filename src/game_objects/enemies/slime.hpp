#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// Creeps along its floor like a zombie, but feels for the edge with a ray in front, so it turns
// back at a gap before it gets there. Slimes that a spawner makes may ooze up first.
class Slime : public EnemyBody {
    ENG_CLASS(Slime, EnemyBody)
public:
    bool appear_anim = false;

    Slime();
    static void bind_members(eng::ClassBinder<Slime>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_HurtboxEnemy_damaged();
    void _on_VisibilityEnabler2D_screen_entered();
    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);

private:
    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCast2DNoFloor"};
};

} // namespace qv
