#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A great wolf that waits until it sees the heroine, then roars and runs at her for good,
// leaping over gaps and turning at walls.
class Amarok : public EnemyBody {
    ENG_CLASS(Amarok, EnemyBody)
public:
    Amarok();
    static void bind_members(eng::ClassBinder<Amarok>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "jump" animation, whose end changes back to "run".
    void jump();
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_TimerCheckSeePlayerStart_timeout();
    void _on_HurtboxEnemy_damaged();
    void _on_VisibilityNotifier2D_screen_entered();

private:
    void _sighting();

    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
};

} // namespace qv
