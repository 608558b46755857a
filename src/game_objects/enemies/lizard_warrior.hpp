#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A lizard swordsman that walks, stops to look about, and springs at the heroine: a close cut
// when she is near, a dashing, leaping one when she is further off, never twice within a second.
class LizardWarrior : public EnemyBody {
    ENG_CLASS(LizardWarrior, EnemyBody)
public:
    static constexpr double NEAR = 100.0; // px: nearer than this, the close cut

    LizardWarrior();
    static void bind_members(eng::ClassBinder<LizardWarrior>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void make_attack();
    // Called by the attack animations.
    void _grunt();
    void _slash();
    void jump();
    void dash(double time, double speed_dash);
    void _on_TimerChangeDirection_timeout();
    void _on_TimeDash_timeout();
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_AreaBack_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    bool _senses_player() const;

    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<Area2DCast> _back{"Sprite/AreaBack"};
    kit::Part<eng::Timer> _direction_timer{"TimerChangeDirection"};
    kit::Part<eng::Timer> _idle_timer{"TimerIdle"};
    kit::Part<eng::Timer> _dash_timer{"TimeDash"};
    kit::Part<eng::Timer> _cool_down{"TimerAttackCoolDown"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
