/*
 * Runs a chasing caster through its timers, sensor and animation calls. TimerStartActive begins
 * the chase; the front sensor and TimerRepeatAtk both lead to _attack_if_seen, which stops the
 * body and picks one of two attacks. The attack animations call _set_target to fix an aim point
 * and spawn_frigus_horizontal to fire, so _target carries the aim between the two calls. Defeat
 * ends the chase and sinks the body.
 */
#include "src/game_objects/enemies/bocuk.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 40;                 // px/s
constexpr double SIDE_STEP = 40.0;            // px
constexpr double STEP_HEIGHT = 70.0;          // px above her feet
const eng::Vector2 SHOT_AIM{0.0, -30.0};      // px from her feet
constexpr double STRAIGHT_SHOT_SPEED = 300.0; // px/s
const eng::Vector2 SINK{0.0, 80.0};           // px, as it dies
constexpr double SINK_TIME = 3.0;             // s

} // namespace

Bocuk::Bocuk() : ChasingCaster({SPEED, SIDE_STEP, STEP_HEIGHT}) {}

void Bocuk::bind_members(eng::ClassBinder<Bocuk>& b) {
    b.property_readonly("_target", &Bocuk::get_target);
    b.method("_set_target", &Bocuk::_set_target);
    // These defaults repeat the ones in the header for calls made by name; change both together.
    b.method("spawn_frigus_horizontal", &Bocuk::spawn_frigus_horizontal, {eng::Value(true), eng::Value(0.0)});
    b.method("_on_TimerStartActive_timeout", &Bocuk::_on_TimerStartActive_timeout);
    b.method("_on_TimerRepeatAtk_timeout", &Bocuk::_on_TimerRepeatAtk_timeout);
    b.method("_on_AreaDetectPlayer_object_entered", &Bocuk::_on_AreaDetectPlayer_object_entered);
    b.method("_on_EnemyBase_enemy_defeated", &Bocuk::_on_EnemyBase_enemy_defeated);
    b.method("_on_Sprite_frame_changed", &Bocuk::_on_Sprite_frame_changed);
}

void Bocuk::_ready() {
    if (eng::AnimationPlayer* outline = _outline_anim.of(*this)) outline->play(eng::StringName("outline"));
}

void Bocuk::_on_TimerStartActive_timeout() { return_to_chase(false); }

void Bocuk::_on_AreaDetectPlayer_object_entered(const eng::Value&) { _attack_if_seen(); }

// The sensor's timer asks again: a heroine who stays in front is attacked again and again.
void Bocuk::_on_TimerRepeatAtk_timeout() {
    if (kit::colliding(_sensor.of(*this))) _attack_if_seen();
}

void Bocuk::_attack_if_seen() {
    if (!_on_screen()) return;
    // The body halts even when the state check below turns the attack down, so a sensor hit during
    // an attack also stills it.
    chase_move = false;
    velocity = eng::Vector2();
    if (state() != "fly") return;
    turn("to_player");
    if (eng::global_random().bounded(2) == 0) {
        change_state("attack");
        kit::play_sound("eva_laugh");
    } else {
        change_state("attack2");
        _level_with_player();
    }
}

void Bocuk::_set_target() {
    turn("to_player");
    // The point is taken once, 30 px above her feet, so she can step out of the line of an aimed
    // shot.
    if (EnemyBase* b = base()) _target = b->get_player_position(SHOT_AIM);
}

void Bocuk::spawn_frigus_horizontal(bool auto_target, double angle) {
    kit::play_sound("ec_ice_start");
    const eng::Node2D* line = _shot_line.of(*this);
    const eng::Vector2 straight = line ? line->get_global_position() : get_global_position();
    const kit::Spawn shot{"src/game_objects/enemies_weapons/frigus_bocuk", nullptr};
    kit::spawn_into_room(base(), _frigus, shot, _shot_at.of(*this), true, [&](eng::Node& n) {
        // Both kinds of shot get a fixed point, _target or the marker's position, so the shot's
        // own auto_target is off even when the argument of that name is true.
        n.set("auto_target", false);
        n.set("angle_variation", angle);
        if (!auto_target) {
            n.set("speed", STRAIGHT_SHOT_SPEED);
            n.set("target_position", straight);
        } else {
            n.set("target_position", _target);
        }
    });
}

void Bocuk::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    chase_move = false;
    tween_to(get_global_position() + SINK, SINK_TIME);
}

void Bocuk::_on_Sprite_frame_changed() {
    eng::Sprite* sprite = _sprite.of(*this);
    eng::Sprite* outline = _outline.of(*this);
    // The outline is a sprite of its own and would show a stale pose without this copy.
    if (sprite && outline) outline->set_frame(sprite->get_frame());
}

ENG_REGISTER_SCRIPT(Bocuk, "src/game_objects/enemies/bocuk");

} // namespace qv
