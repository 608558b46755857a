#pragma once

#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/first_step.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A rat grown to the size of a dog: it patrols, and at the sight of the heroine it squeals and
// runs at her, or leaps at her when she is already close.
class MutantRat : public EnemyBody {
    ENG_CLASS(MutantRat, EnemyBody)
public:
    static constexpr double LEAP_REACH = 65.0; // px: nearer than this or at it, a leap

    MutantRat();
    static void bind_members(eng::ClassBinder<MutantRat>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_patrolling() const { return _patrol; }
    void make_attack();
    // Called by the "jump" animation.
    void jump_atk(eng::Vector2 vel);
    void return_to_patrol();
    void _on_TimerChangePatrolState_timeout();
    void _on_AreaPlayerFront_object_entered(const eng::Value& obj);
    void _on_AreaPlayerJump_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

private:
    void _sighted();

    bool _patrol = true;
    kit::FirstStep _first_step;
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<Area2DCast> _front{"Sprite/AreaPlayerFront"};
    kit::Part<Area2DCast> _front_wall{"Sprite/AreaFrontWall"};
    kit::Part<eng::Timer> _patrol_timer{"TimerChangePatrolState"};
};

} // namespace qv
