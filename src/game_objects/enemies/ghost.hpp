/*
 * Declares a homing enemy whose behaviour is split between the state and three flags, bound as
 * properties along with the handlers that signals call by name. The flags outlive single states,
 * so a return to "idle" can go straight on with the chase.
 */
#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/homing_flyer.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A ghost that hangs unseen until the heroine comes near, shows itself, then chases her and now
// and then stops to shriek.
class Ghost : public HomingFlyer {
    ENG_CLASS(Ghost, HomingFlyer)
public:
    // Set at her first entry, before the "appear" animation has played, and never cleared here, so
    // the ghost appears only once.
    bool _active = false; // has appeared
    bool _is_chasing = false;
    bool _is_player_on_area = false;

    Ghost();
    static void bind_members(eng::ClassBinder<Ghost>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_AppearAnimation_ended();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);
    void _on_HurtboxEnemy_defeated();
    void _on_EnemyBase_state_changed(const eng::Value& state);
    void _on_DetectPlayer_object_entered(const eng::Value& obj);
    void _on_DetectPlayer_object_exited(const eng::Value& obj);
    void _on_DetectAnotherEnemiesHitbox_object_entered(const eng::Value& obj);
    void _on_TimerStartShriek_timeout();
    void _on_AnimationPlayer_animation_finished(const eng::Value& anim);

protected:
    bool _push_refused() const override;

private:
    // Shared by the sensor's entry signal and the end of a shriek, so both resume the chase under
    // the same rules.
    void _player_entered();
    void _arm_shriek();

    kit::Part<eng::Timer> _appear_cooldown{"TimerAppearCooldown"};
    kit::Part<eng::Timer> _shriek_timer{"TimerStartShriek"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<eng::Node2D> _circles{"Circles"};
};

} // namespace qv
