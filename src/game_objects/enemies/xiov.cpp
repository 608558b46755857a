/*
 * Adds two attacks on separate timers to a chasing caster. The attack timer halts the chase and
 * enters one of two attack states by distance, while the ball timer releases a ball without
 * changing the state, so the chase goes on. Both act only in "fly" and on screen. The slash and
 * the sounds are bound by name for calls from outside, and the active timer brings the body back
 * to the chase.
 */
#include "src/game_objects/enemies/xiov.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 55;                            // px/s
constexpr double SIDE_STEP = 80.0;                       // px
constexpr double STEP_HEIGHT = 80.0;                     // px above her feet
constexpr double NEAR = 100.0;                           // px: closer, it slashes
constexpr double ATTACK_MIN = 2.0, ATTACK_MAX = 6.0;     // s
constexpr double BALL_MIN = 4.0, BALL_MAX = 5.0;         // s
constexpr double SLASH_HEIGHT = 0.5;                     // of the slash's own height
constexpr const char* HIT_ROW = "xiov";

// Its slashes and balls hurt with its own row, not a weapon's, and curse.
void curse_with_row(eng::Node* hitbox) {
    // The callers look the hitbox up by path, which can give null; the spawned node is then left
    // as it is.
    if (!hitbox) return;
    hitbox->set("identifier", HIT_ROW);
    hitbox->set("is_weapon", false);
    hitbox->set("curse", true);
}

} // namespace

Xiov::Xiov() : ChasingCaster({SPEED, SIDE_STEP, STEP_HEIGHT}) {}

void Xiov::bind_members(eng::ClassBinder<Xiov>& b) {
    b.method("spawn_slash", &Xiov::spawn_slash);
    b.method("spawn_waterball", &Xiov::spawn_waterball);
    b.method("_snd_startatk", &Xiov::_snd_startatk);
    b.method("_slash", &Xiov::_slash);
    b.method("play_explosion", &Xiov::play_explosion);
    b.method("_on_TimerActive_timeout", &Xiov::_on_TimerActive_timeout);
    b.method("_on_TimerRepeatAtk_timeout", &Xiov::_on_TimerRepeatAtk_timeout);
    b.method("_on_Timer_timeout", &Xiov::_on_Timer_timeout);
}

void Xiov::_ready() {
    // This player is separate from the state changes: the ready step starts its "fly" animation
    // and sets no state.
    if (eng::AnimationPlayer* fly = _fly.of(*this)) fly->play(eng::StringName("fly"));
}

void Xiov::_on_TimerActive_timeout() { return_to_chase(false); }

void Xiov::_on_TimerRepeatAtk_timeout() {
    // Set again before the checks, so an attack skipped off screen or in another state only waits
    // for the next timeout, 2 to 6 s later.
    if (eng::Timer* t = _repeat_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
    EnemyBase* b = base();
    if (!b || state() != "fly" || !_on_screen()) return;
    // Both are needed: clearing the velocity stops the present motion, and clearing chase_move
    // marks the chase as off while the attack plays.
    velocity = eng::Vector2();
    chase_move = false;
    turn("to_player");
    // The limit itself counts as far: at 99 px it is "attack_a", at 100 px "attack_b".
    change_state(b->get_player_distance() < NEAR ? "attack_a" : "attack_b");
}

void Xiov::_on_Timer_timeout() {
    // Restarted first here too, so the balls keep their own rhythm whatever the attacks do.
    if (eng::Timer* t = _ball_timer.of(*this)) t->start(eng::global_random().randf_range(BALL_MIN, BALL_MAX));
    if (state() == "fly" && _on_screen()) spawn_waterball();
}

void Xiov::spawn_slash() {
    const kit::Spawn slash{"src/game_objects/enemies_weapons/aeria_slash"};
    // The slash starts from the marker under the sprite, the ball below from the body itself. The
    // callback adjusts the spawned node, and the scene reference is a member, so it is kept
    // between shots.
    kit::spawn_into_room(base(), _slash_scene, slash, _slash_at.of(*this), true, [](eng::Node& n) {
        curse_with_row(n.get_node_or_null(eng::NodePath("AeriaSlash/HitboxEnemy")));
        if (auto* look = n.get_node_as<eng::Node2D>("AeriaSlash")) {
            eng::Vector2 s = look->get_scale();
            // Multiplies the scale already there instead of setting a fixed one: a height of 1.0
            // becomes 0.5, and a mirrored -1.0 becomes -0.5 and stays mirrored. The width is
            // unchanged.
            look->set_scale({s.x, s.y * SLASH_HEIGHT});
        }
    });
}

void Xiov::spawn_waterball() {
    const kit::Spawn ball{"src/game_objects/enemies_weapons/water_ball", nullptr};
    kit::spawn_into_room(base(), _ball_scene, ball, this, true, [](eng::Node& n) {
        curse_with_row(n.get_node_or_null(eng::NodePath("HitboxEnemy")));
        // The ball has a hurtbox of its own, whose max_hits is set to 2 for this enemy; a ball
        // without that node is still spawned.
        if (eng::Node* hurt = n.get_node_or_null(eng::NodePath("HurtboxEnemySimple"))) hurt->set("max_hits", 2);
    });
}

void Xiov::_snd_startatk() { kit::play_sound("kryvon_startatk"); }
void Xiov::_slash() { kit::play_sound("sword_slash_slow2"); }
void Xiov::play_explosion() { kit::play_sound("explosion_light3"); }

ENG_REGISTER_SCRIPT(Xiov, "src/game_objects/enemies/xiov");

} // namespace qv
