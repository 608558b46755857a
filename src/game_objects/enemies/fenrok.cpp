/*
 * Moves a ground runner through idle, run and jump. Sighting the heroine on screen starts a timed
 * wind-up, after which _running is set and each physics step writes the run's speed. When the
 * floor sensor ahead empties, the run halts in the "jump" state until that animation calls jump()
 * for the leap, or until the sensor finds floor again; landing goes back to "run". _running and
 * the state are separate: during the leap _running is already true while the state is still
 * "jump".
 */
#include "src/game_objects/enemies/fenrok.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;      // px/s²
constexpr int64_t SPEED_HARD = 260;   // px/s at the hardest difficulty
constexpr int64_t SPEED = 190;        // px/s below it
constexpr int64_t HARD = 2;           // difficulty_base
constexpr double AIR_SLOWDOWN = 1.5;  // the run's speed is divided by it in the air
constexpr double RAMP_SLOWDOWN = 2.0; // and by this on a ramp
constexpr double WIND_UP = 0.7;       // s before a run starts
constexpr double TRAIL_EVERY = 0.1;   // s between after-images
constexpr double LEAP = -120.0;       // px/s, the vertical velocity of a jump

// Death does not clear _running, so the "dead" entry is what holds a runner still after the run's
// speed has been written.
constexpr kit::StateSpeed STILL[] = {{"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{STILL};

} // namespace

Fenrok::Fenrok() : EnemyBody(GRAVITY, SPEED_HARD) {}

void Fenrok::bind_members(eng::ClassBinder<Fenrok>& b) {
    b.property_readonly("_running", &Fenrok::is_running);
    b.method("start_run", &Fenrok::start_run);
    b.method("jump", &Fenrok::jump);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &Fenrok::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_VisibilityNotifierCameraArea_screen_exited", &Fenrok::_on_VisibilityNotifierCameraArea_screen_exited);
    b.method("_on_AreaDetectPlayer_object_entered", &Fenrok::_on_AreaDetectPlayer_object_entered);
    b.method("_on_DetectNoFloor_object_entered", &Fenrok::_on_DetectNoFloor_object_entered);
    b.method("_on_DetectNoFloor_object_exited", &Fenrok::_on_DetectNoFloor_object_exited);
    b.method("_on_HurtboxEnemy_defeated", &Fenrok::_on_HurtboxEnemy_defeated);
}

void Fenrok::_ready() {
    if (kit::difficulty() < HARD) speed = SPEED;
    change_state("idle", true);
}

void Fenrok::_physics_process(double delta) {
    if (_running) {
        // The two slowdowns multiply: a speed of 190 gives 95 on a ramp, about 127 in the air and
        // about 63 with both.
        double h = is_on_floor() ? double(speed) : double(speed) / AIR_SLOWDOWN;
        if (kit::colliding(_ramp.of(*this))) h /= RAMP_SLOWDOWN;
        velocity.x = h * double(facing());
    }
    // Standing still wins over the run.
    MOVER.set_horizontal(*this);
    MOVER.fall_and_slide(*this, delta);
    if (is_on_floor() && state() == "jump" && kit::colliding(_floor.of(*this))) {
        _running = true;
        change_state("run");
    }
    kit::wall_turn(*this, kit::ALWAYS);
}

void Fenrok::start_run() {
    eng::Timer* wind_up = _wind_up.of(*this);
    // The timer doubles as the mark of a wind-up under way, so a second sighting cannot start a
    // second coroutine.
    if (_running || !wind_up || !wind_up->is_stopped()) return;
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    wind_up->start(WIND_UP);
    _run_after_wind_up(wind_up);
}

eng::Task Fenrok::_run_after_wind_up(eng::Timer* timer) {
    co_await eng::wait_signal(timer, "timeout");
    if (is_dead()) {
        if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
        co_return;
    }
    kit::play_sound("roar_hound");
    _running = true;
    change_state("run");
}

void Fenrok::jump() {
    if (is_dead()) return;
    _running = true;
    if (eng::Timer* t = _after_jump.of(*this)) t->start();
    velocity.y = LEAP;
}

void Fenrok::_on_VisibilityNotifierCameraArea_screen_entered() {
    if (is_dead()) return;
    if (is_on_floor()) turn("to_player");
    // The area reports only entries, and one made off screen was ignored, so a heroine already
    // inside it is checked for here.
    if (kit::colliding(_sees_player.of(*this))) start_run();
}

// A runner that overshoots comes back.
void Fenrok::_on_VisibilityNotifierCameraArea_screen_exited() {
    if (_running && is_on_floor() && !is_dead()) turn("to_player");
}

void Fenrok::_on_AreaDetectPlayer_object_entered(const eng::Value&) {
    if (is_dead() || !kit::on_screen(_notifier.of(*this))) return;
    start_run();
}

void Fenrok::_on_DetectNoFloor_object_entered(const eng::Value&) {
    // After the leap _running is true, so floor met in mid-air is left to the landing test in
    // _physics_process.
    if (_running || state() != "jump") return;
    _running = true;
    change_state("run");
}

void Fenrok::_on_DetectNoFloor_object_exited(const eng::Value&) {
    // Only once no floor at all is left ahead.
    if (!_running || is_dead() || kit::colliding(_floor.of(*this))) return;
    // Stops the runner at the edge; jump() sets _running again, which gives the leap its forward
    // speed.
    _running = false;
    velocity.x = 0.0;
    change_state("jump");
}

void Fenrok::_on_HurtboxEnemy_defeated() {
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

ENG_REGISTER_SCRIPT(Fenrok, "src/game_objects/enemies/fenrok");

} // namespace qv
