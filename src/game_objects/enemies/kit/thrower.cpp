/*
 * Runs a thrower's loop of walking, attacking and backing off, with signals and animation calls
 * moving it from state to state. A heroine entering the range area starts the attack; its
 * animation is meant to call release for the weapon and end_of_throw for what follows. That choice
 * leads to walking, to a timed back-off or to a hop, and end_back_off closes the circle by
 * attacking again or walking. The physics step only turns the current state into speed, and
 * reports walls. Choices that differ between throwers are read from _cycle.
 */
#include "src/game_objects/enemies/kit/thrower.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr double AFTER_HOP = 0.1;          // s before the sideways push of a hop
constexpr double HOP_DRIFT = 60.0;         // px/s sideways, either way
const eng::Vector2 AIM = eng::Vector2(0, -32); // px from the heroine's feet

// Walking is set by the cycle itself: backing off is half the speed in whole pixels.
constexpr kit::StateSpeed STANDING[] = {{"walk", 1.0},         {"idle", 0.0, true},  {"throw", 0.0, true},
                                        {"attack", 0.0, true}, {"electro", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{STANDING};
constexpr kit::StateSet MOVING{"walk", Thrower::WALK_INVERSE};
constexpr kit::StateSet PASSIVE{"idle", "walk", Thrower::WALK_INVERSE};

} // namespace

namespace kit {
bool even_draw() { return eng::global_random().next_u32() % 2 == 0; }
} // namespace kit

// The marker and the sound gate take their node paths from the table; the other parts keep the
// fixed paths of the class.
Thrower::Thrower(int64_t gravity_px_s2, int64_t speed_px_s, const kit::ThrowCycle& cycle)
    : EnemyBody(gravity_px_s2, speed_px_s), _cycle(cycle), _marker(cycle.marker), _sound_gate(cycle.sound_gate) {}

// A pointer to a virtual method dispatches on the object, so a member's override of a handler runs
// through the same key.
void Thrower::bind_members(eng::ClassBinder<Thrower>& b) {
    b.method("play_throw_snd", &Thrower::play_throw_snd);
    b.method("_on_AreaPlayerRange_object_entered", &Thrower::_on_AreaPlayerRange_object_entered);
    b.method("_on_AreaPlayerRange_object_exited", &Thrower::_on_AreaPlayerRange_object_exited);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &Thrower::_on_VisibilityNotifierCameraArea_screen_entered);
    b.method("_on_VisibilityNotifierCameraArea_screen_exited", &Thrower::_on_VisibilityNotifierCameraArea_screen_exited);
    b.method("_on_HurtboxEnemy_damaged", &Thrower::_on_HurtboxEnemy_damaged);
    b.method("_on_AreaBack_object_entered", &Thrower::_on_AreaBack_object_entered);
    b.method("_on_DetectNoFloor_object_exited", &Thrower::_on_DetectNoFloor_object_exited);
    b.method("_on_TimerMoveAfterJump_timeout", &Thrower::_on_TimerMoveAfterJump_timeout);
    b.method("_on_TimerEndWalkInverse_timeout", &Thrower::_on_TimerEndWalkInverse_timeout);
    b.method("_on_EnemyBase_state_changed", &Thrower::_on_EnemyBase_state_changed);
}

// Rests in idle until the screen-entry handler sets it walking.
void Thrower::_ready() { change_state("idle", true); }

void Thrower::_physics_process(double delta) {
    MOVER.set_horizontal(*this);
    // Written after set_horizontal so that it has the last word before the slide. The halving
    // drops the fraction: speed 45 facing 1 gives -22 px/s.
    if (state() == WALK_INVERSE) velocity.x = double(speed / 2) * -double(facing());
    MOVER.fall_and_slide(*this, delta);
    // Read after the slide, so it tells of this frame's contact. A wall ends a back-off early
    // instead of turning the thrower.
    if (!is_on_wall()) return;
    if (state() == WALK_INVERSE) end_back_off();
    else kit::wall_turn(*this, kit::TurnRule{{"walk"}});
}

bool Thrower::player_in_range() const { return kit::colliding(_range.of(*this)); }

bool Thrower::body_on_screen() const { return kit::on_screen(_visible.of(*this)); }

// --- the cycle

void Thrower::start_attack() { change_state(_cycle.attack); }

// The is_any test is needed because an empty set otherwise matches every state, as in the rule
// ALWAYS.
void Thrower::state_entered(const std::string& state) {
    // An empty set faces on no entry.
    if (!_cycle.faces_on_entry.is_any() && _cycle.faces_on_entry.contains(state)) turn("to_player");
    if (_cycle.entry_sound && state == _cycle.attack) kit::play_sound(_cycle.entry_sound);
}

void Thrower::play_throw_snd() { kit::play_on_screen(_sound_gate.of(*this), "woosh_throw"); }

