#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A mummy that shuffles about on its patrol and, while in view, unwinds a cursed wrap at the
// heroine every few seconds.
class Mummy : public EnemyBody {
    ENG_CLASS(Mummy, EnemyBody)
public:
    Mummy();
    static void bind_members(eng::ClassBinder<Mummy>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the attack animation.
    void _spawn_atk();
    void _on_atk_end();
    void _on_TimerPatrol_timeout();
    void _on_TimerMakeAtk_timeout();
    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_AreaBackPlayer_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

protected:
    // Where a member's nodes are and what its attack is called.
    struct Kind {
        const char* attack = "throw";
        const char* front = "Mummy/AreaFrontPlayer";
        const char* back = "Mummy/AreaBackPlayer";
        const char* marker = "Mummy/PositionAtk";
    };
    explicit Mummy(const Kind& kind);

    // What the attack lets loose at the marker.
    virtual void _release(eng::Node2D* marker);
    virtual void _after_slide() {}

    eng::Ref<eng::PackedScene> attack_scene;

private:
    Kind _kind;
    kit::Part<Area2DCast> _front;
    kit::Part<Area2DCast> _back;
    kit::Part<eng::Node2D> _marker;
    kit::Part<Area2DCast> _floor{"DetectNoFloor"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _patrol{"TimerPatrol"};
    kit::Part<eng::Timer> _attack_timer{"TimerMakeAtk"};
};

} // namespace qv
