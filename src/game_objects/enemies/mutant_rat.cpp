/*
 * Patrols between walking and standing until an area senses the player, then leaps or runs at her
 * by distance. The _patrol flag tells the two modes apart: an attack clears it, and
 * return_to_patrol() or a run ended by the timer sets it again. Both area handlers go through
 * _sighted(), which brakes before make_attack() picks the state.
 */
#include "src/game_objects/enemies/mutant_rat.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;             // px/s²
constexpr int64_t SPEED = 100;               // px/s
constexpr double RUN = 1.5;                  // times the speed
const eng::Vector2 LEAP{180.0, -170.0};      // px/s, x along the facing
constexpr double PATROL_MIN = 2.0;           // s
constexpr double PATROL_MAX = 4.0;           // s
constexpr double AFTER_LEAP = 1.0;           // s to the next patrol change

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"run", RUN}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};
// "jump" is not listed, so a leap keeps its facing until return_to_patrol().
constexpr kit::TurnRule MOVING_ON_FLOOR{{"walk", "run"}, true};
const kit::PatrolTimer PATROL{{PATROL_MIN, PATROL_MAX}};
// It leaps or runs from whatever it is doing.
const kit::AttackGate GATE{kit::ANY_STATE};
constexpr kit::StateSet WATCHING{"walk", "idle"};
// Unlike the set above it includes "run": a running rat ignores the front area but can still go
// over into a leap.
constexpr kit::StateSet JUMP_WATCHING{"idle", "run", "walk"};

} // namespace

MutantRat::MutantRat() : EnemyBody(GRAVITY, SPEED) {}

void MutantRat::bind_members(eng::ClassBinder<MutantRat>& b) {
    b.property_readonly("_patrol", &MutantRat::is_patrolling);
    b.method("make_attack", &MutantRat::make_attack);
    b.method("jump_atk", &MutantRat::jump_atk, {eng::Value(LEAP)});
    b.method("return_to_patrol", &MutantRat::return_to_patrol);
    b.method("_on_TimerChangePatrolState_timeout", &MutantRat::_on_TimerChangePatrolState_timeout);
    b.method("_on_AreaPlayerFront_object_entered", &MutantRat::_on_AreaPlayerFront_object_entered);
    b.method("_on_AreaPlayerJump_object_entered", &MutantRat::_on_AreaPlayerJump_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &MutantRat::_on_HurtboxEnemy_damaged);
}

void MutantRat::_ready() {
    _patrol = true;
    change_state("walk", true);
}

void MutantRat::_physics_process(double delta) {
    // Asked on its own line so that it is called in every step; inside the condition below, a wall
    // turn would skip it.
    const bool sensed = _first_step.passed();
    MOVER.step(*this, delta);
    // The ledge is tried only when no wall turn was made, as two turns in one step would cancel
    // out.
    if (!kit::wall_turn(*this, MOVING_ON_FLOOR) && sensed) kit::ledge_turn(*this, _floor.of(*this), MOVING_ON_FLOOR);
}

void MutantRat::make_attack() {
    EnemyBase* b = base();
    if (!GATE.pass(b)) return;
    // Comes before the change of state because jump_atk() takes its direction from the facing.
    turn("to_player");
    _patrol = false;
    kit::play_sound("rat");
    // The bound is inclusive: at exactly LEAP_REACH it leaps.
    change_state(b->get_player_distance() <= LEAP_REACH ? "jump" : "run");
}

void MutantRat::_sighted() {
    _patrol = false;
    // Must come before make_attack(), which changes the state read here. A run at 150 px/s drops
    // to 75, while a walk stops dead.
    velocity.x = state() == "run" ? velocity.x / 2.0 : 0.0;
    make_attack();
}

void MutantRat::_on_AreaPlayerFront_object_entered(const eng::Value&) {
    if (in(WATCHING)) _sighted();
}

void MutantRat::_on_AreaPlayerJump_object_entered(const eng::Value&) {
    if (in(JUMP_WATCHING)) _sighted();
}

// Replaces the velocity instead of adding to it, and only x follows the facing: the default with a
// facing of -1 gives (-180, -170).
void MutantRat::jump_atk(eng::Vector2 vel) {
    velocity.y = vel.y;
    velocity.x = vel.x * double(facing());
}

void MutantRat::return_to_patrol() {
    // Turns away from a wall in front first, so that the patrol does not set off straight into it.
    if (kit::colliding(_front_wall.of(*this))) turn("inverse");
    _patrol = true;
    change_state("idle");
    // Sets the first wait after an attack to a fixed second, not the random 2 to 4 s of the
    // patrol.
    if (eng::Timer* t = _patrol_timer.of(*this)) t->start(AFTER_LEAP);
}

void MutantRat::_on_TimerChangePatrolState_timeout() {
    // Read once, so both decisions below agree: with the player in front, a run is not ended here.
    const bool strike = kit::colliding(_front.of(*this));
    // A run that the timer ends passes through "walk" into "idle" in this same step.
    if (!strike && state() == "run") {
        _patrol = true;
        change_state("walk");
    }
    if (PATROL.run_out(base(), _patrol_timer.of(*this), _patrol, strike)) make_attack();
}

void MutantRat::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

ENG_REGISTER_SCRIPT(MutantRat, "src/game_objects/enemies/mutant_rat");

} // namespace qv
