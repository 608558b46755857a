#pragma once

#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class Timer;
}

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// The attack timer of the stationary shooters. At each run-out: nothing once dead; off screen
// the timer only tries again after `retry`; on screen the enemy faces the heroine and, in a
// state of `ready_in`, enters `attack`, and the next run comes after a period drawn uniformly in
// [min_s, max_s), counted from this run-out. A member that times its next run elsewhere (at its
// return to idle) clears `rearm_at_run_out` and calls `rearm` there.
struct TimerShooter {
    const char* attack = "shoot";
    StateSet ready_in = ANY_STATE;
    double retry = 1.0;            // s; 0: off screen the next period is drawn as on screen
    double min_s = 1.5;            // s
    double max_s = 2.5;            // s
    bool rearm_at_run_out = true;

    // True when it asked for the attack.
    bool run_out(EnemyBase* base, eng::Timer* timer, bool on_screen) const;
    // The gate alone, for members that choose their attack: true when alive and on screen;
    // otherwise the retry is under way.
    bool ready(const EnemyBase* base, eng::Timer* timer, bool on_screen) const;
    void rearm(eng::Timer* timer) const;

private:
    // The kit's attack timer, with every state let through.
    constexpr AttackTimer _pace() const { return AttackTimer{ANY_STATE, retry, min_s, max_s}; }
};

} // namespace qv::kit
