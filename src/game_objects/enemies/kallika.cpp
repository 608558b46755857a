/*
 * Drives a walking enemy through named states: the physics step moves it and turns it back at
 * walls and edges, while the timer, sight and damage handlers ask for attacks. Each request for an
 * attack goes through _begin, whose gate refuses it unless the enemy is alive and idle or walking,
 * so the handlers need no check of their own against interrupting an attack. The magic state only
 * plays out the cast; the hand itself appears when _spawn_magic_a is called.
 */
#include "src/game_objects/enemies/kallika.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 280; // px/s²
constexpr int64_t SPEED = 50;    // px/s
const eng::Vector2 HAND_ABOVE{0.0, -30.0}; // px from the heroine's feet
constexpr const char* HAND = "src/game_objects/enemies_weapons/hand_kallika";

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule NOT_CASTING{{"walk", "idle", "dead"}};
const kit::StopAndLook LOOK{1.0, 2.5, 3.0, 5.0};
// Only the starting states are set, so this gate has no cool-down and does not ask for the screen;
// the patrol handler checks the view itself before it casts.
const kit::AttackGate GATE{kit::PASSIVE};

bool one_in_two() { return eng::global_random().bounded(2) == 0; }

} // namespace

Kallika::Kallika() : EnemyBody(GRAVITY, SPEED) {}

void Kallika::bind_members(eng::ClassBinder<Kallika>& b) {
    b.method("make_attack", &Kallika::make_attack);
    b.method("make_magic", &Kallika::make_magic);
    b.method("_snd_prepare", &Kallika::_snd_prepare);
    b.method("_snd_slash", &Kallika::_snd_slash);
    b.method("_spawn_magic_a", &Kallika::_spawn_magic_a);
    b.method("_on_TimerChangeDirection_timeout", &Kallika::_on_TimerChangeDirection_timeout);
    b.method("_on_AreaSeePlayer_object_entered", &Kallika::_on_AreaSeePlayer_object_entered);
    b.method("_on_AreaBack_object_entered", &Kallika::_on_AreaBack_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &Kallika::_on_HurtboxEnemy_damaged);
}

void Kallika::_ready() { change_state("walk"); }

void Kallika::_physics_process(double delta) {
    MOVER.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    // A missing ray counts as floor ahead, so the enemy then turns only at walls.
    kit::turn_back_if(*this, NOT_CASTING, is_on_wall() || (floor && !floor->is_colliding()));
}

void Kallika::_begin(const char* state) {
    // The gate comes before the sound, so a refused request is silent and leaves speed, facing and
    // state as they were.
    if (!GATE.pass(base())) return;
    kit::play_sound("kryvon_startatk");
    kit::start_attack(*this, state);
}

void Kallika::make_attack() { _begin("attack"); }

void Kallika::make_magic() { _begin("magic_a"); }

// The hand needs no sighting, but only a witch in view calls it from her patrol.
void Kallika::_on_TimerChangeDirection_timeout() {
    LOOK.run_out(base(), _direction_timer.of(*this), _idle_timer.of(*this), false, [this] {
        // On screen with the heroine in sight, half the run-outs cast and half strike. Off screen
        // the draw cannot lead to a cast, so sight alone decides. With neither, an idle enemy
        // turns to her and walks on.
        if (one_in_two() && kit::on_screen(_notifier.of(*this))) {
            make_magic();
        } else if (kit::colliding(_sight.of(*this))) {
            make_attack();
        } else if (state() == "idle") {
            turn("to_player");
            change_state("walk");
        }
    });
}

void Kallika::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    if (one_in_two()) make_magic();
    else make_attack();
}

void Kallika::_on_AreaBack_object_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

void Kallika::_on_HurtboxEnemy_damaged() {
    if (!kit::face_player(base(), kit::PASSIVE)) return;
    // An idle enemy that is hit only turns; the strike back needs it to be walking with her in
    // sight.
    if (state() == "walk" && kit::colliding(_sight.of(*this))) make_attack();
}

void Kallika::_snd_prepare() { kit::play_sound("spell_prepare3"); }

void Kallika::_snd_slash() { kit::play_sound("shoot_projectile2"); }

void Kallika::_spawn_magic_a() {
    EnemyBase* b = base();
    if (!b) return;
    // The point is taken once and copied into the setup, so the hand stays where she was at this
    // moment. Setup runs before the node joins the room.
    const eng::Vector2 at = b->get_player_position(HAND_ABOVE);
    kit::spawn_into_room(b, _hand, kit::Spawn{HAND, nullptr}, nullptr, true, [at](eng::Node& n) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&n)) placed->set_position(at);
    });
}

ENG_REGISTER_SCRIPT(Kallika, "src/game_objects/enemies/kallika");

} // namespace qv
