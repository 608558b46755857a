#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A horse-skulled woman who walks the floor and, seeing the heroine, breathes gas, slashes or
// rushes at her. She turns at the edge of a floor whatever she is doing.
class LaCegua : public EnemyBody {
    ENG_CLASS(LaCegua, EnemyBody)
public:
    LaCegua();
    static void bind_members(eng::ClassBinder<LaCegua>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the attack animations.
    void set_dash(double vel_x = 0.0);
    void snd_knife();
    void snd_whistle();
    void _on_TimerMakeAtk_timeout();
    void _on_EnemyBase_state_changed(const std::string& state);
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_HurtboxEnemy_damaged();
    void _on_Area2DPlayerNear_area_entered(const eng::Value& area);

private:
    eng::Task _set_off();

    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<eng::CPUParticles2D> _gas{"Sprite/ParticlesGas"};
    kit::Part<GhostTrail> _trail{"Sprite/GhostTrail"};
};

} // namespace qv
