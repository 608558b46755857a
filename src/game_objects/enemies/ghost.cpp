/*
 * Moves a ghost by its state and the _is_chasing flag, which signals from sensors, timers and
 * animations change. The first entry of the heroine starts "appear"; the end of that animation
 * begins the chase and arms the shriek timer. A timeout may lead to "shriek", and when that
 * animation finishes _player_entered runs again, which resumes the chase and rearms the timer.
 * Death stops the trail, the sound and the chase.
 */
#include "src/game_objects/enemies/ghost.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double SPEED = 70.0;       // px/s
constexpr double AIM_ABOVE = 30.0;   // px over her feet
constexpr double SHRIEK_EVERY = 2.0; // s
constexpr double TRAIL_EVERY = 0.2;  // s between after-images
const kit::StateSet STILL{EnemyBase::DEAD, "shriek"};

} // namespace

Ghost::Ghost() : HomingFlyer(SPEED, AIM_ABOVE) {}

void Ghost::bind_members(eng::ClassBinder<Ghost>& b) {
    b.property("_active", &Ghost::_active);
    b.property("_is_chasing", &Ghost::_is_chasing);
    b.property("_is_player_on_area", &Ghost::_is_player_on_area);
    b.method("_on_AppearAnimation_ended", &Ghost::_on_AppearAnimation_ended);
    b.method("_on_HurtboxEnemy_area_entered", &Ghost::_on_HurtboxEnemy_area_entered);
    b.method("_on_HurtboxEnemy_defeated", &Ghost::_on_HurtboxEnemy_defeated);
    b.method("_on_EnemyBase_state_changed", &Ghost::_on_EnemyBase_state_changed);
    b.method("_on_DetectPlayer_object_entered", &Ghost::_on_DetectPlayer_object_entered);
    b.method("_on_DetectPlayer_object_exited", &Ghost::_on_DetectPlayer_object_exited);
    b.method("_on_DetectAnotherEnemiesHitbox_object_entered", &Ghost::_on_DetectAnotherEnemiesHitbox_object_entered);
    b.method("_on_TimerStartShriek_timeout", &Ghost::_on_TimerStartShriek_timeout);
    b.method("_on_AnimationPlayer_animation_finished", &Ghost::_on_AnimationPlayer_animation_finished);
}

void Ghost::_ready() { change_state("idle", true); }

void Ghost::_physics_process(double) {
    // Leaves before the slide, so a dead or shrieking ghost stays in place whatever velocity is
    // stored.
    if (in(STILL)) return;
    if (!is_pushed()) {
        if (_is_chasing) {
            turn("to_player");
            _home();
        } else {
            // Brakes by half on each step: 70 px/s becomes 35, then 17.5. A push is exempt and
            // keeps its speed.
            velocity *= 0.5;
        }
    }
    velocity = move_and_slide(velocity);
}

bool Ghost::_push_refused() const {
    const eng::Timer* t = _appear_cooldown.of(*this);
    // Pushes are refused while this cooldown runs, which starts as the appear animation ends.
    // Without the timer none is refused here.
    return t && !t->is_stopped();
}

void Ghost::_player_entered() {
    _is_player_on_area = true;
    // She may leave and return while the ghost is appearing; only the flag is kept then, as
    // _on_AppearAnimation_ended starts the chase itself.
    if (state() == "appear") return;
    if (!_active) {
        _active = true;
        change_state("appear");
        return;
    }
    _is_chasing = true;
    change_state("idle");
    _arm_shriek();
}

void Ghost::_arm_shriek() {
    eng::Timer* t = _shriek_timer.of(*this);
    // A running countdown is left alone, so walking in and out of the area cannot put the shriek
    // off.
    if (t && t->is_stopped()) t->start(SHRIEK_EVERY);
}

void Ghost::_on_DetectPlayer_object_entered(const eng::Value&) {
    if (!in(STILL)) _player_entered();
}

void Ghost::_on_DetectPlayer_object_exited(const eng::Value&) {
    // Leaving only rules out the shriek. The chase goes on, since _is_chasing is cleared nowhere
    // but at defeat.
    if (!in(STILL)) _is_player_on_area = false;
}

void Ghost::_on_AppearAnimation_ended() {
    if (is_dead()) return;
    if (eng::Timer* t = _appear_cooldown.of(*this)) t->start();
    _is_chasing = true;
    change_state("idle");
    _arm_shriek();
}

void Ghost::_on_TimerStartShriek_timeout() {
    if (is_dead() || state() == "appear" || !kit::on_screen(_notifier.of(*this))) return;
    velocity = eng::Vector2();
    // An odd draw shrieks, so about one timeout in two does while she is in the area. Otherwise
    // the state stays, and a chasing ghost in "idle" gets its speed back from the next homing
    // step.
    if (_is_player_on_area && eng::global_random().next_u32() % 2 == 1) change_state("shriek");
}

void Ghost::_on_AnimationPlayer_animation_finished(const eng::Value& anim) {
    // The signal comes for each animation that finishes, so the name picks out the shriek; a ghost
    // killed during it must not return to "idle".
    if (anim.to_string() != "shriek" || is_dead()) return;
    change_state("idle");
    // As if she had come in again: she counts as inside until the area says otherwise.
    _player_entered();
}

void Ghost::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    if (state() == "idle") _push_away_from(area);
}

void Ghost::_on_DetectAnotherEnemiesHitbox_object_entered(const eng::Value& obj) {
    // Its own hit box is no other enemy's.
    auto* other = obj.to_object_as<eng::Node>();
    EnemyBase* b = base();
    if (!other || is_a_parent_of(other) || !b || state() != "idle") return;
    // The other enemy only triggers the push; its direction is away from the heroine. A ghost at
    // (100, 50) with her at (60, 50) is pushed along (40, 0), to the right.
    push_body(get_global_position() - b->get_player_position());
}

void Ghost::_on_EnemyBase_state_changed(const eng::Value& state) {
    GhostTrail* trail = _trail.of(*this);
    if (!trail) return;
    const std::string s = state.to_string();
    if (s == "idle") trail->start_trail(0.0, TRAIL_EVERY);
    else if (s == EnemyBase::DEAD) trail->stop_trail();
}

void Ghost::_on_HurtboxEnemy_defeated() {
    if (eng::Node2D* circles = _circles.of(*this)) circles->hide();
    // The cry is started from GhostEvent, a separate node, so it has to be stopped by its name or
    // it could outlast the ghost.
    kit::stop_sound("ghost_shriek");
    _is_chasing = false;
    velocity = eng::Vector2();
}

ENG_REGISTER_SCRIPT(Ghost, "src/game_objects/enemies/ghost");

} // namespace qv
