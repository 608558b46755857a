/*
 * Runs a patrolling enemy from a single timer. When it runs out, one of two attacks is drawn at
 * random; it is made if the heroine is in the sensor and it differs from the previous state, and
 * otherwise return_to_patrol swaps walking and standing. The "shoot" animation calls shoot(),
 * which puts a blast and a feather into the room. Each attack or swap sets the timer for the next
 * decision.
 */
#include "src/game_objects/enemies/arrechavala.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250;            // px/s²
constexpr int64_t SPEED = 70;               // px/s
constexpr double AFTER_ATTACK = 3.0;        // s to the next draw
constexpr double WALK_MIN = 0.5, WALK_MAX = 1.5; // s walking before a stop
constexpr double IDLE_MIN = 2.0, IDLE_MAX = 3.0; // s standing before a walk
constexpr double BLAST_SCALE = 0.8;
constexpr double FEATHER_SCALE = 0.5;
constexpr double FEATHER_SPEED = 900.0;     // px/s
constexpr const char* ATTACKS[] = {"whip", "shoot"};

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
const kit::Spawn BLAST{"src/game_objects/enemies_weapons/bomb_a_explosion", nullptr};
const kit::Spawn FEATHER{"src/game_objects/enemies_weapons/feather_crown", nullptr};

// A node that is not a Node2D has no scale to set and is left as it is.
void scale(eng::Node& n, double s) {
    if (auto* placed = dynamic_cast<eng::Node2D*>(&n)) placed->set_scale({s, s});
}

} // namespace

Arrechavala::Arrechavala() : EnemyBody(GRAVITY, SPEED) {}

void Arrechavala::bind_members(eng::ClassBinder<Arrechavala>& b) {
    b.method("return_to_patrol", &Arrechavala::return_to_patrol);
    b.method("shoot", &Arrechavala::shoot);
    b.method("_on_TimerPatrol_timeout", &Arrechavala::_on_TimerPatrol_timeout);
    b.method("_on_EnemyBase_enemy_defeated", &Arrechavala::_on_EnemyBase_enemy_defeated);
}

void Arrechavala::_ready() { change_state("walk"); }

// No ledge turn: it walks off edges.
void Arrechavala::_physics_process(double delta) {
    MOVER.step(*this, delta);
    kit::wall_turn(*this, kit::ALWAYS);
}

// The attack just made is the component's previous state once its animation has handed back,
// so drawing it again sends her back to the patrol instead.
void Arrechavala::_on_TimerPatrol_timeout() {
    eng::Timer* t = _patrol.of(*this);
    // bounded(2) yields 0 or 1, an index into ATTACKS, so a third attack needs a larger bound
    // here.
    const char* drawn = ATTACKS[eng::global_random().bounded(2)];
    EnemyBase* b = base();
    // After a whip, drawing "whip" fails this test and drawing "shoot" passes. Once she has
    // swapped between walking and standing, the previous state is no attack and either draw
    // passes.
    if (b && kit::colliding(_sight.of(*this)) && b->prev_state != drawn) {
        // The attacks have no row in SPEEDS, so the walking speed is cleared by hand.
        velocity.x = 0.0;
        change_state(drawn);
        // Counted from the start of the attack, so its animation takes up part of the 3 s.
        if (t) t->start(AFTER_ATTACK);
        return;
    }
    if (t) t->stop();
    return_to_patrol();
}

// In a state other than "walk" or "idle", such as an attack, this changes neither the timer nor
// the state.
void Arrechavala::return_to_patrol() {
    eng::Timer* t = _patrol.of(*this);
    if (state() == "walk") {
        if (t) t->start(eng::global_random().randf_range(WALK_MIN, WALK_MAX));
        change_state("idle");
    } else if (state() == "idle") {
        if (t) t->start(eng::global_random().randf_range(IDLE_MIN, IDLE_MAX));
        kit::random_facing(base());
        change_state("walk");
    }
}

void Arrechavala::shoot() {
    eng::Node2D* at = _weapon.of(*this);
    const eng::Node2D* aim = _aim.of(*this);
    // The feather goes to the marker on the sprite, not to the heroine. The point is taken once,
    // before the spawn, and falls back to her own position if the marker is missing.
    const eng::Vector2 target = aim ? aim->get_global_position() : get_global_position();
    kit::spawn_into_room(base(), _blast, BLAST, at, true, [](eng::Node& n) { scale(n, BLAST_SCALE); });
    kit::spawn_into_room(base(), _feather, FEATHER, at, true, [target](eng::Node& n) {
        scale(n, FEATHER_SCALE);
        n.set("auto_target", false);
        n.set("target_position", target);
        n.set("speed", FEATHER_SPEED);
    });
}

void Arrechavala::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    velocity.x = 0.0;
    // The timeout handler does not check for death, so a running timer could still draw an attack
    // after the defeat.
    if (eng::Timer* t = _patrol.of(*this)) t->stop();
}

ENG_REGISTER_SCRIPT(Arrechavala, "src/game_objects/enemies/arrechavala");

} // namespace qv
