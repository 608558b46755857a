#include "src/game_objects/enemies/seedbomb.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;      // px/s², negated on the ceiling
constexpr int64_t SPEED = 80;         // px/s
constexpr double FIRST_PATROL = 2.0;  // s
constexpr uint32_t DROP_WHEN_HIT = 4; // one hit in four drops it from the ceiling

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0}, {"dead", 0.0}, {"explosion", 0.0}};
// Walk and idle swap every 2 to 3 s, each time to a random side.
const kit::RandomPatrol PATROL{2.0, 3.0, "walk", "idle", kit::RandomPatrol::FaceAt::BOTH};
const kit::Spawn EXPLOSION{"src/game_objects/enemies_weapons/explosion_molotov", nullptr, false};
const kit::Spawn CLOUD{"src/game_objects/enemies_weapons/venom_cloud", nullptr, false};

} // namespace

Seedbomb::Seedbomb() : EnemyBody(GRAVITY, SPEED) {}

void Seedbomb::bind_members(eng::ClassBinder<Seedbomb>& b) {
    b.property("inverted_gravity", &Seedbomb::inverted_gravity);
    b.property("direction_up", &Seedbomb::direction_up);
    b.method("invert_gravity", &Seedbomb::invert_gravity);
    b.method("play_snd", &Seedbomb::play_snd);
    b.method("spawn_explosion", &Seedbomb::spawn_explosion);
    b.method("_on_Area2DDetectPlayer_area_entered", &Seedbomb::_on_Area2DDetectPlayer_area_entered);
    b.method("_on_Area2DDetectPlayerUp_area_entered", &Seedbomb::_on_Area2DDetectPlayerUp_area_entered);
    b.method("_on_TimerPatrol_timeout", &Seedbomb::_on_TimerPatrol_timeout);
    b.method("_on_TimerStartExplosion_timeout", &Seedbomb::_on_TimerStartExplosion_timeout);
    b.method("_on_HurtboxEnemy_damaged", &Seedbomb::_on_HurtboxEnemy_damaged);
    b.method("_on_HurtboxEnemy_defeated", &Seedbomb::_on_HurtboxEnemy_defeated);
}

void Seedbomb::_ready() {
    change_state("walk", true);
    if (eng::Timer* t = _patrol_timer.of(*this)) t->start(FIRST_PATROL);
    if (inverted_gravity) invert_gravity();
}

void Seedbomb::_physics_process(double delta) {
    const kit::GroundMover mover{SPEEDS, 0.0, direction_up};
    mover.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    kit::turn_back_if(*this, kit::WALKING_ON_FLOOR, is_on_wall() || (floor && !floor->is_colliding()));
}

// The sprite's vertical mirror tells which side it is on, so one call sends it up at the start
// and the next drops it.
void Seedbomb::invert_gravity() {
    velocity = eng::Vector2();
    eng::Sprite* s = _sprite.of(*this);
    const bool to_ceiling = !s || s->get_scale().y > 0.0;
    inverted_gravity = to_ceiling;
    direction_up = to_ceiling ? eng::Vector2(0, 1) : eng::Vector2(0, -1);
    if (s) s->set_scale({s->get_scale().x, -s->get_scale().y});
    gravity = -gravity;
}

void Seedbomb::_on_TimerPatrol_timeout() {
    PATROL.change(base(), _patrol_timer.of(*this), false);
}

void Seedbomb::_on_Area2DDetectPlayer_area_entered(const eng::Value&) {
    if (eng::Timer* t = _fuse.of(*this)) t->start();
    if (!inverted_gravity) turn("to_player");
}

void Seedbomb::_on_Area2DDetectPlayerUp_area_entered(const eng::Value&) {
    if (!inverted_gravity) return;
    turn("to_player");
    invert_gravity();
}

void Seedbomb::_on_HurtboxEnemy_damaged() {
    if (is_dead() || eng::global_random().bounded(DROP_WHEN_HIT) != 0 || !inverted_gravity) return;
    turn("to_player");
    invert_gravity();
}

// A fuse that ends with the heroine gone comes to nothing; the next approach lights it again.
void Seedbomb::_on_TimerStartExplosion_timeout() {
    if (kit::colliding(_near.of(*this))) _burst();
}

void Seedbomb::_on_HurtboxEnemy_defeated() { _burst(); }

// "dead" is written straight after, so nothing turns the burst into anything else while it plays.
void Seedbomb::_burst() {
    EnemyBase* b = base();
    if (!b || b->is_dead()) return;
    b->change_state("explosion");
    b->state = EnemyBase::DEAD;
}

void Seedbomb::play_snd() { kit::play_sound("explosion_light3"); }

void Seedbomb::spawn_explosion() {
    const EnemyBase* b = base();
    kit::spawn_into_room(b, _explosion, EXPLOSION, this, true, [](eng::Node& n) { n.set("fire_instance", false); });
    kit::spawn_into_room(b, _cloud, CLOUD, this);
}

ENG_REGISTER_SCRIPT(Seedbomb, "src/game_objects/enemies/seedbomb");

} // namespace qv
