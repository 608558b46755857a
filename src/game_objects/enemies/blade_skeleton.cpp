/*
 * Runs a walker that turns at walls and ledges and cuts with a spawned slash when the heroine is
 * in front. The patrol timer, the front sensor and the return from a cut can each ask for another,
 * and make_attack puts them through the same gate. _patrol is the flag they share: set while it
 * wanders, cleared when a cut begins. The animation side reaches the sound, the slash and the
 * return by their bound names.
 */
#include "src/game_objects/enemies/blade_skeleton.hpp"

#include <limits>

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250; // px/s²
constexpr int64_t SPEED = 60;    // px/s
constexpr double PATROL_MIN = 1.0; // s
constexpr double PATROL_MAX = 2.5; // s
constexpr const char* SLASH = "src/game_objects/enemies_weapons/aeria_slash";
// Any finite distance is below infinity, so with this value the distance tests pass and the front
// sensor decides.
constexpr double ANY_REACH = std::numeric_limits<double>::infinity();

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0}, {"attack", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};
const kit::PatrolTimer PATROL{{PATROL_MIN, PATROL_MAX}};
const kit::AttackGate GATE{kit::PASSIVE, true};

} // namespace

BladeSkeleton::BladeSkeleton() : BladeSkeleton(SPEED, SLASH, ANY_REACH, ANY_REACH) {}

// For variants with their own speed, slash and reaches. timer_reach_px limits cuts asked for by
// the patrol timer, reattack_reach_px those that follow straight on another; a cut set off by
// entering the front sensor checks neither.
BladeSkeleton::BladeSkeleton(int64_t speed_px_s, const char* slash_scene, double timer_reach_px, double reattack_reach_px)
    : EnemyBody(GRAVITY, speed_px_s), _slash_scene(slash_scene), _timer_reach(timer_reach_px),
      _reattack_reach(reattack_reach_px) {}

void BladeSkeleton::bind_members(eng::ClassBinder<BladeSkeleton>& b) {
    b.property_readonly("_patrol", &BladeSkeleton::is_patrolling);
    b.method("make_attack", &BladeSkeleton::make_attack);
    b.method("snd_slash", &BladeSkeleton::snd_slash);
    b.method("spawn_slash", &BladeSkeleton::spawn_slash);
    b.method("return_to_patrol", &BladeSkeleton::return_to_patrol);
    b.method("_on_TimerChangePatrolState_timeout", &BladeSkeleton::_on_TimerChangePatrolState_timeout);
    b.method("_on_AreaPlayerFront_object_entered", &BladeSkeleton::_on_AreaPlayerFront_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &BladeSkeleton::_on_HurtboxEnemy_damaged);
}

void BladeSkeleton::_ready() {
    _patrol = true;
    change_state("walk", true);
}

void BladeSkeleton::_physics_process(double delta) {
    // On the first step the floor sensor may have nothing to report yet, which would look like a
    // ledge.
    const bool sensed = _first_step.passed();
    MOVER.step(*this, delta);
    // The ledge is tried only if no wall turned it, since two turns in one step would cancel out.
    if (!kit::wall_turn(*this, kit::WALKING_ON_FLOOR) && sensed) kit::ledge_turn(*this, _floor.of(*this), kit::WALKING_ON_FLOOR);
}

bool BladeSkeleton::_player_in_front() const { return kit::colliding(_front.of(*this)); }

void BladeSkeleton::make_attack() {
    // The gate comes first, so a refused attack leaves the flag, the facing and the state as they
    // were.
    if (!GATE.pass(base(), kit::on_screen(_notifier.of(*this)))) return;
    _patrol = false;
    turn("to_player");
    change_state("attack");
}

void BladeSkeleton::_on_TimerChangePatrolState_timeout() {
    // With a reach of 80 px, a heroine in front at 100 px does not count as a strike.
    const bool strike = _player_in_front() && base() && base()->get_player_distance() < _timer_reach;
    if (PATROL.run_out(base(), _patrol_timer.of(*this), _patrol, strike)) make_attack();
}

void BladeSkeleton::_on_AreaPlayerFront_object_entered(const eng::Value&) {
    if (in(kit::PASSIVE)) make_attack();
}

void BladeSkeleton::snd_slash() { kit::play_sound("sword_slash_slow4"); }

void BladeSkeleton::spawn_slash() {
    kit::spawn_into_room(base(), _slash, kit::Spawn{_slash_scene}, _slash_at.of(*this));
}

void BladeSkeleton::return_to_patrol() {
    EnemyBase* b = base();
    if (!b || b->is_dead()) return;
    if (!_player_in_front()) {
        _patrol = true;
        change_state("walk");
    } else if (kit::on_screen(_notifier.of(*this)) && b->get_player_distance() < _reattack_reach) {
        // Straight into the next cut: no idle shows in between.
        b->state = "idle";
        // The state is written directly, so the gate sees "idle" instead of the cut just made, and
        // the rewind lets the same animation play from its start.
        kit::rewind_animation(b);
        make_attack();
    } else {
        // She is in front but off screen or out of reach, so it stands and waits instead of
        // walking on.
        _patrol = true;
        change_state("idle");
    }
}

// Limited to the passive states, so a hit during a cut does not swing it round.
void BladeSkeleton::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

ENG_REGISTER_SCRIPT(BladeSkeleton, "src/game_objects/enemies/blade_skeleton");

} // namespace qv
