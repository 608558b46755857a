/*
 * Flies an enemy whose component state stays "idle" while it drifts, chases or backs off; the
 * flags _is_flying, _is_chasing and _pushing tell these apart. A timer refreshes the drift's aim,
 * the physics step turns that into velocity, and the sensor, damage and attack signals change the
 * flags or the state. Coroutines end the timed phases: the delay before flight, the back-off and
 * the attack. With only_idle set, none of these phases begins.
 */
#include "src/game_objects/enemies/phantom_lady.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 50;                         // px/s, drifting
constexpr int64_t CHASE_SPEED = 75;                   // px/s, with the heroine near
constexpr double FLY_AFTER = 0.5;                     // s from the ready step
constexpr double AIM_X = 10.0;                        // px either side of the heroine
constexpr double AIM_ABOVE = 40.0;                    // px above her feet at most
constexpr double CHASE_TRAIL = 0.1;                   // s between after-images
constexpr double FIRST_ATTACK = 5.0;                  // s after each entry into view
constexpr double ATTACK_MIN = 8.0, ATTACK_MAX = 12.0; // s between attacks
const kit::HitPush BACK_OFF{100.0, 50.0, 0.5};        // px/s, px/s vertical, s

} // namespace

PhantomLady::PhantomLady() : EnemyBody(0, SPEED) {}

void PhantomLady::bind_members(eng::ClassBinder<PhantomLady>& b) {
    b.property("only_idle", &PhantomLady::only_idle);
    b.property_readonly("_is_flying", &PhantomLady::is_flying);
    b.property_readonly("_is_chasing", &PhantomLady::is_chasing);
    b.property_readonly("_pushing", &PhantomLady::is_pushing);
    b.property_readonly("_target_position", &PhantomLady::get_target_position);
    b.method("chase", &PhantomLady::chase, {eng::Value(true)});
    b.method("spawn_ball", &PhantomLady::spawn_ball, {eng::Value(300.0)});
    b.method("snd", &PhantomLady::snd);
    b.method("_on_TimerUpdateChasePos_timeout", &PhantomLady::_on_TimerUpdateChasePos_timeout);
    b.method("_on_TimerAttack_timeout", &PhantomLady::_on_TimerAttack_timeout);
    b.method("_on_HurtboxEnemy_damaged", &PhantomLady::_on_HurtboxEnemy_damaged);
    b.method("_on_EnemyBase_enemy_defeated", &PhantomLady::_on_EnemyBase_enemy_defeated);
    b.method("_on_AreaPlayerDetect_object_entered", &PhantomLady::_on_AreaPlayerDetect_object_entered);
    b.method("_on_AreaPlayerDetect_object_exited", &PhantomLady::_on_AreaPlayerDetect_object_exited);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered",
             &PhantomLady::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_HurtboxEnemySimple_defeated", &PhantomLady::_on_HurtboxEnemySimple_defeated);
}

void PhantomLady::_ready() {
    change_state("idle", true);
    if (!only_idle) _start_flying();
}

eng::Task PhantomLady::_start_flying() {
    co_await eng::wait(FLY_AFTER);
    // The lady may have died during the wait; setting the flag then would undo what the defeat
    // handler cleared.
    if (!is_dead()) _is_flying = true;
}

void PhantomLady::_physics_process(double) {
    // Free flight is steered anew at each step, at 75 px/s in a chase and otherwise at speed. An
    // attack or death holds the lady still. A back-off in "idle" matches neither branch, so the
    // velocity it was given carries on.
    if (state() == "idle" && _is_flying && !_pushing) {
        turn("to_player");
        velocity = _drift.velocity(double(_is_chasing ? CHASE_SPEED : speed));
    } else if (in({"attack", EnemyBase::DEAD})) {
        velocity = eng::Vector2();
    }
    velocity = move_and_slide(velocity);
}

void PhantomLady::_on_TimerUpdateChasePos_timeout() {
    EnemyBase* b = base();
    if (!b) return;
    eng::Random& rng = eng::global_random();
    const double x = rng.randf_range(-AIM_X, AIM_X);
    const double y = rng.randf_range(-AIM_ABOVE, 0.0);
    // Each timeout draws a new point, so the course wavers instead of running straight at the
    // heroine. A draw of x = -4 and y = -25 aims 4 px to the left of her feet and 25 px above
    // them.
    _drift.refresh(get_global_position(), b->get_player_position({x, y}));
}

