/*
 * Switches a ground enemy between patrol, a wind-up and a lunge, with the state name kept by the
 * base body as the record they share. The sight sensor asks for a lunge through make_atk; walls,
 * ledges, leaving the screen and the cut from behind go through return_to_patrol, which picks
 * attack, patrol or nothing. The wait timer leads straight to start_patrol. The shared mover turns
 * the state into speed in each physics step.
 */
#include "src/game_objects/enemies/ahuizote_with_knife.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 280;   // px/s²
constexpr int64_t SPEED = 25;      // px/s
constexpr double LUNGE = 2.5;      // times the speed
constexpr double WAIT_MIN = 1.0;   // s
constexpr double WAIT_MAX = 3.0;   // s

// Factors on SPEED: the lunge runs at 25 × 2.5 = 62.5 px/s, while "idle" and "dead" stand still.
constexpr kit::StateSpeed SPEEDS[] = {
    {"walk", 1.0}, {"attack", LUNGE}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::StateSet LUNGING{"pre-atk", "attack"};
// "pre-atk" is left out, so a hit during the wind-up does not turn it toward the heroine.
constexpr kit::StateSet HURT_TURNS{"idle", "walk", "attack"};
const kit::StartPatrol PATROL{WAIT_MIN, WAIT_MAX};
const kit::ReturnToPatrol RETURN{kit::PASSIVE, LUNGING};
const kit::AttackGate GATE{kit::PASSIVE};

} // namespace

AhuizoteWithKnife::AhuizoteWithKnife() : EnemyBody(GRAVITY, SPEED) {}

void AhuizoteWithKnife::bind_members(eng::ClassBinder<AhuizoteWithKnife>& b) {
    b.method("start_patrol", &AhuizoteWithKnife::start_patrol);
    b.method("return_to_patrol", &AhuizoteWithKnife::return_to_patrol);
    b.method("make_atk", &AhuizoteWithKnife::make_atk);
    b.method("_on_TimerPatrolWait_timeout", &AhuizoteWithKnife::_on_TimerPatrolWait_timeout);
    b.method("_on_SeePlayer_object_entered", &AhuizoteWithKnife::_on_SeePlayer_object_entered);
    b.method("_on_DetectPlayerBack_object_entered", &AhuizoteWithKnife::_on_DetectPlayerBack_object_entered);
    b.method("_on_DetectNoFloor_object_exited", &AhuizoteWithKnife::_on_DetectNoFloor_object_exited);
    b.method("_on_VisibilityEnabler2D_screen_exited", &AhuizoteWithKnife::_on_VisibilityEnabler2D_screen_exited);
    b.method("_on_HurtboxEnemy_damaged", &AhuizoteWithKnife::_on_HurtboxEnemy_damaged);
}

void AhuizoteWithKnife::_ready() { start_patrol(); }

void AhuizoteWithKnife::_physics_process(double delta) {
    MOVER.step(*this, delta);
    if (kit::wall_turn(*this, kit::ALWAYS)) return_to_patrol();
}

void AhuizoteWithKnife::start_patrol() {
    PATROL.start(base(), _wait.of(*this));
    // The wind-up draws the blade, so a lunge that was cut short can leave it out until this puts
    // it away.
    kit::switch_shape(_knife.of(*this), false);
}

void AhuizoteWithKnife::return_to_patrol() {
    // The sight sensor is polled here because its signal reports only an entry: a heroine who
    // stays in view would not set off another lunge by herself.
    switch (RETURN.decide(base(), kit::colliding(_sees.of(*this)))) {
    case kit::ReturnToPatrol::Then::ATTACK:
        make_atk();
        break;
    case kit::ReturnToPatrol::Then::PATROL:
        start_patrol();
        break;
    case kit::ReturnToPatrol::Then::NOTHING:
        break;
    }
}

// The "pre-atk" animation winds up, draws the knife and changes to "attack", the lunge.
void AhuizoteWithKnife::make_atk() {
    if (!GATE.pass(base())) return;
    // A timeout during the wind-up would call start_patrol and put the knife away in mid-attack.
    if (eng::Timer* wait = _wait.of(*this)) wait->stop();
    kit::start_attack(*this, "pre-atk");
}

void AhuizoteWithKnife::_on_TimerPatrolWait_timeout() { start_patrol(); }

void AhuizoteWithKnife::_on_SeePlayer_object_entered(const eng::Value&) { make_atk(); }

void AhuizoteWithKnife::_on_DetectPlayerBack_object_entered(const eng::Value&) {
    if (!in(LUNGING)) return;
    change_state("idle", true);
    _after_the_cut();
}

// The patrol decision comes before the turn, so the sight sensor is read while the enemy still
// faces the way it lunged.
eng::Task AhuizoteWithKnife::_after_the_cut() {
    co_await eng::next_physics_frame();
    return_to_patrol();
    turn("to_player");
}

void AhuizoteWithKnife::_on_DetectNoFloor_object_exited(const eng::Value&) {
    // The sensor may leave one piece of floor while still touching the next, so it counts as a
    // ledge only when nothing is left under it.
    if (!in(kit::PASSIVE) || kit::colliding(_floor.of(*this))) return;
    turn("inverse");
    return_to_patrol();
}

void AhuizoteWithKnife::_on_VisibilityEnabler2D_screen_exited() { return_to_patrol(); }

void AhuizoteWithKnife::_on_HurtboxEnemy_damaged() { kit::face_player(base(), HURT_TURNS); }

ENG_REGISTER_SCRIPT(AhuizoteWithKnife, "src/game_objects/enemies/ahuizote_with_knife");

} // namespace qv
