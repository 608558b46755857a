#pragma once

#include <string>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A masked dancer of the dark that fights at two ranges: close up a short lunge, further off in
// front a crouch and a level glide straight at the heroine, over gaps as well. Between fights it
// stands and strolls on a timer, turns away from ledges and walls, and keeps an eye on her.
class GueguenseDark : public EnemyBody {
    ENG_CLASS(GueguenseDark, EnemyBody)
public:
    GueguenseDark();
    static void bind_members(eng::ClassBinder<GueguenseDark>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the animations.
    void _dash();
    void _move();
    void _stop();
    void _on_TimerPatrol_timeout();
    void _on_TimerCheckPlayerDir_timeout();
    void _on_Area2DCastPlayerInRange_object_entered(const eng::Value& obj);
    void _on_Area2DCastPlayerFly_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_EnemyBase_state_changed(const std::string& state);

private:
    eng::Task _lunge();
    void _crouch();
    void _strike();
    void _other_side();

    kit::Part<Area2DCast> _in_range{"Area2DCastPlayerInRange"};
    kit::Part<Area2DCast> _fly_range{"Sprite/Area2DCastPlayerFly"};
    kit::Part<eng::RayCast2D> _front{"Sprite/RayCast2DEnemyFront"};
    kit::Part<Area2DCast> _floor{"Sprite/Area2DCastNoFloor"};
    kit::Part<eng::CollisionShape2D> _stand{"HitboxEnemy/CollisionStand"};
    kit::Part<eng::CollisionShape2D> _fly{"HitboxEnemy/CollisionFly"};
    kit::Part<eng::CollisionShape2D> _weapon{"Sprite/HitboxEnemy/CollisionShape2DWeapon"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<eng::Timer> _patrol{"TimerPatrol"};
    kit::Part<eng::Timer> _dash_timer{"TimerDash"};
};

} // namespace qv
