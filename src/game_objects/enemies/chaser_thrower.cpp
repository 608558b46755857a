/*
 * Moves a flyer that chases, throws, is knocked back and falls, with the state name, `chasing` and
 * two timers deciding which. _physics_process steers in "fly"; TimerRandomSting switches to
 * "throw", whose animation calls throw_sting and then _on_end_throw, which returns it to "fly" and
 * sets the next throw. While TimerPush runs, steering leaves the velocity to the knock-back.
 * Defeat clears `chasing`, stops both timers and sets the falling gravity, so the physics step
 * then only lets the body fall.
 */
#include "src/game_objects/enemies/chaser_thrower.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"

namespace qv {

namespace {

constexpr double THROW_MIN = 2.0, THROW_MAX = 4.0; // s between throws
constexpr double PUSH_SPEED = 100.0;               // px/s
constexpr double PUSH_JITTER = 100.0;              // px/s, vertical
constexpr double PUSH_TIME = 0.5;                  // s
constexpr double FALL_KICK = -50.0;                // px/s, upward at defeat
constexpr int FALLEN_Z = 0;

} // namespace

ChaserThrower::ChaserThrower(const Numbers& numbers)
    : EnemyBody(0, numbers.speed), _numbers(numbers), _push{PUSH_SPEED, PUSH_JITTER, PUSH_TIME} {}

void ChaserThrower::bind_members(eng::ClassBinder<ChaserThrower>& b) {
    b.property("chasing", &ChaserThrower::chasing);
    b.method("throw_sting", &ChaserThrower::throw_sting);
    b.method("_on_end_throw", &ChaserThrower::_on_end_throw);
    b.method("push_body", &ChaserThrower::push_body);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &ChaserThrower::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_VisibilityNotifierCameraArea_screen_exited", &ChaserThrower::_on_VisibilityNotifierCameraArea_screen_exited);
    b.method("_on_HurtboxEnemy_defeated", &ChaserThrower::_on_HurtboxEnemy_defeated);
    b.method("_on_HurtboxEnemy_area_entered", &ChaserThrower::_on_HurtboxEnemy_area_entered);
    b.method("_on_TimerRandomSting_timeout", &ChaserThrower::_on_TimerRandomSting_timeout);
    b.method("_on_DetectPlayerNear_object_entered", &ChaserThrower::_on_DetectPlayerNear_object_entered);
}

void ChaserThrower::_ready() {
    change_state("fly", true);
    if (_numbers.trail_every > 0.0)
        if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, _numbers.trail_every);
}

eng::Vector2 ChaserThrower::_chase_target() const {
    EnemyBase* b = base();
    return b ? b->get_player_position(_numbers.chase_aim) : get_global_position();
}

void ChaserThrower::_physics_process(double delta) {
    eng::Timer* push = _push_timer.of(*this);
    const bool pushed = push && !push->is_stopped();
    if (state() == "fly" && chasing && (_on_screen() || _ignores_view()) && !pushed) {
        turn("to_player");
        // A speed of 2 with a speed_per_second of 30, for instance, chases at 60 px/s.
        const double chase = double(speed) * _numbers.speed_per_second;
        velocity = get_global_position().direction_to(_chase_target()) * chase;
    } else if (!is_dead() && !pushed) {
        // A dead body is left out: zeroing here each tick would wipe the fall built up by gravity
        // below.
        velocity = eng::Vector2(); // it hovers in place
    }
    velocity.y += double(gravity) * delta;
    velocity = move_and_slide(velocity);
}

void ChaserThrower::_rearm_throw() {
    if (eng::Timer* t = _throw_timer.of(*this)) t->start(eng::global_random().randf_range(THROW_MIN, THROW_MAX));
}

// Every entry, not only the first: the throws then keep their rhythm on screen or off.
void ChaserThrower::_on_VisibilityNotifierCameraArea_screen_entered() {
    if (is_dead()) return;
    chasing = true;
    _rearm_throw();
    // Runs on each entry while alive, so an override meant to act once must keep its own flag.
    _woken();
}

void ChaserThrower::_on_VisibilityNotifierCameraArea_screen_exited() {
    if (is_dead()) queue_free();
}

void ChaserThrower::_on_TimerRandomSting_timeout() {
    if (is_dead()) return;
    // Re-arming here already keeps the throws coming even if the animation never reaches
    // _on_end_throw, which draws a fresh delay.
    _rearm_throw();
    turn("to_player");
    change_state("throw");
    velocity = eng::Vector2();
}

void ChaserThrower::throw_sting() {
    // Off screen the throw state still plays out and only the release is skipped, unless the
    // member ignores the view.
    if (is_dead() || (!_on_screen() && !_ignores_view())) return;
    _release(_shine.of(*this));
}

eng::Node* ChaserThrower::_release(const eng::Node2D* at) { return _spawn(_projectile, _numbers.projectile, at); }

eng::Node* ChaserThrower::_spawn(eng::Ref<eng::PackedScene>& slot, const char* scene, const eng::Node2D* at,
                                 const std::function<void(eng::Node&)>& setup) {
    // It aims at the heroine by itself: no field is set.
    const kit::Spawn spawn{scene, nullptr, false, false};
    return kit::spawn_into_room(base(), slot, spawn, at, true, setup);
}

void ChaserThrower::_on_end_throw() {
    if (is_dead()) return;
    chasing = true;
    change_state("fly");
    _rearm_throw();
}

void ChaserThrower::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    // The vector points from the other object to this one, so the push goes away from it: an
    // object at x 100 and a flyer at x 130 give +30. A flyer in "throw" isn't pushed.
    if (auto* from = area.to_object_as<eng::Node2D>(); from && state() == "fly")
        push_body(get_global_position() - from->get_global_position());
}

void ChaserThrower::_on_DetectPlayerNear_object_entered(const eng::Value& obj) {
    if (auto* from = obj.to_object_as<eng::Node2D>(); from && state() == "fly")
        push_body(get_global_position() - from->get_global_position());
}

void ChaserThrower::push_body(eng::Vector2 direction) {
    eng::Timer* push = _push_timer.of(*this);
    _push.push_along(*this, direction, push);
    // Without the timer nothing counts as pushed, so the next physics step overwrites the
    // knock-back of a living flyer.
    if (push) _settle_after_push(push);
}

// Defeat stops the timer, so a knock-back under way never comes back to still the fall.
eng::Task ChaserThrower::_settle_after_push(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    if (!is_dead()) _push.end(*this);
}

void ChaserThrower::_on_HurtboxEnemy_defeated() {
    chasing = false;
    // The constructor gives a gravity of 0, so this is what makes the body fall.
    gravity = _numbers.fallen_gravity;
    if (GhostTrail* trail = _trail.of(*this)) {
        if (_numbers.fallen_trail_every > 0.0) trail->start_trail(0.0, _numbers.fallen_trail_every);
    }
    if (_numbers.lowers_sprite)
        if (eng::Sprite* sprite = _sprite.of(*this)) sprite->set_z_index(FALLEN_Z);
    // Up is negative: with a fallen_gravity of 200, say, a body at rest rises for 0.25 s before it
    // drops.
    velocity.y += FALL_KICK;
    if (eng::Timer* t = _push_timer.of(*this)) t->stop();
    // A throw coming due would still the falling body in mid-air.
    if (eng::Timer* t = _throw_timer.of(*this)) t->stop();
    // Called last, so an override finds the timers stopped and can replace the gravity and
    // velocity set above.
    _fallen();
}

ENG_REGISTER_CLASS(ChaserThrower);

} // namespace qv
