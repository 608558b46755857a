#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/dive_mover.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/tween_mover.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// Winged hunters that hover near the heroine, shift to a new spot above her every few seconds
// with an eased glide, and strike by diving at where she stood when the dive began. Members give
// where a shift goes and their own start.
class DivingFlyer : public EnemyBody {
    ENG_CLASS(DivingFlyer, EnemyBody)
public:
    // s a dive may last before it gives up on its point (the scene's).
    double dive_time_limit = 1.5;
    // s before an attack timer that ran out off screen asks again (the scene's).
    double attack_retry = 1.0;

    static void bind_members(eng::ClassBinder<DivingFlyer>& b);
    void _physics_process(double delta) override;

    bool is_chasing() const { return _dive.is_active(); }
    eng::Vector2 get_last_player_pos() const { return _dive.get_point(); }

    // Called by the attack animation: true dives, false ends the dive.
    void set_chase(bool val);
    // Called by an animation: re-arms the attack timer if it ever ran out.
    void _check_timer_atk();

    void _on_EnemyBase_state_changed(const eng::Value& state);
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_TimerRepeatAtk_timeout();
    void _on_TimerRepeatMove_timeout();
    void _on_Tween_tween_all_completed();

protected:
    DivingFlyer();

    // Where a shift glides to; its own place for none.
    virtual eng::Vector2 _shift_target() const = 0;
    // Before the common rules of a physics frame; true when the frame is done with.
    virtual bool _own_step(double) { return false; }
    bool _on_screen() const { return kit::on_screen(_notifier.of(*this)); }

    kit::TweenMover _mover{"Tween"};

private:
    void _arm_attack();

    kit::DiveMover _dive;
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _attack_timer{"TimerRepeatAtk"};
    kit::Part<eng::Timer> _move_timer{"TimerRepeatMove"};
};

} // namespace qv