void PhantomLady::chase(bool chaseplayer) {
    // Area signals that come during an attack or after death are dropped here, so they can't
    // replace the animation then playing.
    if (only_idle || state() != "idle") return;
    _is_chasing = chaseplayer;
    eng::AnimationPlayer* anim = _anim.of(*this);
    GhostTrail* trail = _trail.of(*this);
    if (chaseplayer) {
        // The look only: the component stays "idle".
        if (anim) anim->play(eng::StringName("chase"));
        if (trail) trail->start_trail(0.0, CHASE_TRAIL);
        return;
    }
    if (anim) anim->play(eng::StringName("idle"));
    if (trail) trail->stop_trail();
    // Aims at the heroine's own position at once, without the random offset, rather than keeping
    // the chase's last aim until the next timer update.
    if (EnemyBase* b = base()) _drift.refresh(get_global_position(), b->get_player_position());
}

void PhantomLady::_on_AreaPlayerDetect_object_entered(const eng::Value&) { chase(); }

void PhantomLady::_on_AreaPlayerDetect_object_exited(const eng::Value&) {
    // An exit with no chase under way is ignored; otherwise it would restart the "idle" animation
    // and cut off the trail of a back-off.
    if (_is_chasing) chase(false);
}

void PhantomLady::_on_HurtboxEnemy_damaged() {
    if (only_idle || state() != "idle") return;
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, CHASE_TRAIL);
    eng::Timer* push = _push_timer.of(*this);
    // The push goes against the facing and upward: a facing of 1 gives the direction (-1, -1), a
    // facing of -1 gives (1, -1).
    BACK_OFF.push_along(*this, {-double(facing()), -1.0}, push);
    // From here the physics step stops steering; without the flag the drift would overwrite the
    // push at the next step.
    _pushing = true;
    if (push) _end_back_off(push);
}

// A second blow restarts the timer: both back-offs end at its one timeout.
eng::Task PhantomLady::_end_back_off(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    BACK_OFF.end(*this);
    _pushing = false;
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

void PhantomLady::_on_VisibilityNotifierCameraArea_screen_entered() {
    if (only_idle) return;
    // Each entry sets the countdown to 5 s again, whatever was left of it: a pause with 9 s to go
    // is shortened, one with 2 s to go is lengthened.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(FIRST_ATTACK);
}

void PhantomLady::_on_TimerAttack_timeout() {
    // Rearmed before the checks, so an attack refused off screen or outside "idle" gets another
    // chance 8 to 12 s later.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
    if (only_idle || !kit::on_screen(_notifier.of(*this)) || state() != "idle") return;
    velocity = eng::Vector2();
    // A chase or a back-off may have left the trail running, and the attack is made without it.
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    turn("to_player");
    change_state("attack");
    // The wait begins after change_state, so that it looks for a finish that follows the attack's
    // start.
    if (eng::AnimationPlayer* anim = _anim.of(*this)) _end_attack(anim);
}

eng::Task PhantomLady::_end_attack(eng::AnimationPlayer* anim) {
    co_await eng::wait_signal(anim, "animation_finished");
    change_state("idle");
}

void PhantomLady::spawn_ball(double ball_speed) {
    // The lady already turned when the attack began; this second turn allows for the heroine
    // having crossed to the other side during the cast.
    turn("to_player");
    kit::play_sound("shoot_projectile");
    const kit::Spawn spawn{"src/game_objects/enemies_weapons/fireball_elisia", nullptr, true, false};
    // The speed is handed to the new ball by the callback; it is 300 when the caller gives none.
    kit::spawn_into_room(base(), _ball, spawn, _circle.of(*this), true,
                         [&](eng::Node& ball) { ball.set("max_speed", ball_speed); });
}

void PhantomLady::snd(const std::string& val) { kit::play_sound(val); }

void PhantomLady::_on_HurtboxEnemySimple_defeated(const std::string& orb) {
    eng::Node* balls = _balls.of(*this);
    eng::Node* ball = balls ? balls->get_node_or_null(eng::NodePath(orb)) : nullptr;
    // The argument is the orb's path under "Balls"; a name that leads nowhere is ignored.
    if (!ball) return;
    // Only the sprite is hidden, not the whole orb, because the burst is a node beneath the same
    // orb and would vanish with it.
    if (auto* sprite = ball->get_node_as<eng::CanvasItem>("AnimatedSprite")) sprite->hide();
    if (auto* burst = ball->get_node_as<eng::CPUParticles2D>("ExplosionParticlesSmall")) burst->restart();
}

void PhantomLady::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    // Only _start_flying sets this flag, and it checks for death first, so the lady does not drift
    // again after defeat.
    _is_flying = false;
    _is_chasing = false;
}

ENG_REGISTER_SCRIPT(PhantomLady, "src/game_objects/enemies/phantom_lady");

} // namespace qv
