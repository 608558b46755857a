/*
 * Runs a walker whose patrol is driven by two timers, one ending walks and the other ending rests.
 * Both timeouts pass PATROL what the near ray reports, while the punch area and hits taken lead to
 * a strike directly. Separately, the physics step watches the attack button and may raise the
 * guard, which stops both timers and holds "defend" until _stop_defend lowers it and starts the
 * idle timer again. Defence and damage sounds change together in _set_guard, always from the base
 * defence stored in _ready.
 */
#include "src/game_objects/enemies/skeleton_warrior.hpp"

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250;      // px/s²
constexpr int64_t SPEED = 50;         // px/s
constexpr int64_t GUARD_FACTOR = 10;  // defence times the base while the shield is up
constexpr double IDLE_AFTER_GUARD = 1.0; // s
constexpr int64_t GUARD_FROM = 1;     // difficulty_base: guards, though not while striking
constexpr int64_t GUARD_ALWAYS = 2;   // difficulty_base: guards even in the middle of a strike
constexpr int64_t SHIELD_WALK_MIN = 1, SHIELD_WALK_MAX = 6; // whole s
constexpr const char* CLANG = "impact_shield_clang";
constexpr const char* RATTLE = "enemy_damage_skeleton";

constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule NOT_STRIKING{{"walk", "idle", "defend", "dead"}};
// Walks 1 or 2 s at first, then 1 to 6 s at a time, and stands 1 or 2 s in between; a strike
// under way keeps its facing.
const kit::TwoTimerPatrol PATROL{1, 2, 1, 6, 1, 2, "walk", "idle", "attack", false};

} // namespace

SkeletonWarrior::SkeletonWarrior() : EnemyBody(GRAVITY, SPEED) {}

void SkeletonWarrior::bind_members(eng::ClassBinder<SkeletonWarrior>& b) {
    b.property("only_shield", &SkeletonWarrior::only_shield);
    b.method("_whoosh_sfx", &SkeletonWarrior::_whoosh_sfx);
    b.method("_stop_defend", &SkeletonWarrior::_stop_defend);
    b.method("_on_TimerWalkToIdle_timeout", &SkeletonWarrior::_on_TimerWalkToIdle_timeout);
    b.method("_on_TimerIdleToWalk_timeout", &SkeletonWarrior::_on_TimerIdleToWalk_timeout);
    b.method("_on_AreaDetectPlayerForPunch_body_entered", &SkeletonWarrior::_on_AreaDetectPlayerForPunch_body_entered);
    b.method("_on_HurtboxEnemy_damaged", &SkeletonWarrior::_on_HurtboxEnemy_damaged);
    b.method("_on_EnemyBase_state_changed", &SkeletonWarrior::_on_EnemyBase_state_changed);
}

void SkeletonWarrior::_ready() {
    if (only_shield)
        if (eng::Sprite* s = _sprite.of(*this)) s->set_texture_path(SHIELD_TEXTURE);
    PATROL.start(base(), _walk_timer.of(*this));
    if (HurtboxEnemy* hurt = _hurtbox.of(*this)) {
        // The guard sets the defence itself: the row must not put it back before each hit.
        hurt->defense_reset = false;
        // Copied before any guard can go up, so it holds the plain value that _set_guard
        // multiplies and later restores.
        _base_def = hurt->def;
    }
}

void SkeletonWarrior::_physics_process(double delta) {
    // Tested before the move, so a raised guard has already zeroed the walking speed when MOVER
    // runs.
    _guard_test();
    MOVER.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    // A missing floor ray counts as ground ahead; then only walls turn it back.
    kit::turn_back_if(*this, NOT_STRIKING, is_on_wall() || (floor && !floor->is_colliding()));
}

void SkeletonWarrior::_guard_test() {
    // It answers the button press, not a hit, so the defence is already up if the blow lands. The
    // press has to be polled here in the physics step.
    if (!eng::Input::get().is_action_just_pressed("attack")) return;
    const int64_t level = kit::difficulty();
    // Level 0 never guards, level 1 guards except during "attack", and level 2 or more guards
    // during a strike too.
    if (level < GUARD_FROM || (level < GUARD_ALWAYS && state() == "attack")) return;
    if (!_near_front()) {
        // A swing from out of reach resets defence and sounds but leaves the state and timers as
        // they are.
        _set_guard(false);
        return;
    }
    velocity.x = 0.0;
    _set_guard(true);
    // Both patrol timers must stop, or a timeout during the guard could ask PATROL to replace
    // "defend".
    if (eng::Timer* t = _idle_timer.of(*this)) t->stop();
    if (eng::Timer* t = _walk_timer.of(*this)) t->stop();
    change_state("defend", true);
}

void SkeletonWarrior::_set_guard(bool up) {
    HurtboxEnemy* hurt = _hurtbox.of(*this);
    if (!hurt) return;
    hurt->damage_sounds = eng::Array{up ? CLANG : RATTLE};
    // Computed from the stored base, so repeated guards do not pile up: a base of 3 gives 30 each
    // time and returns to 3.
    hurt->def = up ? GUARD_FACTOR * _base_def : _base_def;
}

void SkeletonWarrior::_stop_defend() {
    _set_guard(false);
    change_state("idle");
    // This restarts the patrol that the guard halted; without it neither timer would be running
    // after a guard.
    if (eng::Timer* t = _idle_timer.of(*this)) t->start(IDLE_AFTER_GUARD);
}

bool SkeletonWarrior::_near_front() const {
    const eng::RayCast2D* near = _near.of(*this);
    // Without the ray nobody counts as near, so it neither guards nor reports a target to PATROL.
    return near && near->is_colliding();
}

void SkeletonWarrior::_strike() {
    velocity.x = 0.0;
    change_state("attack");
}

void SkeletonWarrior::_on_TimerWalkToIdle_timeout() {
    if (_near_front()) velocity.x = 0.0;
    PATROL.walk_ended(base(), _idle_timer.of(*this), _near_front());
}

void SkeletonWarrior::_on_TimerIdleToWalk_timeout() {
    const eng::RayCast2D* sees = _sees.of(*this);
    if (_near_front()) velocity.x = 0.0;
    PATROL.idle_ended(base(), _walk_timer.of(*this), _near_front(), sees && sees->is_colliding());
}

void SkeletonWarrior::_on_AreaDetectPlayerForPunch_body_entered(const eng::Value&) {
    // Someone stepping into the area does not break a guard.
    if (state() != "defend") _strike();
}

void SkeletonWarrior::_on_HurtboxEnemy_damaged() {
    // Outside the passive states a hit changes neither facing nor state, so a strike or guard
    // under way is not restarted by it.
    if (!in(kit::PASSIVE)) return;
    turn("to_player");
    _strike();
}

// The shield-only kind is let into "attack" like the others and walks straight on.
void SkeletonWarrior::_on_EnemyBase_state_changed(const std::string& state) {
    // The change to "walk" below cannot loop, because a call for "walk" returns here.
    if (state != "attack" || !only_shield) return;
    change_state("walk");
    // This walk does not come from PATROL, so the timer that ends it is started by hand.
    if (eng::Timer* t = _walk_timer.of(*this))
        t->start(double(eng::global_random().randi_range(SHIELD_WALK_MIN, SHIELD_WALK_MAX)));
}

void SkeletonWarrior::_whoosh_sfx() { kit::play_sound("woosh_knife"); }

ENG_REGISTER_SCRIPT(SkeletonWarrior, "src/game_objects/enemies/skeleton_warrior");

} // namespace qv