void Thrower::release() {
    if (!may_release() || kit::player_down() || !body_on_screen()) return;
    if (_cycle.faces_at_release) turn("to_player");
    EnemyBase* b = base();
    const kit::Spawn spawn{_cycle.weapon, _cycle.direction_field, false};
    // The target is set before arm runs, so an override of arm can still replace it.
    eng::Node* weapon = kit::spawn_into_room(b, _weapon, spawn, _marker.of(*this), true, [&](eng::Node& w) {
        if (_cycle.aimed && b) w.set("target_position", b->get_player_position(AIM));
        arm(w);
    });
    // The hook runs only when a weapon was really created.
    if (weapon) released();
}

void Thrower::arm(eng::Node&) {}

void Thrower::end_of_throw() {
    if (is_dead()) return;
    // Without hops_only_standing this is true at any speed; with it, velocity.x must be exactly
    // zero.
    const bool standing = !_cycle.hops_only_standing || velocity.x == 0.0;
    if (!player_in_range() || !body_on_screen() || !standing) {
        change_state("walk");
        return;
    }
    // BACK_OFF is tested first, so that table uses up no random number here. For the others, half
    // the draws back off.
    if (_cycle.even == kit::ThrowCycle::Even::BACK_OFF || !kit::even_draw()) {
        back_off(_cycle.back_off_min, _cycle.back_off_max);
        return;
    }
    hop(_cycle.hop);
    if (_cycle.even == kit::ThrowCycle::Even::HOP_AND_THROW) {
        // Called from the end of the throw's own animation: it must start over, not run on.
        kit::rewind_animation(base());
        change_state(_cycle.attack, true);
    } else {
        // Unlike back_off this starts no timer, so a wall touched in the physics step is what
        // leads to end_back_off.
        change_state(WALK_INVERSE, true);
    }
}

// In the air nothing happens, not even the timer start. The sideways push comes later, from the
// timer's handler, once the body has had time to leave the floor.
void Thrower::hop(double vy) {
    if (!is_on_floor()) return;
    velocity.y = vy;
    if (eng::Timer* t = _after_jump.of(*this)) t->start(AFTER_HOP);
}

// Without the timer node the back-off still begins, but then lasts until a wall or another event
// ends it.
void Thrower::back_off(double min_s, double max_s) {
    if (eng::Timer* t = _end_back_off.of(*this)) t->start(eng::global_random().randf_range(min_s, max_s));
    change_state(WALK_INVERSE);
}

void Thrower::end_back_off() {
    // A range entry can replace the back-off while its timer still runs; this check makes the late
    // run-out harmless to the new state.
    if (state() != WALK_INVERSE) return;
    if (_cycle.faces_after_back_off) turn("to_player");
    if (player_in_range() && body_on_screen()) start_attack();
    else change_state("walk");
}

// --- handlers

void Thrower::_on_AreaPlayerRange_object_entered(const eng::Value&) {
    // With ANY_STATE this also breaks into a back-off, whose timer is left running.
    if (!in(_cycle.reacts_in) || !body_on_screen()) return;
    turn("to_player");
    start_attack();
}

void Thrower::_on_AreaPlayerRange_object_exited(const eng::Value&) {
    if (in(_cycle.reacts_in)) turn("to_player");
}

void Thrower::_on_VisibilityNotifierCameraArea_screen_entered() {
    if (in(_cycle.reacts_in)) turn("to_player");
    if (state() == "idle") change_state("walk");
}

void Thrower::_on_VisibilityNotifierCameraArea_screen_exited() {
    // A throw under way is not cut short here; end_of_throw sees that the body is off screen and
    // picks walking.
    if (in(MOVING)) change_state("idle");
}

// Backing off counts as passive: its speed is taken against the facing, so turning to the heroine
// makes it retreat from her.
void Thrower::_on_HurtboxEnemy_damaged() { kit::face_player(base(), PASSIVE); }

void Thrower::_on_AreaBack_object_entered(const eng::Value&) { kit::face_player(base(), PASSIVE); }

void Thrower::_on_DetectNoFloor_object_exited(const eng::Value&) {
    // Only once no floor at all is left ahead.
    if (!in(MOVING) || !is_on_floor() || kit::colliding(_floor.of(*this))) return;
    // The hop applies to walking and backing off alike. When keeping to the platform, a walker
    // turns round, while one backing off keeps its facing and walks forward, away from the edge
    // behind it.
    if (_cycle.edge == kit::ThrowCycle::Edge::HOP) velocity.y = _cycle.edge_hop;
    else if (state() == "walk") turn("inverse");
    else change_state("walk");
}

void Thrower::_on_TimerMoveAfterJump_timeout() {
    // By the time the timer runs out the thrower may have landed or changed state, and then it
    // gets no push.
    if (state() != "throw" || is_on_floor()) return;
    velocity.x = kit::even_draw() ? -HOP_DRIFT : HOP_DRIFT;
}

void Thrower::_on_TimerEndWalkInverse_timeout() { end_back_off(); }

void Thrower::_on_EnemyBase_state_changed(const eng::Value& state) { state_entered(state.to_string()); }

ENG_REGISTER_CLASS(Thrower);

} // namespace qv
