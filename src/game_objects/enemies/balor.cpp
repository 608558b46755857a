/*
 * Runs one enemy in two patterns. The "flying" one crosses the room with half its hit points and
 * frees itself once out of view. The other bobs in legs set by the move timer, while the fire
 * timer takes it from "idle" to "fireball". That animation then freezes the bob, spawns the shot
 * and finally resumes the bob and restarts the fire timer.
 */
#include "src/game_objects/enemies/balor.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"

namespace qv {

namespace {

constexpr double DISTANCE = 80.0;                  // px, one bob
constexpr int64_t SPEED = 50;                      // px/s, the bob; twice that across the room
constexpr double FIRE_RETRY = 0.5;                 // s, off screen or busy
constexpr double FIRE_MIN = 2.0, FIRE_MAX = 3.5;   // s between fireballs
const eng::Vector2 UP{0.0, -1.0};
constexpr const char* FIREBALL = "src/game_objects/enemies_weapons/fireball_balor";

} // namespace

Balor::Balor() : BobbingFlyer(DISTANCE, SPEED) {}

void Balor::bind_members(eng::ClassBinder<Balor>& b) {
    b.property("pattern", &Balor::pattern);
    b.method("_on_before_fireball", &Balor::_on_before_fireball);
    b.method("_spawn_fireball", &Balor::_spawn_fireball);
    b.method("_on_after_fireball", &Balor::_on_after_fireball);
    b.method("_on_TimerFireball_timeout", &Balor::_on_TimerFireball_timeout);
    b.method("_on_VisibilityNotifier2D_screen_exited", &Balor::_on_VisibilityNotifier2D_screen_exited);
}

void Balor::_ready() {
    if (_flying()) {
        change_state("flying", true);
        // The hurt box has read its row by now: the flyer gets half of it.
        if (auto* hb = base() ? dynamic_cast<HurtboxEnemy*>(base()->get_hurtbox()) : nullptr) {
            hb->hp_now /= 2;
            // The maximum follows the halved value, so a row of 40 gives 20 of 20 and not 20 of
            // 40.
            hb->hp_max = hb->hp_now;
        }
    } else {
        change_state("idle", true);
    }
    _start_bob();
}

void Balor::_physics_process(double) {
    // Sideways speed is 2 × 50 = 100 px/s along dir_x; the vertical part is left to the bob.
    if (state() == "flying") velocity.x = 2.0 * double(speed) * double(dir_x);
    velocity = move_and_slide(velocity, UP);
}

void Balor::_on_TimerMove_timeout() {
    if (is_dead()) return;
    // A new leg during "fireball" would set the bob moving again while the animation holds it
    // frozen.
    if (state() != "fireball") _next_leg();
    if (state() == "idle") turn("to_player");
}

void Balor::_on_TimerFireball_timeout() {
    if (_flying() || state() == "flying" || is_dead()) return;
    if (state() == "idle" && kit::on_screen(_notifier.of(*this))) {
        // The timer is not restarted here but in _on_after_fireball, so the 2 to 3.5 s run from
        // the end of the shot.
        change_state("fireball");
        return;
    }
    if (eng::Timer* t = _fire_timer.of(*this)) t->start(FIRE_RETRY);
}

void Balor::_on_before_fireball() {
    kit::play_sound("spell_prepare");
    _bobbing().freeze(*this);
}

void Balor::_spawn_fireball() {
    kit::play_sound("shoot_projectile");
    const kit::Spawn spawn{FIREBALL};
    kit::spawn_into_room(base(), _fireball, spawn, _muzzle.of(*this));
}

void Balor::_on_after_fireball() {
    // Without this, the animation's last call could put a defeated one back into "idle".
    if (is_dead()) return;
    turn("to_player");
    change_state("idle");
    _bobbing().resume(*this);
    if (eng::Timer* t = _fire_timer.of(*this)) t->start(eng::global_random().randf_range(FIRE_MIN, FIRE_MAX));
}

void Balor::_on_VisibilityNotifier2D_screen_exited() {
    // Only the flyer is freed; the bobbing one stays in its place for when she returns.
    if (_flying()) queue_free();
}

ENG_REGISTER_SCRIPT(Balor, "src/game_objects/enemies/balor");

} // namespace qv
