#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A frost witch that walks and stops to look about; seeing the heroine she strikes or calls an
// icy hand up under her, and while in view she may call the hand without seeing her at all.
class Kallika : public EnemyBody {
    ENG_CLASS(Kallika, EnemyBody)
public:
    Kallika();
    static void bind_members(eng::ClassBinder<Kallika>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void make_attack();
    void make_magic();
    // Called by the animations.
    void _snd_prepare();
    void _snd_slash();
    void _spawn_magic_a();
    void _on_TimerChangeDirection_timeout();
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_AreaBack_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

private:
    void _begin(const char* state);

    eng::Ref<eng::PackedScene> _hand;
    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _direction_timer{"TimerChangeDirection"};
    kit::Part<eng::Timer> _idle_timer{"TimerIdle"};
};

} // namespace qv
