#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A knife-wielding ahuizote that ambles about, and lunges at the heroine when it sees her ahead:
// a wind-up, then a run with the blade out. Slipping behind it cuts the lunge short.
class AhuizoteWithKnife : public EnemyBody {
    ENG_CLASS(AhuizoteWithKnife, EnemyBody)
public:
    AhuizoteWithKnife();
    static void bind_members(eng::ClassBinder<AhuizoteWithKnife>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void start_patrol();
    void return_to_patrol();
    void make_atk();
    void _on_TimerPatrolWait_timeout();
    void _on_SeePlayer_object_entered(const eng::Value& obj);
    void _on_DetectPlayerBack_object_entered(const eng::Value& obj);
    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_VisibilityEnabler2D_screen_exited();
    void _on_HurtboxEnemy_damaged();

private:
    eng::Task _after_the_cut();

    kit::Part<Area2DCast> _sees{"Sprite/SeePlayer"};
    kit::Part<Area2DCast> _floor{"DetectNoFloor"};
    kit::Part<eng::CollisionShape2D> _knife{"Sprite/HitboxEnemy/CollisionKnife"};
    kit::Part<eng::Timer> _wait{"TimerPatrolWait"};
};

} // namespace qv
