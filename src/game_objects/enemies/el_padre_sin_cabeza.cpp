/*
 * Floats back and forth between two limits and now and then stops to summon a skull. _ready reads
 * the limits and enters "walk" only if that succeeds; both the patrol and the summons depend on
 * that state. The attack timer turns the summoner to the heroine and starts "atk_a", and
 * spawn_skull_a puts the skull into the room. The sound of the sign is cut on defeat and on
 * leaving the tree.
 */
#include "src/game_objects/enemies/el_padre_sin_cabeza.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 40;                        // px/s
constexpr double ATTACK_MIN = 5.0, ATTACK_MAX = 7.0; // s between summons
constexpr const char* SIGN_SOUND = "signum_crucis";

} // namespace

ElPadreSinCabeza::ElPadreSinCabeza() : EnemyBody(0, SPEED) {}

void ElPadreSinCabeza::bind_members(eng::ClassBinder<ElPadreSinCabeza>& b) {
    b.property("limit_l_position", &ElPadreSinCabeza::limit_l_position);
    b.property("limit_r_position", &ElPadreSinCabeza::limit_r_position);
    b.property_readonly("_limit_l", &ElPadreSinCabeza::get_limit_l);
    b.property_readonly("_limit_r", &ElPadreSinCabeza::get_limit_r);
    b.method("spawn_skull_a", &ElPadreSinCabeza::spawn_skull_a);
    b.method("_on_TimerMakeAtk_timeout", &ElPadreSinCabeza::_on_TimerMakeAtk_timeout);
    b.method("_on_EnemyBase_enemy_defeated", &ElPadreSinCabeza::_on_EnemyBase_enemy_defeated);
    b.method("_on_ElPadreSinCabeza_tree_exiting", &ElPadreSinCabeza::_on_ElPadreSinCabeza_tree_exiting);
}

void ElPadreSinCabeza::_ready() {
    // The hovering has its own player, so it runs alongside the state animations, whatever the
    // state.
    if (eng::AnimationPlayer* fly = _fly.of(*this)) fly->play(eng::StringName("fly"));
    // Without usable limits it stays in "idle", where the timer handler below starts no summons.
    if (!_limits.read(*this, limit_l_position, limit_r_position, "the summoner hovers where it stands")) {
        change_state("idle", true);
        return;
    }
    _can_patrol = true;
    change_state("walk", true);
}

void ElPadreSinCabeza::_physics_process(double) {
    if (state() == "walk") {
        const int64_t f = facing();
        velocity.x = double(SPEED * f);
        const double x = get_global_position().x;
        // Held by the turn cool-down, it waits at the limit.
        if ((f == -1 && x <= _limits.left.x) || (f == 1 && x >= _limits.right.x)) {
            velocity.x = 0.0;
            turn("inverse");
        }
    }
    velocity = move_and_slide(velocity, eng::Vector2(0, -1), true);
}

void ElPadreSinCabeza::_on_TimerMakeAtk_timeout() {
    if (kit::on_screen(_notifier.of(*this)) && state() == "walk") {
        // The physics step sets x only in "walk"; without this it would drift on at 40 px/s while
        // summoning.
        velocity.x = 0.0;
        turn("to_player");
        change_state("atk_a");
        kit::play_sound(SIGN_SOUND);
    }
    // Armed again whether or not it attacked, so a summons missed out of view gets another chance
    // 5 to 7 s later.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
}

void ElPadreSinCabeza::spawn_skull_a() {
    // A call that comes after its death brings no skull.
    if (is_dead()) return;
    kit::play_sound("skull_invocation");
    const kit::Spawn spawn{"src/game_objects/enemies_weapons/skull_padre_sin_cabeza", nullptr, true, false};
    kit::spawn_into_room(base(), _skull, spawn, _head.of(*this));
}

void ElPadreSinCabeza::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    velocity.x = 0.0;
    if (eng::AnimationPlayer* fly = _fly.of(*this)) {
        fly->stop(true);
        // Puts the hover back at its first frame, so the body doesn't stay at whatever offset it
        // had reached.
        fly->seek(0.0, true);
    }
    kit::stop_sound(SIGN_SOUND);
}

// Covers leaving the room in the middle of a summons, when no defeat is reported.
void ElPadreSinCabeza::_on_ElPadreSinCabeza_tree_exiting() { kit::stop_sound(SIGN_SOUND); }

ENG_REGISTER_SCRIPT(ElPadreSinCabeza, "src/game_objects/enemies/el_padre_sin_cabeza");

} // namespace qv
