/*
 * Walks a random patrol and, on a second timer, enters an attack state whose animation calls
 * _spawn_atk() and _on_atk_end(). The patrol timer holds off while the attack lasts, and the end
 * of the attack rearms the attack timer. Node paths and the attack state's name come from a Kind,
 * so a derived class can reuse the whole cycle and override just what is released or what follows
 * the slide.
 */
#include "src/game_objects/enemies/mummy.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250;          // px/s²
constexpr int64_t SPEED = 30;             // px/s
constexpr double PATROL_IN_ATTACK = 0.5;  // s: the patrol waits out the attack
constexpr double DROP_MIN = -8.0, DROP_MAX = 16.0; // px below the marker
constexpr double EXTRA_SPEED_MAX = 30.0;  // px/s on top of the wrap's own

const kit::RandomPatrol PATROL{2.0, 3.0};
const kit::AttackTimer ATTACK_TIMER{kit::PASSIVE, 0.5, 3.5, 5.0};
const kit::Spawn WRAP{"src/game_objects/enemies_weapons/projectile_mummy"};

} // namespace

Mummy::Mummy() : Mummy(Kind{}) {}

// The Kind holds bare pointers, so its strings must outlive the enemy, as literals do.
Mummy::Mummy(const Kind& kind)
    : EnemyBody(GRAVITY, SPEED), _kind(kind), _front(kind.front), _back(kind.back), _marker(kind.marker) {}

void Mummy::bind_members(eng::ClassBinder<Mummy>& b) {
    b.method("_spawn_atk", &Mummy::_spawn_atk);
    b.method("_on_atk_end", &Mummy::_on_atk_end);
    b.method("_on_TimerPatrol_timeout", &Mummy::_on_TimerPatrol_timeout);
    b.method("_on_TimerMakeAtk_timeout", &Mummy::_on_TimerMakeAtk_timeout);
    b.method("_on_DetectNoFloor_object_exited", &Mummy::_on_DetectNoFloor_object_exited);
    b.method("_on_AreaBackPlayer_object_entered", &Mummy::_on_AreaBackPlayer_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &Mummy::_on_HurtboxEnemy_damaged);
}

void Mummy::_ready() { change_state("idle", true); }

void Mummy::_physics_process(double delta) {
    // Built in each step because the attack state's name belongs to the object. Its factor of 0
    // makes the mummy stand still while it throws.
    const kit::StateSpeed speeds[] = {{"walk", 1.0}, {"idle", 0.0}, {_kind.attack, 0.0}, {"dead", 0.0}};
    const kit::GroundMover mover{speeds};
    mover.step(*this, delta);
    kit::wall_turn(*this, kit::WALKING_ON_FLOOR);
    // Runs last, so an override sees the body after its move and after a turn at a wall.
    _after_slide();
}

void Mummy::_on_TimerPatrol_timeout() {
    eng::Timer* t = _patrol.of(*this);
    if (is_dead()) return;
    if (state() == _kind.attack) {
        // Asks again every half second instead of changing state in mid-attack, which would cut
        // the throw short.
        if (t) t->start(PATROL_IN_ATTACK);
        return;
    }
    // The player counts as sensed whether she is in front or behind.
    PATROL.change(base(), t, kit::colliding(_front.of(*this)) || kit::colliding(_back.of(*this)));
}

void Mummy::_on_TimerMakeAtk_timeout() {
    if (ATTACK_TIMER.ready(base(), _attack_timer.of(*this), kit::on_screen(_notifier.of(*this))))
        change_state(_kind.attack);
}

void Mummy::_on_atk_end() {
    // The wait to the next attack thus counts from the end of this one, and a mummy that died in
    // the attack is not rearmed.
    if (!is_dead()) ATTACK_TIMER.rearm(_attack_timer.of(*this));
}

void Mummy::_on_DetectNoFloor_object_exited(const eng::Value&) {
    kit::ledge_turn(*this, _floor.of(*this), {kit::PASSIVE});
}

void Mummy::_on_AreaBackPlayer_object_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE, "inverse"); }

void Mummy::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

void Mummy::_spawn_atk() { _release(_marker.of(*this)); }

// The place is drawn once, before the spawn, and handed to the setup callback by value.
void Mummy::_release(eng::Node2D* marker) {
    for (const char* s : {"damage_slash", "paper_get2", "floor_slide2"}) kit::play_sound(s);
    // Falls back on the body's own position without a marker. A marker at y = 100 gives a height
    // between 92 and 116.
    const eng::Vector2 at = (marker ? marker->get_global_position() : get_global_position()) +
                            eng::Vector2(0, eng::global_random().randf_range(DROP_MIN, DROP_MAX));
    // No marker is passed, since the callback sets the position itself.
    kit::spawn_into_room(base(), attack_scene, WRAP, nullptr, true, [at](eng::Node& n) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&n)) placed->set_position(at);
        // Adds to the speed the wrap already has, so one of 90 px/s would leave at 90 to 120 and
        // successive wraps differ in pace.
        n.set("speed", n.get("speed").to_real() + eng::global_random().randf_range(0.0, EXTRA_SPEED_MAX));
    });
}

ENG_REGISTER_SCRIPT(Mummy, "src/game_objects/enemies/mummy");

} // namespace qv
