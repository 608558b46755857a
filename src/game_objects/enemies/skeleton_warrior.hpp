#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"

namespace qv {

// A skeleton with sword and shield that walks and stands on two timers and cuts at whoever comes
// close in front. On the harder levels it raises its shield the moment the heroine swings at it
// from close by; the shield-only kind never strikes at all.
class SkeletonWarrior : public EnemyBody {
    ENG_CLASS(SkeletonWarrior, EnemyBody)
public:
    static constexpr const char* SHIELD_TEXTURE = "assets/sprites/enemies/skeleton_shield";

    // --- exports
    bool only_shield = false;

    SkeletonWarrior();
    static void bind_members(eng::ClassBinder<SkeletonWarrior>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    int64_t get_base_defense() const { return _base_def; }

    // Called by the animations.
    void _whoosh_sfx();
    void _stop_defend();
    void _on_TimerWalkToIdle_timeout();
    void _on_TimerIdleToWalk_timeout();
    void _on_AreaDetectPlayerForPunch_body_entered(const eng::Value& body);
    void _on_HurtboxEnemy_damaged();
    void _on_EnemyBase_state_changed(const std::string& state);

private:
    void _guard_test();
    bool _near_front() const;
    void _strike();
    // The shield's clang and ten times the defence while it is up; the bones' rattle otherwise.
    void _set_guard(bool up);

    int64_t _base_def = 0;
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<eng::RayCast2D> _sees{"Sprite/RayCastSeePlayer"};
    kit::Part<eng::RayCast2D> _near{"Sprite/RayCastNearPlayerFront"};
    kit::Part<eng::Timer> _walk_timer{"TimerWalkToIdle"};
    kit::Part<eng::Timer> _idle_timer{"TimerIdleToWalk"};
    kit::Part<HurtboxEnemy> _hurtbox{"HurtboxEnemy"};
};

} // namespace qv
