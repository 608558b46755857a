#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/drift.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// Spectral casters that drift toward a point above the heroine along a direction refreshed on a
// timer, and every few seconds stop to cast: a lunge, and what the attack's animation summons.
// Members say which attack a timer's run-out draws and where each lunge goes.
class FloatingCaster : public EnemyBody {
    ENG_CLASS(FloatingCaster, EnemyBody)
public:
    static void bind_members(eng::ClassBinder<FloatingCaster>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    eng::Vector2 get_target_position() const { return _drift.direction(); }

    // The lunge, called by the attack animations (and by a hit while idle, where it only shows
    // the after-images: the drift keeps the velocity).
    void push_body();
    void snd_spawn();

    void _on_TimerUpdateChasePos_timeout();
    void _on_TimerMakeAttack_timeout();
    void _on_HurtboxEnemy_damaged();
    void _on_EnemyBase_state_changed(const eng::Value& state);

protected:
    struct Lunge {
        eng::Vector2 direction; // any length; zero for none
        double time;            // s
    };
    FloatingCaster();

    // The attack when the front sensor holds the heroine, and when she is only somewhere on screen
    // (null: none).
    virtual const char* _attack_in_front() const = 0;
    virtual const char* _attack_on_screen() const = 0;
    virtual Lunge _lunge() const = 0;
    // Down (1) when the heroine, 32 px above her feet, is lower than the caster; else up (-1).
    double _vertical_to_player() const;

private:
    eng::Task _end_lunge(eng::Timer* push);

    kit::Drift _drift;
    kit::Part<eng::Timer> _push_timer{"TimerPush"};
    kit::Part<eng::Timer> _attack_timer{"TimerMakeAttack"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<GhostTrail> _trail2{"GhostTrail2"};
    kit::Part<Area2DCast> _front{"Sprite/AreaPlayerFront"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
