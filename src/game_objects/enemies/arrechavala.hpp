#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A crowned bird-woman that patrols and, seeing the heroine, either whips at her or shoots a
// feather with a blast, never the same way twice running.
class Arrechavala : public EnemyBody {
    ENG_CLASS(Arrechavala, EnemyBody)
public:
    Arrechavala();
    static void bind_members(eng::ClassBinder<Arrechavala>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void return_to_patrol();
    // Called by the "shoot" animation.
    void shoot();
    void _on_TimerPatrol_timeout();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    eng::Ref<eng::PackedScene> _blast, _feather;
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<eng::Node2D> _weapon{"Sprite/Position2DWeapon"};
    kit::Part<eng::Node2D> _aim{"Sprite/Position2DWeaponShoot"};
    kit::Part<eng::Timer> _patrol{"TimerPatrol"};
};

} // namespace qv
