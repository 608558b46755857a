#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/first_step.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A skeleton that patrols its floor, walking and standing by turns, and cuts a flying slash at
// the heroine when she stands in front of it, again and again while she stays there in view.
class BladeSkeleton : public EnemyBody {
    ENG_CLASS(BladeSkeleton, EnemyBody)
public:
    BladeSkeleton();
    static void bind_members(eng::ClassBinder<BladeSkeleton>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_patrolling() const { return _patrol; }
    void make_attack();
    // Called by the "attack" animation.
    void snd_slash();
    void spawn_slash();
    void return_to_patrol();
    void _on_TimerChangePatrolState_timeout();
    void _on_AreaPlayerFront_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

protected:
    BladeSkeleton(int64_t speed_px_s, const char* slash_scene, double timer_reach_px, double reattack_reach_px);

private:
    bool _player_in_front() const;

    bool _patrol = true;
    const char* _slash_scene;
    double _timer_reach;   // px: the patrol timer attacks only nearer than this
    double _reattack_reach; // px: the attack's end strikes again only nearer than this
    eng::Ref<eng::PackedScene> _slash;
    kit::FirstStep _first_step;
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<Area2DCast> _front{"Sprite/AreaPlayerFront"};
    kit::Part<eng::Node2D> _slash_at{"Sprite/PositionSlash"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _patrol_timer{"TimerChangePatrolState"};
};

} // namespace qv
