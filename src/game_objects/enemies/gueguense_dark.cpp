/*
 * Drives an enemy that idles, walks, strikes at close range and glides at longer range. Decisions
 * come from the patrol timer, the two range sensors and being hurt; each ends in a state change,
 * and the animations then call _dash, _move and _stop to set the horizontal speed.
 * _physics_process moves the body and handles walls, while the state-changed handler keeps the
 * collision shapes in step with the state.
 */
#include "src/game_objects/enemies/gueguense_dark.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/glide_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;       // px/s², not in the glide
constexpr int64_t SPEED = 50;          // px/s
constexpr double SNAP = 8.0;           // px
constexpr double GLIDE = 6.0;          // times the speed
constexpr double LUNGE = 100.0;        // px/s along the facing
constexpr double LUNGE_TIME = 0.2;     // s
constexpr int64_t PATROL_MIN = 1;      // whole s
constexpr int64_t PATROL_MAX = 5;      // whole s

// "attack", "pre_fly" and "fly" have no row here: their horizontal speed is written by _strike,
// _crouch, _lunge, _move and _stop.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GlideMover MOVER{{SPEEDS, SNAP}, {"fly"}};
constexpr kit::StateSet IDLE{"idle"};
// "pre_fly" is included, so the aim can still follow her during the crouch; "fly" and "attack" are
// left out, so the direction timer does not turn a glide or a lunge under way.
constexpr kit::StateSet WATCHING{"idle", "walk", "pre_fly"};
constexpr kit::StateSet GLIDING{"pre_fly", "fly"};

} // namespace

GueguenseDark::GueguenseDark() : EnemyBody(GRAVITY, SPEED) {}

void GueguenseDark::bind_members(eng::ClassBinder<GueguenseDark>& b) {
    b.method("_dash", &GueguenseDark::_dash);
    b.method("_move", &GueguenseDark::_move);
    b.method("_stop", &GueguenseDark::_stop);
    b.method("_on_TimerPatrol_timeout", &GueguenseDark::_on_TimerPatrol_timeout);
    b.method("_on_TimerCheckPlayerDir_timeout", &GueguenseDark::_on_TimerCheckPlayerDir_timeout);
    b.method("_on_Area2DCastPlayerInRange_object_entered", &GueguenseDark::_on_Area2DCastPlayerInRange_object_entered);
    b.method("_on_Area2DCastPlayerFly_object_entered", &GueguenseDark::_on_Area2DCastPlayerFly_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &GueguenseDark::_on_HurtboxEnemy_damaged);
    b.method("_on_EnemyBase_state_changed", &GueguenseDark::_on_EnemyBase_state_changed);
}

void GueguenseDark::_ready() { change_state("idle", true); }

void GueguenseDark::_physics_process(double delta) {
    MOVER.step(*this, delta);
    // Checked after the step, so it reflects the movement of this frame.
    if (!is_on_wall()) return;
    if (state() == "walk") {
        change_state("idle");
        turn("inverse");
    } else if (state() == "fly") {
        // A glide into a wall ends there, and the dancer walks off the other way.
        _stop();
        if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
        _other_side();
        change_state("walk");
    }
}

void GueguenseDark::_other_side() {
    if (EnemyBase* b = base()) b->change_direction(b->facing == 1 ? "-1" : "1");
}

void GueguenseDark::_strike() {
    // "attack" sets no speed of its own, so a walk would otherwise carry on into the strike.
    velocity.x = 0.0;
    change_state("attack");
}

void GueguenseDark::_crouch() {
    velocity.x = 0.0;
    change_state("pre_fly");
}

// The sensors keep their readings through the call: they change only with the next physics step.
void GueguenseDark::_on_TimerPatrol_timeout() {
    const bool floor_ahead = kit::colliding(_floor.of(*this));
    const bool in_range = kit::colliding(_in_range.of(*this));
    const bool in_fly_range = kit::colliding(_fly_range.of(*this));
    if (!floor_ahead && state() == "idle") {
        _other_side();
        change_state("walk");
    }
    // Re-armed before the early return below, so a timeout that falls in a crouch or glide is
    // still followed by another, 1 to 5 whole seconds later.
    if (eng::Timer* t = _patrol.of(*this)) t->start(double(eng::global_random().randi_range(PATROL_MIN, PATROL_MAX)));
    if (in(GLIDING)) return;
    // Tested first because the ranges may overlap: with her in both, the close strike wins over
    // the glide.
    if (in(kit::PASSIVE) && in_range) {
        turn("to_player");
        _strike();
    } else if (state() == "idle" && floor_ahead) {
        // This stands before the glide test, so an idle dancer with floor ahead strolls off even
        // when she is in glide range; the crouch below is never reached from "idle".
        change_state("walk");
    } else if (in(kit::PASSIVE) && in_fly_range) {
        // The timer starts a glide only with nothing in front and floor ahead; otherwise the
        // dancer turns round and walks.
        if (!kit::colliding(_front.of(*this)) && floor_ahead) {
            turn("to_player");
            _crouch();
        } else {
            turn("inverse");
            change_state("walk");
        }
    } else if (state() == "walk") {
        change_state("idle");
    }
}

void GueguenseDark::_on_TimerCheckPlayerDir_timeout() { kit::face_player(base(), WATCHING); }

void GueguenseDark::_on_Area2DCastPlayerInRange_object_entered(const eng::Value&) {
    // Unlike the patrol timer, this strikes in the present facing, without turning to her first.
    if (in(kit::PASSIVE)) _strike();
}

void GueguenseDark::_on_Area2DCastPlayerFly_object_entered(const eng::Value&) {
    // A strike, crouch or glide in progress must not be restarted by her entering the sensor
    // again.
    if (!in(kit::PASSIVE)) return;
    turn("to_player");
    _crouch();
}

// In the facing of that moment: the direction timer may still turn it while it crouches.
void GueguenseDark::_on_HurtboxEnemy_damaged() {
    if (in(IDLE)) change_state("pre_fly");
}

void GueguenseDark::_on_EnemyBase_state_changed(const std::string& state) {
    // Both body shapes go off before one comes on, so the standing and gliding shapes are not left
    // on together.
    kit::switch_shape(_stand.of(*this), false);
    kit::switch_shape(_fly.of(*this), false);
    if (state != "fly") {
        kit::switch_shape(_stand.of(*this), true);
    } else {
        if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
        kit::switch_shape(_fly.of(*this), true);
    }
    // Every state but "attack" switches the weapon off, so an attack cut short does not leave it
    // able to hit.
    if (state != "attack") kit::switch_shape(_weapon.of(*this), false);
}

void GueguenseDark::_dash() { _lunge(); }

// Waits a frame, then reads the facing and moves for 0.2 s at 100 px/s, about 20 px if nothing
// blocks it. Without the timer the speed is set and cleared in one go, so the body does not move.
eng::Task GueguenseDark::_lunge() {
    co_await eng::next_frame();
    velocity.x = LUNGE * double(facing());
    if (eng::Timer* t = _dash_timer.of(*this)) {
        t->start(LUNGE_TIME);
        co_await eng::wait_signal(t, "timeout");
    }
    velocity.x = 0.0;
}

// At the starting speed of 50 this is 6 * 50 = 300 px/s; it is set once and lasts until _stop or
// another state's speed replaces it.
void GueguenseDark::_move() { velocity.x = GLIDE * double(speed) * double(facing()); }

void GueguenseDark::_stop() { velocity.x = 0.0; }

ENG_REGISTER_SCRIPT(GueguenseDark, "src/game_objects/enemies/gueguense_dark");

} // namespace qv
