/*
 * Runs a caster that alternates rests with single bolts. Entering "idle" rearms the attack timer
 * through SHOOTER, and the timer's end hands SHOOTER the base component, the timer and whether the
 * notifier is on screen. The "attack" animation then calls back for the charging sound and for the
 * release, which plays its own sound and spawns the bolt with the marker node as its place.
 */
#include "src/game_objects/enemies/pyro_thalgrimm.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/timer_shooter.hpp"

namespace qv {

namespace {

constexpr double RETRY = 1.0;    // s, off screen
constexpr double REST_MIN = 1.5; // s from the start of a rest to the next bolt
constexpr double REST_MAX = 2.0; // s
// The rest is timed from its start, not from the run-out.
constexpr kit::TimerShooter SHOOTER{"attack", kit::ANY_STATE, RETRY, REST_MIN, REST_MAX, false};

} // namespace

void PyroThalgrimm::bind_members(eng::ClassBinder<PyroThalgrimm>& b) {
    b.method("prepare_snd", &PyroThalgrimm::prepare_snd);
    b.method("spawn_magic", &PyroThalgrimm::spawn_magic);
    b.method("_on_TimerAtk_timeout", &PyroThalgrimm::_on_TimerAtk_timeout);
    b.method("_on_EnemyBase_state_changed", &PyroThalgrimm::_on_EnemyBase_state_changed);
}

void PyroThalgrimm::_ready() {
    if (EnemyBase* b = base()) b->change_state("idle", true);
}

void PyroThalgrimm::_on_EnemyBase_state_changed(const eng::Value& state) {
    // Other states leave the timer alone, so entering "attack" does not restart the count.
    if (state.to_string() == "idle") SHOOTER.rearm(_timer.of(*this));
}

void PyroThalgrimm::_on_TimerAtk_timeout() {
    // The screen test is made at the moment the timer ends, not when it was armed.
    SHOOTER.run_out(base(), _timer.of(*this), kit::on_screen(_notifier.of(*this)));
}

void PyroThalgrimm::prepare_snd() { kit::play_sound("spell_prepare"); }

void PyroThalgrimm::spawn_magic() {
    kit::play_sound("spell_shoot");
    kit::spawn_into_room(base(), _bolt, kit::Spawn{"src/game_objects/enemies_weapons/thalgrimm_projectile"},
                         _marker.of(*this));
}

ENG_REGISTER_SCRIPT(PyroThalgrimm, "src/game_objects/enemies/pyro_thalgrimm");

} // namespace qv
