/*
 * Holds a TweenFlyer in "idle" until its activation timer ends, then switches it to "fly" and
 * enters the inherited cycle at once if it is already on screen. The after-image trail starts from
 * the _glide_started hook and stops on defeat, while a second sprite mirrors the first one's
 * frames.
 */
#include "src/game_objects/enemies/parcae.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 300;                 // px/s while homing
constexpr double PUSH_SPEED = 200.0;           // px/s
const eng::Vector2 HOMING_AIM{0.0, -30.0};     // px from the heroine's feet
constexpr double TRAIL_EVERY = 0.1;            // s between after-images

} // namespace

Parcae::Parcae() : TweenFlyer({SPEED, PUSH_SPEED, HOMING_AIM, true}) {}

void Parcae::bind_members(eng::ClassBinder<Parcae>& b) {
    b.method("_on_TimerActive_timeout", &Parcae::_on_TimerActive_timeout);
    b.method("_on_EnemyBase_enemy_defeated", &Parcae::_on_EnemyBase_enemy_defeated);
    b.method("_on_Sprite_frame_changed", &Parcae::_on_Sprite_frame_changed);
}

void Parcae::_ready() { change_state("idle", true); }

void Parcae::_on_TimerActive_timeout() {
    // A timeout that comes after the state has changed, by an early death for instance, must not
    // put it into flight.
    if (state() != "idle") return;
    change_state("fly");
    // Already in view, no screen entry will come to start it.
    if (_on_screen()) _enter_cycle();
}

void Parcae::_glide_started() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
}

void Parcae::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

void Parcae::_on_Sprite_frame_changed() {
    eng::Sprite* sprite = _sprite.of(*this);
    eng::Sprite* copy = _sprite_copy.of(*this);
    if (sprite && copy) copy->set_frame(sprite->get_frame());
}

ENG_REGISTER_SCRIPT(Parcae, "src/game_objects/enemies/parcae");

} // namespace qv
