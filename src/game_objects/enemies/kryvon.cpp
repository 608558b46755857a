/*
 * Alternates a floor patrol with a dashing attack. The front area or the patrol timer leads to
 * make_attack, which stops the walk and enters the attack state. From there set_dashing switches
 * the speed that the physics step applies, until return_to_patrol restores the walk. That method
 * is called both from outside and by the physics step at a wall, so it has to undo whatever the
 * attack left on.
 */
#include "src/game_objects/enemies/kryvon.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 500;    // px/s²
constexpr int64_t SPEED = 70;       // px/s
constexpr double SNAP = 8.0;        // px
constexpr double DASH = 3.0;        // times the speed, while dashing
constexpr double LEAP_UP = -190.0;  // px/s
constexpr double LEAP_ON = 100.0;   // px/s along the facing
constexpr double PATROL_MIN = 3.0;  // s
constexpr double PATROL_MAX = 4.0;  // s

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS, SNAP};
const kit::PatrolTimer PATROL{{PATROL_MIN, PATROL_MAX}};
const kit::AttackGate GATE{kit::PASSIVE};

} // namespace

Kryvon::Kryvon() : EnemyBody(GRAVITY, SPEED) {}

void Kryvon::bind_members(eng::ClassBinder<Kryvon>& b) {
    b.property_readonly("_patrol", &Kryvon::is_patrolling);
    b.property_readonly("_dashing", &Kryvon::is_dashing);
    b.method("make_attack", &Kryvon::make_attack);
    b.method("play_snd", &Kryvon::play_snd);
    b.method("set_dashing", &Kryvon::set_dashing);
    b.method("jump_atk", &Kryvon::jump_atk);
    b.method("return_to_patrol", &Kryvon::return_to_patrol);
    b.method("_on_TimerChangePatrolState_timeout", &Kryvon::_on_TimerChangePatrolState_timeout);
    b.method("_on_AreaPlayerFront_object_entered", &Kryvon::_on_AreaPlayerFront_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &Kryvon::_on_HurtboxEnemy_damaged);
    b.method("_on_HurtboxEnemy_defeated", &Kryvon::_on_HurtboxEnemy_defeated);
}

void Kryvon::_ready() {
    _patrol = true;
    change_state("walk", true);
}

void Kryvon::_physics_process(double delta) {
    // Asked at the top, outside the later condition, so that neither the early return nor a wall
    // turn can skip it.
    const bool sensed = _first_step.passed();
    MOVER.set_horizontal(*this);
    const bool attacking = state() == "attack";
    // Replaces the horizontal speed on each attack frame: 3 * 70 = 210 px/s along the facing while
    // dashing, otherwise 0.
    if (attacking) velocity.x = _dashing ? DASH * double(speed) * double(facing()) : 0.0;
    MOVER.fall_and_slide(*this, delta);
    // The state was read before the slide, the wall after it. Returning here keeps the same wall
    // from asking for a second turn below.
    if (attacking && is_on_wall()) {
        return_to_patrol();
        turn("inverse");
        return;
    }
    // The ledge is asked only when the wall caused no turn, so one frame never asks for both.
    if (!kit::wall_turn(*this, kit::WALKING_ON_FLOOR) && sensed) kit::ledge_turn(*this, _floor.of(*this), kit::WALKING_ON_FLOOR);
}

void Kryvon::make_attack() {
    if (!GATE.pass(base())) return;
    kit::play_sound("kryvon_startatk");
    velocity.x = 0.0;
    _patrol = false;
    turn("to_player");
    change_state("attack");
}

void Kryvon::_on_TimerChangePatrolState_timeout() {
    // A wall touched in the last slide rules out a strike, as the dash would end against it.
    const bool strike = kit::colliding(_front.of(*this)) && !is_on_wall();
    if (PATROL.run_out(base(), _patrol_timer.of(*this), _patrol, strike)) make_attack();
}

void Kryvon::_on_AreaPlayerFront_object_entered(const eng::Value&) {
    if (in(kit::PASSIVE)) make_attack();
}

void Kryvon::play_snd(const std::string& name) { kit::play_sound(name); }

void Kryvon::set_dashing(bool value) { _dashing = value; }

void Kryvon::jump_atk() {
    velocity.y = LEAP_UP;
    velocity.x = LEAP_ON * double(facing());
}

// A wall can cut the attack short at any point, so everything is reset here. A _dashing left true
// would start the next attack at full dash speed.
void Kryvon::return_to_patrol() {
    kit::switch_shape(_arm.of(*this), false);
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    velocity.x = 0.0;
    _dashing = false;
    _patrol = true;
    change_state("walk");
}

void Kryvon::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

void Kryvon::_on_HurtboxEnemy_defeated() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail();
}

ENG_REGISTER_SCRIPT(Kryvon, "src/game_objects/enemies/kryvon");

} // namespace qv
