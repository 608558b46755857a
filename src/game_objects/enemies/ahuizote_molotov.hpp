#pragma once

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// Patrols back and forth until it first sees the heroine; from then on it checks once a second
// whether to lob a molotov at her, walk up to her, or back away from her while its first throw
// is still held back.
class AhuizoteMolotov : public EnemyBody {
    ENG_CLASS(AhuizoteMolotov, EnemyBody)
public:
    AhuizoteMolotov();
    static void bind_members(eng::ClassBinder<AhuizoteMolotov>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_inverse_walk() const { return _inverse_walk; }
    void start_patrol();
    void start_throw();
    void return_to_patrol();
    // The "throw" animation's calls.
    void play_woosh();
    void spawn_molotov();

    void _on_TimerPatrolWait_timeout() { start_patrol(); }
    void _on_VisibilityNotifierCameraArea_screen_entered();
    void _on_TimerRepeatThrow_timeout();
    void _on_AreaPlayerRange_object_entered(const eng::Value&) { start_throw(); }
    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_DetectPlayerBack_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();

protected:
    AhuizoteMolotov(int64_t speed_px_s, bool fire_bottles);

private:
    bool _player_in_range() const;
    bool _on_screen() const;

    bool _inverse_walk = false;
    bool _fire_bottles = false;
    eng::Ref<eng::PackedScene> _molotov;
    kit::Part<Area2DCast> _range{"Sprite/AreaPlayerRange"};
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<eng::Node2D> _marker{"Sprite/Position2DMolotov"};
    kit::Part<eng::Node> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _patrol_wait{"TimerPatrolWait"};
    kit::Part<eng::Timer> _repeat_throw{"TimerRepeatThrow"};
    kit::Part<eng::Timer> _first_throw_cooldown{"TimerCoolDownFirstThrow"};
};

} // namespace qv
