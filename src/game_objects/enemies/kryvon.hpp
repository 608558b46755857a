#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/first_step.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A hunched beast that patrols its floor and, when the heroine stands in front of it, leaps and
// dashes at her with its arm out; a wall ends the dash and sends it walking the other way.
class Kryvon : public EnemyBody {
    ENG_CLASS(Kryvon, EnemyBody)
public:
    Kryvon();
    static void bind_members(eng::ClassBinder<Kryvon>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_patrolling() const { return _patrol; }
    bool is_dashing() const { return _dashing; }
    void make_attack();
    // Called by the "attack" animation.
    void play_snd(const std::string& name);
    void set_dashing(bool value);
    void jump_atk();
    void return_to_patrol();
    void _on_TimerChangePatrolState_timeout();
    void _on_AreaPlayerFront_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_HurtboxEnemy_defeated();

private:
    bool _patrol = true;
    bool _dashing = false;
    kit::FirstStep _first_step;
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<Area2DCast> _front{"Sprite/AreaPlayerFront"};
    kit::Part<eng::CollisionShape2D> _arm{"Sprite/HitboxArm/CollisionAtk"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<eng::Timer> _patrol_timer{"TimerChangePatrolState"};
};

} // namespace qv
