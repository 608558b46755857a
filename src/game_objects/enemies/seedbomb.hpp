#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A walking seed pod that clings to floors or ceilings. Under the heroine it drops from the
// ceiling; near her it lights its fuse, and if she is still close when it ends, or when she
// breaks it, it bursts into fire and a poison cloud.
class Seedbomb : public EnemyBody {
    ENG_CLASS(Seedbomb, EnemyBody)
public:
    // --- exports
    bool inverted_gravity = false; // true while it clings to the ceiling
    eng::Vector2 direction_up{0, -1};

    Seedbomb();
    static void bind_members(eng::ClassBinder<Seedbomb>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // To the ceiling from the floor, or down from the ceiling.
    void invert_gravity();
    // Called by the "explosion" animation.
    void play_snd();
    void spawn_explosion();
    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);
    void _on_Area2DDetectPlayerUp_area_entered(const eng::Value& area);
    void _on_TimerPatrol_timeout();
    void _on_TimerStartExplosion_timeout();
    void _on_HurtboxEnemy_damaged();
    void _on_HurtboxEnemy_defeated();

private:
    void _burst();

    eng::Ref<eng::PackedScene> _explosion, _cloud;
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCast2DNoFloor"};
    kit::Part<Area2DCast> _near{"Sprite/Area2DDetectPlayer"};
    kit::Part<eng::Timer> _patrol_timer{"TimerPatrol"};
    kit::Part<eng::Timer> _fuse{"TimerStartExplosion"};
};

} // namespace qv
