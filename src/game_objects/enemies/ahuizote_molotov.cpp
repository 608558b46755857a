/*
 * Runs a thrower on the ground through "idle", "walk" and "throw". TimerPatrolWait drives
 * start_patrol, which alternates standing and walking, until coming into view starts
 * TimerRepeatThrow. Each of its timeouts, like the heroine's entry into range, calls start_throw,
 * which stops the patrol timer and picks either the throw or return_to_patrol. The choice between
 * approach and retreat is kept in _inverse_walk, which the physics step turns into a velocity.
 */
#include "src/game_objects/enemies/ahuizote_molotov.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 280;         // px/s²
constexpr int64_t SPEED = 30;            // px/s, backing away; walking up is faster
constexpr double FORWARD = 1.5;          // of the speed, walking toward her
constexpr double PATROL_MIN = 2.0;       // s of each patrol leg
constexpr double PATROL_MAX = 3.0;       // s
constexpr double CHECK_EVERY = 1.0;      // s between throw checks, once woken
constexpr double TOO_CLOSE = 100.0;      // px: nearer than this it backs away while held back
const eng::Vector2 AIM = eng::Vector2(0, -16); // px from the heroine's feet
constexpr const char* MOLOTOV = "src/game_objects/enemies_weapons/molotov";

// "walk" is absent because its speed depends on _inverse_walk; _physics_process sets it before the
// mover runs.
constexpr kit::StateSpeed STANDING[] = {{"idle", 0.0, true}, {"throw", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{STANDING};
constexpr kit::StateSet PASSIVE{"idle", "walk"};

} // namespace

AhuizoteMolotov::AhuizoteMolotov() : AhuizoteMolotov(SPEED, false) {}

// For derived enemies that differ in speed and bottles alone; the states and timers stay the same.
AhuizoteMolotov::AhuizoteMolotov(int64_t speed_px_s, bool fire_bottles)
    : EnemyBody(GRAVITY, speed_px_s), _fire_bottles(fire_bottles) {}

void AhuizoteMolotov::bind_members(eng::ClassBinder<AhuizoteMolotov>& b) {
    b.property_readonly("_inverse_walk", &AhuizoteMolotov::is_inverse_walk);
    b.method("start_patrol", &AhuizoteMolotov::start_patrol);
    b.method("start_throw", &AhuizoteMolotov::start_throw);
    b.method("return_to_patrol", &AhuizoteMolotov::return_to_patrol);
    b.method("play_woosh", &AhuizoteMolotov::play_woosh);
    b.method("spawn_molotov", &AhuizoteMolotov::spawn_molotov);
    b.method("_on_TimerPatrolWait_timeout", &AhuizoteMolotov::_on_TimerPatrolWait_timeout);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &AhuizoteMolotov::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_TimerRepeatThrow_timeout", &AhuizoteMolotov::_on_TimerRepeatThrow_timeout);
    b.method("_on_AreaPlayerRange_object_entered", &AhuizoteMolotov::_on_AreaPlayerRange_object_entered);
    b.method("_on_DetectNoFloor_object_exited", &AhuizoteMolotov::_on_DetectNoFloor_object_exited);
    b.method("_on_DetectPlayerBack_object_entered", &AhuizoteMolotov::_on_DetectPlayerBack_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &AhuizoteMolotov::_on_HurtboxEnemy_damaged);
}

void AhuizoteMolotov::_ready() { start_patrol(); }

void AhuizoteMolotov::_physics_process(double delta) {
    if (state() == "walk") {
        // A retreat reverses the velocity and not the facing, so it still looks at her: at speed
        // 30 and facing 1 this gives -30, against 45 when walking up.
        velocity.x = _inverse_walk ? double(speed) * -double(facing()) : FORWARD * double(speed) * double(facing());
    }
    MOVER.set_horizontal(*this);
    MOVER.fall_and_slide(*this, delta);
    kit::wall_turn(*this, kit::TurnRule{{"walk"}});
}

bool AhuizoteMolotov::_player_in_range() const { return kit::colliding(_range.of(*this)); }

bool AhuizoteMolotov::_on_screen() const { return kit::on_screen(_notifier.of(*this)); }

void AhuizoteMolotov::start_patrol() {
    // Cleared so that a retreat does not carry over into a patrol leg. The turn is made on leaving
    // "idle", so the legs run stand, walk, stand, walk the other way; from another state, such as
    // "throw", it stands first.
    _inverse_walk = false;
    if (state() == "idle") {
        turn("inverse");
        change_state("walk");
    } else {
        change_state("idle");
    }
    if (eng::Timer* t = _patrol_wait.of(*this)) t->start(eng::global_random().randf_range(PATROL_MIN, PATROL_MAX));
}

void AhuizoteMolotov::start_throw() {
    if (eng::Timer* t = _patrol_wait.of(*this)) t->stop();
    eng::Timer* held = _first_throw_cooldown.of(*this);
    // A missing cooldown timer counts as run out. While it still runs she can be in range without
    // a throw, and that is when return_to_patrol may back away.
    if (_player_in_range() && (!held || held->is_stopped())) change_state("throw");
    else return_to_patrol();
}

void AhuizoteMolotov::return_to_patrol() {
    // Out of view the plain patrol resumes with its timer. In view that timer is not started here,
    // and the repeated throw check decides the next move.
    if (!_on_screen()) {
        start_patrol();
        return;
    }
    EnemyBase* b = base();
    // In range, it backs away at exactly 100 px and walks up at 101; out of range it walks up
    // whatever the distance.
    _inverse_walk = _player_in_range() && b && b->get_player_distance() <= TOO_CLOSE;
    turn("to_player");
    change_state("walk");
}

void AhuizoteMolotov::play_woosh() { kit::play_sound("woosh_throw"); }

void AhuizoteMolotov::spawn_molotov() {
    EnemyBase* b = base();
    const kit::Spawn spawn{MOLOTOV, "direction", false, true};
    kit::spawn_into_room(b, _molotov, spawn, _marker.of(*this), _on_screen(), [&](eng::Node& bottle) {
        // Her position is read as the bottle is made, 16 px above her feet, so it does not depend
        // on where she stood when the throw began.
        if (b) bottle.set("target_position", b->get_player_position(AIM));
        if (_fire_bottles) bottle.set("type_2", true);
    });
}

void AhuizoteMolotov::_on_VisibilityNotifierCameraArea_screen_entered() {
    turn("to_player");
    if (!in(PASSIVE)) return;
    if (eng::Timer* t = _repeat_throw.of(*this)) t->start(CHECK_EVERY);
}

void AhuizoteMolotov::_on_TimerRepeatThrow_timeout() {
    start_throw();
    // Started again after each check, whichever way start_throw went, so the checks go on after
    // the one start given on coming into view.
    if (eng::Timer* t = _repeat_throw.of(*this)) t->start(CHECK_EVERY);
}

void AhuizoteMolotov::_on_DetectNoFloor_object_exited(const eng::Value&) {
    // Leaving one floor body is not yet an edge, as the sensor may still touch another; it turns
    // when none is left.
    if (state() != "walk" || kit::colliding(_floor.of(*this))) return;
    turn("inverse");
    // Drops the speed toward the edge at once; the next physics step sets a new one from the
    // turned facing.
    velocity.x = 0.0;
}

// Limited to "idle" and "walk", so that a throw under way keeps its direction.
void AhuizoteMolotov::_on_DetectPlayerBack_object_entered(const eng::Value&) { kit::face_player(base(), PASSIVE); }

void AhuizoteMolotov::_on_HurtboxEnemy_damaged() { kit::face_player(base(), PASSIVE); }

ENG_REGISTER_SCRIPT(AhuizoteMolotov, "src/game_objects/enemies/ahuizote_molotov");

} // namespace qv
