/*
 * Runs a cycle of tweened glides in which the end of one step starts the next. A finished lunge
 * leads straight to a hop, and a finished hop starts a timer whose timeout lunges again; the
 * chasing flag tells the two apart. Off screen the chain is not continued, and the frame step
 * homes by velocity until the view is entered and the cycle is drawn anew. A hit stops the glide,
 * and the end of its push timer leads back in through a small hop.
 */
#include "src/game_objects/enemies/tween_flyer.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr double LUNGE_TIME = 2.0;             // s
const eng::Vector2 LUNGE_AIM{0.0, -32.0};      // px from the heroine's feet
constexpr double HOP_DISTANCE = 60.0;          // px on each axis
constexpr double HOP_MIN = 1.0, HOP_MAX = 2.0; // s
constexpr double PAUSE_BEFORE_LUNGE = 0.5;     // s after a hop
constexpr double PUSH_TIME = 0.5;              // s
constexpr double PUSH_JITTER = 30.0;           // px/s, vertical
constexpr double HOP_AFTER_PUSH = 20.0;        // px

} // namespace

TweenFlyer::TweenFlyer(const Numbers& numbers)
    : EnemyBody(0, numbers.speed), _numbers(numbers), _push{numbers.push_speed, PUSH_JITTER, PUSH_TIME} {}

void TweenFlyer::bind_members(eng::ClassBinder<TweenFlyer>& b) {
    b.property("chasing", &TweenFlyer::chasing);
    b.method("start_chase", &TweenFlyer::start_chase);
    b.method("random_move", &TweenFlyer::random_move, {eng::Value(HOP_DISTANCE)});
    b.method("push_body", &TweenFlyer::push_body);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &TweenFlyer::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_Tween_tween_started", &TweenFlyer::_on_Tween_tween_started);
    b.method("_on_Tween_tween_all_completed", &TweenFlyer::_on_Tween_tween_all_completed);
    b.method("_on_TimerChase_timeout", &TweenFlyer::_on_TimerChase_timeout);
    b.method("_on_HurtboxEnemy_area_entered", &TweenFlyer::_on_HurtboxEnemy_area_entered);
}

void TweenFlyer::_physics_process(double) {
    if (_mover.is_moving(*this)) {
        // The glide places the body; a velocity left from homing would drag it off its line.
        velocity = eng::Vector2();
    } else if (state() == "fly" && !_on_screen()) {
        if (_numbers.faces_while_homing) turn("to_player");
        EnemyBase* b = base();
        const eng::Vector2 aim = b ? b->get_player_position(_numbers.homing_aim) : get_global_position();
        // Worked out anew each frame, so unlike a lunge the homing follows her as she moves.
        velocity = get_global_position().direction_to(aim) * double(speed);
    }
    velocity = move_and_slide(velocity);
}

void TweenFlyer::start_chase() {
    if (_holds_still()) return;
    // The old glide is stopped before the new one is set up, since a lunge can begin while a hop
    // is still under way.
    _mover.stop(*this);
    turn("to_player");
    chasing = true;
    EnemyBase* b = base();
    if (!b) return;
    _mover.glide_to(*this, b->get_player_position(LUNGE_AIM), LUNGE_TIME, eng::TRANS_CUBIC, eng::EASE_OUT);
}

void TweenFlyer::random_move(double distance) {
    if (_holds_still()) return;
    turn("to_player");
    const double d = distance;
    // With the default 60 the goal is 60 px away on both axes, a path of about 85 px. The draw
    // from 0 to 3 gives each diagonal the same chance.
    const eng::Vector2 offsets[] = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
    const eng::Vector2 offset = offsets[eng::global_random().bounded(4)];
    // Set before the glide begins, because the completion handler reads it to choose what follows.
    chasing = false;
    _mover.glide_to(*this, get_global_position() + offset, eng::global_random().randf_range(HOP_MIN, HOP_MAX),
                    eng::TRANS_CUBIC, eng::EASE_IN_OUT);
}

void TweenFlyer::_enter_cycle() {
    if (eng::global_random().bounded(2) == 0) random_move(HOP_DISTANCE);
    else start_chase();
}

void TweenFlyer::_on_VisibilityNotifierCameraArea_screen_entered() {
    // Drops what is left of the homing velocity, so it does not carry on into the first glide.
    velocity = eng::Vector2();
    if (state() == "fly") _enter_cycle();
    else if (!is_dead()) _entered_view_resting();
}

void TweenFlyer::_on_Tween_tween_started(const eng::Value&, const eng::Value&) { _glide_started(); }

void TweenFlyer::_on_Tween_tween_all_completed() {
    // Called before the view check, so derived classes hear of the end of a glide off screen too.
    _glide_ended();
    // Out of view the cycle rests; homing or a hit brings it back.
    if (!_on_screen()) return;
    if (chasing) random_move(HOP_DISTANCE);
    else if (eng::Timer* t = _chase_timer.of(*this)) t->start(PAUSE_BEFORE_LUNGE);
}

void TweenFlyer::_on_TimerChase_timeout() { start_chase(); }

void TweenFlyer::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    // Comes before the state check, so a hit halts the glide even when no knock-back follows.
    _mover.stop(*this);
    auto* from = area.to_object_as<eng::Node2D>();
    if (state() != "fly" || !from) return;
    // The vector runs from the hitting area to the body, so the push leads away from the blow.
    push_body(get_global_position() - from->get_global_position());
}

void TweenFlyer::push_body(eng::Vector2 direction) {
    eng::Timer* push = _push_timer.of(*this);
    _push.push_along(*this, direction, push);
    if (push) _settle_after_push(push);
}

// A second hit restarts the timer: every waiting knock-back ends at its one timeout.
eng::Task TweenFlyer::_settle_after_push(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    _push.end(*this);
    // Clears chasing, so the end of this hop starts the pause and then a lunge. If the body died
    // during the push, _holds_still refuses it and the cycle stays ended.
    random_move(HOP_AFTER_PUSH);
}

ENG_REGISTER_CLASS(TweenFlyer);

} // namespace qv
