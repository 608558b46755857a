/*
 * Cycles a skull between resting, a random delay and one of two attacks. Entering "idle" on
 * screen, coming into view or seeing the heroine while idle starts the delay, and a coroutine
 * waits for it and picks a volley or a burst of flame. In a volley, spawn_fireball counts the ball
 * and repeat_fireball decides whether another follows; both share _firewalls_throws. The volley's
 * end returns to "idle", which can start the next round.
 */
#include "src/game_objects/enemies/skull_fire.hpp"

#include <iterator>

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300;    // px/s²
constexpr double DELAY_MIN = 1.5;   // s before an attack
constexpr double DELAY_MAX = 2.5;   // s
// Zero is drawn half the time, 1 and 2 a quarter each. With the ball's own count, drawing 2 first
// gives 1 + 2 = 3, and the second ball ends the volley at 5 or more. All zeros reach 5 only after
// the fifth ball.
constexpr int64_t VOLLEY_STEPS[] = {0, 0, 1, 2}; // added to the count after each fireball
constexpr int64_t VOLLEY_END = 4;   // past this count the volley ends
constexpr const char* FIREBALL = "src/game_objects/enemies_weapons/fireball";
constexpr const char* OWN_ROW = "skullfire";

const kit::GroundMover MOVER{};

} // namespace

SkullFire::SkullFire() : EnemyBody(GRAVITY, 0) {}

void SkullFire::bind_members(eng::ClassBinder<SkullFire>& b) {
    b.property("_firewalls_throws", &SkullFire::_firewalls_throws);
    b.method("start_attack", &SkullFire::start_attack);
    b.method("spawn_fireball", &SkullFire::spawn_fireball);
    b.method("repeat_fireball", &SkullFire::repeat_fireball);
    b.method("_on_AreaSeePlayer_object_entered", &SkullFire::_on_AreaSeePlayer_object_entered);
    b.method("_on_VisibilityNotifier2D_screen_entered", &SkullFire::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_EnemyBase_state_changed", &SkullFire::_on_EnemyBase_state_changed);
}

void SkullFire::_ready() { change_state("idle", true); }

// It only ever falls; a dead one starts its fall again from rest.
void SkullFire::_physics_process(double delta) {
    if (is_dead()) velocity.y = 0.0;
    velocity.x = 0.0;
    MOVER.fall_and_slide(*this, delta);
}

bool SkullFire::_sees_player() const { return kit::colliding(_sight.of(*this)); }

bool SkullFire::_on_screen() const { return kit::on_screen(_notifier.of(*this)); }

void SkullFire::start_attack() {
    if (eng::CPUParticles2D* flames = _flames.of(*this)) flames->set_emitting(false);
    eng::Timer* delay = _delay.of(*this);
    // Without its delay timer the skull never attacks.
    if (!delay) return;
    // A new trigger during the wait draws a fresh delay, so the attack moves back.
    delay->start(eng::global_random().randf_range(DELAY_MIN, DELAY_MAX));
    _attack_after_delay(delay);
}

// Every start waiting meanwhile ends with this one's wait and draws its own attack: the last
// change of state the component takes wins.
eng::Task SkullFire::_attack_after_delay(eng::Timer* delay) {
    co_await eng::wait_signal(delay, "timeout");
    // An even draw gives the volley, an odd one the flame.
    if (eng::global_random().next_u32() % 2 == 0) {
        // Clears what a volley cut short may have left, which would shorten this one.
        _firewalls_throws = 0;
        change_state("fireball");
    } else {
        change_state("fire");
    }
}

void SkullFire::spawn_fireball() {
    ++_firewalls_throws;
    // Sight is tested for each ball at its release, so one volley can mix straight and lobbed
    // shots.
    const bool lobbed = !_sees_player();
    kit::spawn_into_room(base(), _fireball, kit::Spawn{FIREBALL}, _marker.of(*this), true, [&](eng::Node& ball) {
        ball.set("gravity_enabled", lobbed);
        // A scene without this node still spawns its ball, with the hitbox settings skipped.
        if (auto* hitbox = ball.get_node_as<HitboxEnemy>("Fireball/HitboxEnemy")) {
            hitbox->identifier = OWN_ROW;
            hitbox->is_weapon = false;
        }
    });
}

void SkullFire::repeat_fireball() {
    // A late animation call must not replace the dead state with "idle" or "spawn".
    if (is_dead()) return;
    const int64_t step = VOLLEY_STEPS[eng::global_random().pick_index(std::size(VOLLEY_STEPS))];
    _firewalls_throws += step;
    if (_firewalls_throws > VOLLEY_END) {
        _firewalls_throws = 0;
        change_state("idle");
    } else {
        // From the "spawn" animation's own key: it starts over for the next fireball.
        kit::rewind_animation(base());
        change_state("spawn", true);
    }
}

void SkullFire::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    // Seeing her during a volley or burst neither turns it nor queues another attack.
    if (state() != "idle") return;
    turn("to_player");
    start_attack();
}

void SkullFire::_on_VisibilityNotifier2D_screen_entered() {
    if (state() == "idle") start_attack();
}

void SkullFire::_on_EnemyBase_state_changed(const eng::Value& state) {
    if (state.to_string() != "idle") return;
    // Facing is chosen once on entering "idle"; with nobody in sight it is random.
    if (_sees_player()) turn("to_player");
    else kit::random_facing(base());
    // Off screen no delay starts, so the cycle pauses here until the screen or sight handler
    // starts it again.
    if (_on_screen()) start_attack();
}

ENG_REGISTER_SCRIPT(SkullFire, "src/game_objects/enemies/skull_fire");

} // namespace qv
