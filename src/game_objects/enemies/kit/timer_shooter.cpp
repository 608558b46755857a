/*
 * Gates an attack timer's run-outs and sets its next run: run_out asks ready first, and both leave
 * the drawing of periods to the kit's AttackTimer.
 */
#include "src/game_objects/enemies/kit/timer_shooter.hpp"

#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"

namespace qv::kit {

bool TimerShooter::ready(const EnemyBase* base, eng::Timer* timer, bool on_screen) const {
    if (!base || base->is_dead()) return false;
    // Off screen with no retry of its own, the next run keeps the usual pace.
    if (!on_screen && retry <= 0.0) {
        rearm(timer);
        return false;
    }
    return _pace().ready(base, timer, on_screen);
}

bool TimerShooter::run_out(EnemyBase* base, eng::Timer* timer, bool on_screen) const {
    if (!ready(base, timer, on_screen)) return false;
    const bool attacks = ready_in.contains(base->state);
    if (attacks) {
        base->change_direction("to_player");
        base->change_state(attack);
    }
    // Outside the condition on purpose of pace: a run-out in a state not in ready_in also needs a
    // next run.
    if (rearm_at_run_out) rearm(timer);
    return attacks;
}

void TimerShooter::rearm(eng::Timer* timer) const { _pace().rearm(timer); }

} // namespace qv::kit
