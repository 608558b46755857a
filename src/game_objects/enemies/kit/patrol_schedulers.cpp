/*
 * Decides what a patrolling enemy does next when a timer runs out or its sight of the player
 * matters. The methods store nothing in their structs: progress lives in the component's state and
 * in the timers they start, so a cycle goes on only while the caller leads those run-outs back
 * here.
 */
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv::kit {

namespace {

void start_whole(eng::Timer* timer, int64_t min_s, int64_t max_s) {
    if (timer) timer->start(double(eng::global_random().randi_range(min_s, max_s)));
}

} // namespace

bool PatrolTimer::run_out(EnemyBase* base, eng::Timer* timer, bool patrolling, bool attack_now) const {
    if (attack_now) return true;
    // Passes false for `sees_player`, so a facing chosen on this path is random and not toward the
    // player.
    if (patrolling) patrol.change(base, timer, false);
    else patrol.restart(timer);
    return false;
}

void TwoTimerPatrol::start(EnemyBase* base, eng::Timer* walk_timer) const {
    start_whole(walk_timer, first_walk_min, first_walk_max);
    if (base) base->change_state(walk);
}

void TwoTimerPatrol::walk_ended(EnemyBase* base, eng::Timer* idle_timer, bool attack_now) const {
    if (base) {
        if (attack_now) base->change_state(attack);
        else if (base->state != attack) base->change_state(idle);
    }
    // Started whatever the state and even without a component, because its run-out is what leads
    // to the next walk.
    start_whole(idle_timer, idle_min, idle_max);
}

void TwoTimerPatrol::idle_ended(EnemyBase* base, eng::Timer* walk_timer, bool attack_now, bool sees_player) const {
    if (base) {
        if (attack_now) {
            base->change_state(attack);
        } else if (turns_while_attacking || base->state != attack) {
            if (!sees_player) random_facing(base);
            else base->change_direction("to_player");
        }
    }
    start_whole(walk_timer, walk_min, walk_max);
    // Reads the state after the branches above, so an attack begun there, or one still running, is
    // not replaced by walk.
    if (base && base->state != attack) base->change_state(walk);
}

// A coroutine: its parameters are kept in its frame, but `this` is only a pointer. The StopAndLook
// must outlive the wait, since `walk_min` and `walk_max` are read after it.
eng::Task StopAndLook::run_out(EnemyBase* base, eng::Timer* direction_timer, eng::Timer* idle_timer,
                               bool senses_player, std::function<void()> then) const {
    if (!base) co_return;
    if (base->state == walk) {
        if (senses_player) base->change_direction("to_player");
        else random_facing(base);
        base->change_state(idle);
    }
    if (idle_timer) {
        idle_timer->start(eng::global_random().randf_range(idle_min, idle_max));
        // Freed with its enemy, and this wait with it.
        co_await eng::wait_signal(idle_timer, "timeout");
    }
    if (direction_timer) direction_timer->start(eng::global_random().randf_range(walk_min, walk_max));
    if (then) then();
}

void StopAndLook::walk_on(EnemyBase* base) const {
    if (base && base->state == idle) base->change_state(walk);
}

void StartPatrol::start(EnemyBase* base, eng::Timer* wait_timer) const {
    if (base) {
        if (base->state == idle) {
            random_facing(base);
            base->change_state(walk);
        } else {
            base->change_state(idle);
        }
    }
    if (wait_timer) wait_timer->start(eng::global_random().randf_range(min_s, max_s));
}

ReturnToPatrol::Then ReturnToPatrol::decide(const EnemyBase* base, bool sees_player) const {
    if (!base) return Then::NOTHING;
    if (sees_player && passive.contains(base->state)) return Then::ATTACK;
    // `contains` is true for an empty set, so without the `is_any` test a member that leaves
    // `attacking` unset would get PATROL in any state whenever it does not see the player.
    if (!sees_player && !attacking.is_any() && attacking.contains(base->state)) return Then::PATROL;
    return Then::NOTHING;
}

} // namespace qv::kit
