/*
 * Steers a hovering body by state: in "idle" each physics step takes its velocity from the drift,
 * and in other states the last velocity given simply carries on. One timer refreshes the drift's
 * direction, another draws an attack through the hooks a derived class supplies. During an attack
 * push_body gives the lunge its velocity, and the push timer's run-out clears it again.
 */
#include "src/game_objects/enemies/floating_caster.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 50;                        // px/s, the drift
const eng::Vector2 DRIFT_AIM{0.0, -40.0};            // px from the heroine's feet
constexpr double ATTACK_MIN = 2.5, ATTACK_MAX = 4.0; // s between attack draws
constexpr double TRAIL_EVERY = 0.2;                  // s between after-images, both trails
constexpr double PLAYER_HEIGHT = 32.0;               // px above her feet, where a lunge aims

} // namespace

FloatingCaster::FloatingCaster() : EnemyBody(0, SPEED) {}

void FloatingCaster::bind_members(eng::ClassBinder<FloatingCaster>& b) {
    b.property_readonly("_target_position", &FloatingCaster::get_target_position);
    b.method("push_body", &FloatingCaster::push_body);
    b.method("snd_spawn", &FloatingCaster::snd_spawn);
    b.method("_on_TimerUpdateChasePos_timeout", &FloatingCaster::_on_TimerUpdateChasePos_timeout);
    b.method("_on_TimerMakeAttack_timeout", &FloatingCaster::_on_TimerMakeAttack_timeout);
    b.method("_on_HurtboxEnemy_damaged", &FloatingCaster::_on_HurtboxEnemy_damaged);
    b.method("_on_EnemyBase_state_changed", &FloatingCaster::_on_EnemyBase_state_changed);
}

void FloatingCaster::_ready() { change_state("idle", true); }

void FloatingCaster::_physics_process(double) {
    if (state() == "idle") {
        turn("to_player");
        velocity = _drift.velocity(double(speed));
    }
    velocity = move_and_slide(velocity);
}

void FloatingCaster::_on_TimerUpdateChasePos_timeout() {
    // The direction is worked out only here, so between two timeouts the drift holds a straight
    // line even if the heroine moves. Without a base the old direction stays.
    EnemyBase* b = base();
    if (b) _drift.refresh(get_global_position(), b->get_player_position(DRIFT_AIM));
}

void FloatingCaster::_on_TimerMakeAttack_timeout() {
    const char* attack = nullptr;
    // The front sensor is asked first, so a heroine close in front never gets the on-screen
    // attack. Either hook may return null, which leaves the state and the velocity alone.
    if (kit::colliding(_front.of(*this))) attack = _attack_in_front();
    else if (kit::on_screen(_notifier.of(*this))) attack = _attack_on_screen();
    if (attack) {
        // Outside "idle" no step rewrites the velocity, so without this the caster would slide
        // through its attack at the last drift speed.
        velocity = eng::Vector2();
        change_state(attack);
    }
    // Started again whether or not an attack was drawn, or one empty draw would end the attacks
    // for good.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
}

double FloatingCaster::_vertical_to_player() const {
    EnemyBase* b = base();
    if (!b) return 1.0;
    // Y grows downward. With her feet at 200 the aim is 168, so a caster at 100 gets 1 and one at
    // 180 gets -1; equal heights also give -1.
    return b->get_player_position({0.0, -PLAYER_HEIGHT}).y > get_global_position().y ? 1.0 : -1.0;
}

void FloatingCaster::push_body() {
    const Lunge lunge = _lunge();
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    eng::Timer* push = _push_timer.of(*this);
    // The hard knock-back, for as long as the lunge asks.
    const kit::HitPush step{kit::PUSH_200.speed, kit::PUSH_200.jitter, lunge.time};
    step.push_along(*this, lunge.direction, push);
    if (push) _end_lunge(push);
}

// A second lunge restarts the timer: both end at its one timeout.
eng::Task FloatingCaster::_end_lunge(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    velocity = eng::Vector2();
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

void FloatingCaster::_on_HurtboxEnemy_damaged() {
    if (state() == "idle") push_body();
}

void FloatingCaster::_on_EnemyBase_state_changed(const eng::Value& state) {
    const std::string s = state.to_string();
    if (s == "idle") {
        // This second trail belongs to the idle drift and, once started, runs on through attacks
        // until death, while the first one lasts only as long as a lunge.
        if (GhostTrail* trail = _trail2.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    } else if (s == EnemyBase::DEAD) {
        if (GhostTrail* trail = _trail2.of(*this)) trail->stop_trail();
        if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
    }
}

void FloatingCaster::snd_spawn() { kit::play_sound("spell_shoot2"); }

ENG_REGISTER_CLASS(FloatingCaster);

} // namespace qv
