/*
 * Patrols the ground and punches when the heroine is close. Two timers hand over to each other
 * through PATROL, walking to standing and back, with the ray readings passed in at each change.
 * The physics step moves the body and then looks for a wall or a ledge to turn at. A detection
 * area or a hit from nearby switches to "attack", whose animation drives the dash through _dash
 * and _stop_dash.
 */
#include "src/game_objects/enemies/dzolok.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250; // px/s²
constexpr int64_t SPEED = 25;    // px/s
constexpr double DASH = 125.0;   // px/s along the facing

// "attack" has no row here: its horizontal speed is set by _dash and _stop_dash.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule NOT_PUNCHING{{"walk", "idle", "dead"}};
// Walks 1 or 2 s at first, then 1 to 6 s at a time, and stands 1 or 2 s in between.
const kit::TwoTimerPatrol PATROL{1, 2, 1, 6, 1, 2};

} // namespace

Dzolok::Dzolok() : EnemyBody(GRAVITY, SPEED) {}

void Dzolok::bind_members(eng::ClassBinder<Dzolok>& b) {
    b.method("_dash", &Dzolok::_dash);
    b.method("_stop_dash", &Dzolok::_stop_dash);
    b.method("_whoosh_sfx", &Dzolok::_whoosh_sfx);
    b.method("_on_TimerWalkToIdle_timeout", &Dzolok::_on_TimerWalkToIdle_timeout);
    b.method("_on_TimerIdleToWalk_timeout", &Dzolok::_on_TimerIdleToWalk_timeout);
    b.method("_on_AreaDetectPlayerForPunch_object_entered", &Dzolok::_on_AreaDetectPlayerForPunch_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &Dzolok::_on_HurtboxEnemy_damaged);
}

void Dzolok::_ready() { PATROL.start(base(), _walk_timer.of(*this)); }

void Dzolok::_physics_process(double delta) {
    MOVER.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    // The floor ray hitting nothing means a ledge ahead. With no ray node, only walls turn it.
    kit::turn_back_if(*this, NOT_PUNCHING, is_on_wall() || (floor && !floor->is_colliding()));
}

bool Dzolok::_near_front() const { return kit::colliding(_near.of(*this)); }

void Dzolok::_on_TimerWalkToIdle_timeout() { PATROL.walk_ended(base(), _idle_timer.of(*this), _near_front()); }

void Dzolok::_on_TimerIdleToWalk_timeout() {
    PATROL.idle_ended(base(), _walk_timer.of(*this), _near_front(), kit::colliding(_sees.of(*this)));
}

void Dzolok::_on_AreaDetectPlayerForPunch_object_entered(const eng::Value&) { change_state("attack"); }

void Dzolok::_on_HurtboxEnemy_damaged() {
    // A hit provokes a punch only from a passive state and with her near, in front or behind; one
    // from afar is ignored.
    if (!in(kit::PASSIVE) || !(_near_front() || kit::colliding(_near_back.of(*this)))) return;
    // Turned before the attack starts, because the dash follows the facing.
    turn("to_player");
    change_state("attack");
}

// Facing is read once, at this call: 1 gives 125 px/s, -1 gives -125.
void Dzolok::_dash() { velocity.x = DASH * double(facing()); }

// Only x is cleared, so a fall goes on.
void Dzolok::_stop_dash() { velocity.x = 0.0; }

void Dzolok::_whoosh_sfx() { kit::play_sound("woosh_knife"); }

ENG_REGISTER_SCRIPT(Dzolok, "src/game_objects/enemies/dzolok");

} // namespace qv
