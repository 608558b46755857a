#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/task.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/patrol.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class Timer;
}

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// The patrol of the walkers that strike whoever stands in front of them: a repeating timer whose
// run-out attacks when `attack_now` holds (the timer runs on with its period), and otherwise,
// while the member's patrol is on, changes walk and idle as `patrol` says (a random side on the
// way into idle) and restarts with a new period.
struct PatrolTimer {
    RandomPatrol patrol;

    // True when the member should attack now.
    bool run_out(EnemyBase* base, eng::Timer* timer, bool patrolling, bool attack_now) const;
};

// Two one-shot timers that hand the enemy to each other: walking until the walk timer runs out,
// standing until the idle timer does, each started with a whole number of seconds. Either
// run-out attacks instead when `attack_now` holds; an attack in progress keeps its state, and the
// other timer starts all the same.
struct TwoTimerPatrol {
    int64_t first_walk_min = 1, first_walk_max = 2; // whole s, the walk at the start
    int64_t walk_min = 1, walk_max = 6;             // whole s
    int64_t idle_min = 1, idle_max = 2;             // whole s
    const char* walk = "walk";
    const char* idle = "idle";
    const char* attack = "attack";
    bool turns_while_attacking = true; // false: an attack in progress keeps its facing too

    void start(EnemyBase* base, eng::Timer* walk_timer) const;
    void walk_ended(EnemyBase* base, eng::Timer* idle_timer, bool attack_now) const;
    // Setting off again it takes a random side, or faces the player when it sees her.
    void idle_ended(EnemyBase* base, eng::Timer* walk_timer, bool attack_now, bool sees_player) const;
};

// Stop and look: at each run-out of the direction timer a walking enemy stops (facing the player
// when it senses her, else a random side), stands for a period drawn on the idle timer, starts
// the direction timer again, and then takes the member's `then` step (attack or walk on). The
// steps after the stop run in any state, so the cycle goes on through attacks.
struct StopAndLook {
    double idle_min = 1.0, idle_max = 2.0; // s standing
    double walk_min = 4.0, walk_max = 7.0; // s to the next stop
    const char* walk = "walk";
    const char* idle = "idle";

    eng::Task run_out(EnemyBase* base, eng::Timer* direction_timer, eng::Timer* idle_timer, bool senses_player,
                      std::function<void()> then) const;
    // The usual `then`: an idle enemy walks on.
    void walk_on(EnemyBase* base) const;
};

// Patrol on a wait timer (`start_patrol`): a standing enemy sets off to a random side, any other
// state (walking, or an attack cut short) stands; the wait restarts with a period drawn in
// [min_s, max_s), and its run-out starts the patrol again.
struct StartPatrol {
    double min_s = 1.0, max_s = 3.0; // s
    const char* walk = "walk";
    const char* idle = "idle";

    void start(EnemyBase* base, eng::Timer* wait_timer) const;
};

// Back to the patrol (`return_to_patrol`), after a turn or when the enemy leaves the view: a
// passive enemy that sees the player attacks, an attacking one that lost sight of her patrols.
struct ReturnToPatrol {
    enum class Then { NOTHING, ATTACK, PATROL };

    StateSet passive = PASSIVE;
    StateSet attacking;

    Then decide(const EnemyBase* base, bool sees_player) const;
};

} // namespace qv::kit
