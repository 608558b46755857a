/*
 * Moves a ground enemy between "walk" and "idle" on a single timer: a timeout flips the state, and
 * restart_patrol then draws the period that belongs to the new one. The physics step applies the
 * speed of the state and turns the walker at walls. Derived enemies pass their standing time to
 * the constructor, and may stop the timer for states of their own and restart it afterwards.
 */
#include "src/game_objects/enemies/ahuizote_patroller.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300;  // px/s²
constexpr int64_t SPEED = 50;     // px/s
constexpr double SNAP = 16.0;     // px
constexpr double WALK_MIN = 3.0;  // s walking
constexpr double WALK_MAX = 5.0;  // s
constexpr double FIRST_MIN = 2.0; // s of the first walk
constexpr double FIRST_MAX = 4.0; // s

// The factors are of SPEED, so "walk" goes at 50 px/s. This class never enters "invoke" itself;
// the entry makes a derived enemy stand while it is in it.
constexpr kit::StateSpeed SPEEDS[] = {
    {"walk", 1.0}, {"idle", 0.0, true}, {"invoke", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS, SNAP};
constexpr kit::TurnRule WALKING{{"walk"}};

} // namespace

AhuizotePatroller::AhuizotePatroller(Pause pause) : EnemyBody(GRAVITY, SPEED), _pause(pause) {}

void AhuizotePatroller::bind_members(eng::ClassBinder<AhuizotePatroller>& b) {
    b.method("_on_TimerPatrol_timeout", &AhuizotePatroller::_on_TimerPatrol_timeout);
    b.method("_on_HurtboxEnemy_damaged", &AhuizotePatroller::_on_HurtboxEnemy_damaged);
}

void AhuizotePatroller::_ready() {
    change_state("walk", true);
    if (eng::Timer* timer = patrol_timer()) timer->start(eng::global_random().randf_range(FIRST_MIN, FIRST_MAX));
}

void AhuizotePatroller::_physics_process(double delta) {
    MOVER.step(*this, delta);
    kit::wall_turn(*this, WALKING);
}

void AhuizotePatroller::_on_TimerPatrol_timeout() {
    const std::string now = state();
    if (now == "idle") {
        kit::random_facing(base());
        change_state("walk");
    } else if (now == "walk") {
        change_state("idle");
    } else {
        // In "invoke" or "dead" a late timeout changes neither the state nor the timer.
        return;
    }
    // A member may have stopped the patrol on the way (a sighting); it restarts all the same,
    // and the member's state keeps its own timing.
    restart_patrol();
}

void AhuizotePatroller::restart_patrol() {
    eng::Timer* timer = patrol_timer();
    if (!timer) return;
    const std::string& now = state();
    if (now == "walk") timer->start(eng::global_random().randf_range(WALK_MIN, WALK_MAX));
    else if (now == "idle") timer->start(_pause.min_s == _pause.max_s ? _pause.min_s : eng::global_random().randf_range(_pause.min_s, _pause.max_s));
}

// A hit during "invoke" or after death does not turn it.
void AhuizotePatroller::_on_HurtboxEnemy_damaged() { kit::face_player(base(), {"walk", "idle"}); }

ENG_REGISTER_CLASS(AhuizotePatroller);

} // namespace qv
