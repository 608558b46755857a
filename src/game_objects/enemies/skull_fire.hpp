#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A burning skull that rests where it falls and answers the heroine with volleys of two to five
// fireballs, straight at her when it sees her and lobbed when it does not, or with a burst of
// its own flame.
class SkullFire : public EnemyBody {
    ENG_CLASS(SkullFire, EnemyBody)
public:
    int64_t _firewalls_throws = 0;

    SkullFire();
    static void bind_members(eng::ClassBinder<SkullFire>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // A moment's wait, then a volley or a burst of flame.
    void start_attack();
    // The "fireball" and "spawn" animations' calls: the release and the volley's next step.
    void spawn_fireball();
    void repeat_fireball();

    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_VisibilityNotifier2D_screen_entered();
    void _on_EnemyBase_state_changed(const eng::Value& state);

private:
    eng::Task _attack_after_delay(eng::Timer* delay);
    bool _sees_player() const;
    bool _on_screen() const;

    eng::Ref<eng::PackedScene> _fireball;
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<eng::Node2D> _marker{"Sprite/PositionFireball"};
    kit::Part<eng::CPUParticles2D> _flames{"Sprite/ParticlesFire"};
    kit::Part<eng::Node> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Timer> _delay{"TimerDelayAtk"};
};

} // namespace qv
