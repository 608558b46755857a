/*
 * Runs the shared cycle of hovering, shifting and diving. Entering "fly" starts a random attack
 * countdown; when it runs out in view, the glide is stopped and the state becomes "attack", whose
 * animation calls set_chase to begin the dive. The physics step then drives the dive to its end
 * and returns to "fly". The tween and the dive both move the body, so the handlers keep them from
 * running together.
 */
#include "src/game_objects/enemies/diving_flyer.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 300;                     // px/s, the dive
const eng::Vector2 DIVE_AIM{0.0, -30.0};           // px from the heroine's feet
constexpr double ATTACK_MIN = 2.0, ATTACK_MAX = 4.0; // s from entering "fly"
constexpr double ATTACK_AGAIN = 3.0;               // s, while an attack still runs
constexpr double SHIFT_MIN = 1.0, SHIFT_MAX = 2.0; // s
constexpr double HOVER_EASE = 0.5;                 // of the horizontal speed kept each frame

} // namespace

// No gravity, and the dive mover gets the same speed as the body.
DivingFlyer::DivingFlyer() : EnemyBody(0, SPEED) { _dive.speed = double(SPEED); }

void DivingFlyer::bind_members(eng::ClassBinder<DivingFlyer>& b) {
    b.property("dive_time_limit", &DivingFlyer::dive_time_limit);
    b.property("attack_retry", &DivingFlyer::attack_retry);
    b.property_readonly("_is_chasing", &DivingFlyer::is_chasing);
    b.property_readonly("_last_player_pos", &DivingFlyer::get_last_player_pos);
    b.method("set_chase", &DivingFlyer::set_chase);
    b.method("_check_timer_atk", &DivingFlyer::_check_timer_atk);
    b.method("_on_EnemyBase_state_changed", &DivingFlyer::_on_EnemyBase_state_changed);
    b.method("_on_EnemyBase_enemy_defeated", &DivingFlyer::_on_EnemyBase_enemy_defeated);
    b.method("_on_TimerRepeatAtk_timeout", &DivingFlyer::_on_TimerRepeatAtk_timeout);
    b.method("_on_TimerRepeatMove_timeout", &DivingFlyer::_on_TimerRepeatMove_timeout);
    b.method("_on_Tween_tween_all_completed", &DivingFlyer::_on_Tween_tween_all_completed);
}

void DivingFlyer::_physics_process(double delta) {
    // _own_step is called first, even when dead or asleep, so an override must check for those
    // states itself.
    if (_own_step(delta) || is_dead() || state() == "sleep") return;
    if (_dive.is_active()) {
        turn("to_player");
        if (_dive.step(*this, delta)) {
            // Clears the dive and its velocity first, so the slide below carries nothing over into
            // hovering.
            set_chase(false);
            change_state("fly");
        }
    } else {
        // Applied once a frame without delta: 80 px/s becomes 40, then 20. Vertical speed is not
        // touched.
        velocity.x *= HOVER_EASE;
    }
    velocity = move_and_slide(velocity);
}

void DivingFlyer::set_chase(bool val) {
    velocity = eng::Vector2();
    turn("to_player");
    if (!val) {
        _dive.stop();
        return;
    }
    EnemyBase* b = base();
    // Her position is read once, here, so she can step out of the dive's path. Without a base the
    // point is the flyer's own place.
    _dive.start(b ? b->get_player_position(DIVE_AIM) : get_global_position(), dive_time_limit);
}

void DivingFlyer::_arm_attack() {
    turn("to_player");
    // Starting a timer that is already running begins its wait afresh.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(ATTACK_MIN, ATTACK_MAX));
}

void DivingFlyer::_check_timer_atk() {
    // Only a stopped timer is armed, so repeated calls from the animation can't keep pushing the
    // attack back.
    if (eng::Timer* t = _attack_timer.of(*this); t && t->is_stopped() && !is_dead()) _arm_attack();
}

void DivingFlyer::_on_EnemyBase_state_changed(const eng::Value& state) {
    const std::string s = state.to_string();
    if (s == "fly") _arm_attack();
    else if (s == "attack") turn("to_player");
}

void DivingFlyer::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    // Everything that could still move it or start an attack is stopped here: the dive, the glide
    // and both timers.
    _dive.stop();
    velocity = eng::Vector2();
    _mover.stop(*this);
    if (eng::Timer* t = _attack_timer.of(*this)) t->stop();
    if (eng::Timer* t = _move_timer.of(*this)) t->stop();
}

void DivingFlyer::_on_TimerRepeatAtk_timeout() {
    eng::Timer* timer = _attack_timer.of(*this);
    if (state() == "attack") {
        if (timer) timer->start(ATTACK_AGAIN);
        return;
    }
    // Out of view it waits a moment and asks again, so a flyer that drifted away still attacks.
    const kit::AttackTimer attack{{"fly"}, attack_retry};
    // In a state other than "fly" the timer is left stopped or running as it is; the next entry
    // into "fly" or _check_timer_atk arms it.
    if (state() != "fly" || !attack.ready(base(), timer, _on_screen())) return;
    turn("to_player");
    velocity = eng::Vector2();
    // A glide left running would go on pulling the body along during the attack.
    _mover.stop(*this);
    change_state("attack");
}

void DivingFlyer::_on_TimerRepeatMove_timeout() {
    // A shift that falls due during a dive is dropped, not put off.
    if (state() != "fly" || _dive.is_active()) return;
    velocity = eng::Vector2();
    turn("to_player");
    _mover.glide_to(*this, _shift_target(), eng::global_random().randf_range(SHIFT_MIN, SHIFT_MAX), eng::TRANS_CUBIC,
                    eng::EASE_IN_OUT);
}

void DivingFlyer::_on_Tween_tween_all_completed() { turn("to_player"); }

ENG_REGISTER_CLASS(DivingFlyer);

} // namespace qv
