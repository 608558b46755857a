/*
 * Holds a ground enemy in "idle" until a sighting, then sets it running. The sensor's entry signal
 * and a start timer both lead to _sighting, which does nothing off screen. While it runs, a
 * missing floor ahead changes the state to "jump", and that animation calls jump() for the upward
 * push.
 */
#include "src/game_objects/enemies/amarok.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 450;  // px/s²
constexpr int64_t SPEED = 180;    // px/s
constexpr double LEAP = 150.0;    // px/s taken off the vertical velocity

constexpr kit::StateSpeed SPEEDS[] = {{"run", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
// Being hit or coming into view turns only an idle one toward her; a running one keeps its course.
constexpr kit::StateSet IDLE{"idle"};

} // namespace

Amarok::Amarok() : EnemyBody(GRAVITY, SPEED) {}

void Amarok::bind_members(eng::ClassBinder<Amarok>& b) {
    b.method("jump", &Amarok::jump);
    b.method("_on_AreaSeePlayer_object_entered", &Amarok::_on_AreaSeePlayer_object_entered);
    b.method("_on_TimerCheckSeePlayerStart_timeout", &Amarok::_on_TimerCheckSeePlayerStart_timeout);
    b.method("_on_HurtboxEnemy_damaged", &Amarok::_on_HurtboxEnemy_damaged);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Amarok::_on_VisibilityNotifier2D_screen_entered);
}

void Amarok::_ready() { change_state("idle", true); }

void Amarok::_physics_process(double delta) {
    // The mover's work is split in two so that the gap check falls between setting the speed and
    // the slide.
    MOVER.set_horizontal(*this);
    // It leaps over a gap instead of turning at it.
    if (state() == "run" && !kit::colliding(_floor_ray.of(*this))) change_state("jump");
    MOVER.fall_and_slide(*this, delta);
    kit::wall_turn(*this, kit::ALWAYS);
}

// Up is negative y. From level ground this gives -150 px/s, which gravity of 450 px/s² uses up in
// a third of a second, 25 px higher. A fall already under way weakens the leap: 30 px/s down
// becomes -120.
void Amarok::jump() { velocity.y -= LEAP; }

void Amarok::_sighting() {
    if (!kit::on_screen(_notifier.of(*this))) return;
    kit::play_sound("roar_hound");
    turn("to_player");
    change_state("run");
}

void Amarok::_on_AreaSeePlayer_object_entered(const eng::Value&) { _sighting(); }

// Catches a heroine who stood inside the sensor before anything watched it.
void Amarok::_on_TimerCheckSeePlayerStart_timeout() {
    if (state() == "idle" && kit::colliding(_sight.of(*this))) _sighting();
}

void Amarok::_on_HurtboxEnemy_damaged() { kit::face_player(base(), IDLE); }

void Amarok::_on_VisibilityNotifier2D_screen_entered() { kit::face_player(base(), IDLE); }

ENG_REGISTER_SCRIPT(Amarok, "src/game_objects/enemies/amarok");

} // namespace qv
