/*
 * Fires on a timer: each run-out passes the enemy, the timer and whether it is on screen to the
 * shared shooter rule. The "shoot" animation then calls shoot() to release the projectile and
 * _on_after_shoot() to go back to idle.
 */
#include "src/game_objects/enemies/evilvine.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/timer_shooter.hpp"

namespace qv {

namespace {

constexpr double RETRY = 1.0;    // s, off screen
constexpr double NEXT_MIN = 1.5; // s from one shot's start to the next
constexpr double NEXT_MAX = 2.5; // s
constexpr kit::TimerShooter SHOOTER{"shoot", kit::ANY_STATE, RETRY, NEXT_MIN, NEXT_MAX};

} // namespace

Evilvine::Evilvine() : Evilvine("src/game_objects/enemies_weapons/evilvine_shoot") {}

// The pointer is kept, not the text, so pass a string that outlives the vine, such as a literal.
Evilvine::Evilvine(const char* shot) : _shot(shot) {}

void Evilvine::bind_members(eng::ClassBinder<Evilvine>& b) {
    b.method("shoot", &Evilvine::shoot);
    b.method("_on_after_shoot", &Evilvine::_on_after_shoot);
    b.method("_on_TimerShoot_timeout", &Evilvine::_on_TimerShoot_timeout);
}

void Evilvine::_on_TimerShoot_timeout() {
    SHOOTER.run_out(base(), _timer.of(*this), kit::on_screen(_notifier.of(*this)));
}

void Evilvine::shoot() { kit::spawn_into_room(base(), _shot_scene, kit::Spawn{_shot}, _marker.of(*this)); }

// No death check is needed: both calls do nothing on a dead enemy.
void Evilvine::_on_after_shoot() {
    if (EnemyBase* b = base()) {
        b->change_direction("to_player");
        b->change_state("idle");
    }
}

ENG_REGISTER_SCRIPT(Evilvine, "src/game_objects/enemies/evilvine");

} // namespace qv
