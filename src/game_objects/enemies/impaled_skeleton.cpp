#include "src/game_objects/enemies/impaled_skeleton.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;    // px/s²
constexpr int64_t SPEED = 80;       // px/s
constexpr double REVIVE_MIN = 3.0;  // s lying down
constexpr double REVIVE_MAX = 4.0;  // s

const kit::GroundMover MOVER{kit::WALK_SPEEDS};

} // namespace

ImpaledSkeleton::ImpaledSkeleton() : EnemyBody(GRAVITY, SPEED) {}

void ImpaledSkeleton::bind_members(eng::ClassBinder<ImpaledSkeleton>& b) {
    b.method("snd_revive", &ImpaledSkeleton::snd_revive);
    b.method("_on_dead_finished", &ImpaledSkeleton::_on_dead_finished);
    b.method("_on_HurtboxEnemy_downed", &ImpaledSkeleton::_on_HurtboxEnemy_downed);
    b.method("_on_HurtboxEnemy_defeated_by_weakness", &ImpaledSkeleton::_on_HurtboxEnemy_defeated_by_weakness);
    b.method("_on_HurtboxEnemy_damaged", &ImpaledSkeleton::_on_HurtboxEnemy_damaged);
    b.method("_on_AreaDetectPlayerExited_area_exited", &ImpaledSkeleton::_on_AreaDetectPlayerExited_area_exited);
    b.method("_on_TimerToRevive_timeout", &ImpaledSkeleton::_on_TimerToRevive_timeout);
    b.method("_on_EnemyBase_state_changed", &ImpaledSkeleton::_on_EnemyBase_state_changed);
}

void ImpaledSkeleton::_ready() { change_state("walk", true); }

void ImpaledSkeleton::_physics_process(double delta) {
    MOVER.step(*this, delta);
    if (!_first_step.passed()) return;
    kit::turn_back_if(*this, kit::WALKING_ON_FLOOR, is_on_wall() || !kit::colliding(_floor.of(*this)));
}

// Struck down by anything but a weakness: it lies as the dead do, out of the count of living
// enemies and harmless, but nothing is booked; it gets up again later.
void ImpaledSkeleton::_on_HurtboxEnemy_downed() {
    if (!_can_revive) return;
    _downed = true;
    velocity.x = 0.0;
    remove_from_group(EnemyBase::GROUP);
    if (HitboxEnemy* hit = _hitbox.of(*this)) hit->set_deferred("monitorable", false);
    change_state(EnemyBase::DEAD, true);
    if (eng::Timer* t = _revive_timer.of(*this)) t->start(eng::global_random().randf_range(REVIVE_MIN, REVIVE_MAX));
}

// The hurt box books this defeat in full and the component lays it to rest.
void ImpaledSkeleton::_on_HurtboxEnemy_defeated_by_weakness() {
    _can_revive = false;
    if (eng::Timer* t = _revive_timer.of(*this)) t->stop();
}

void ImpaledSkeleton::_on_TimerToRevive_timeout() {
    EnemyBase* b = base();
    HurtboxEnemy* hurt = _hurtbox.of(*this);
    if (!_can_revive || !b || !hurt) return;
    _revived = true;
    // Lifts the lock of "dead" without playing or telling anything.
    b->state = "idle";
    hurt->hp_now = hurt->hp_max;
    turn("to_player");
    change_state("revive", true);
}

// The end of "revive": whole again, it may hurt and be hurt and counts among the living.
void ImpaledSkeleton::_on_EnemyBase_state_changed(const std::string& state) {
    if (state != "walk" || !_revived) return;
    _revived = false;
    _downed = false;
    if (HurtboxEnemy* hurt = _hurtbox.of(*this)) hurt->set_enabled_hurtbox(true);
    if (HitboxEnemy* hit = _hitbox.of(*this)) hit->set_deferred("monitorable", true);
    if (!is_in_group(EnemyBase::GROUP)) add_to_group(EnemyBase::GROUP);
}

void ImpaledSkeleton::_face_player_on_floor() {
    if (is_dead() || !kit::colliding(_floor.of(*this))) return;
    velocity.x = 0.0;
    turn("to_player");
}

void ImpaledSkeleton::_on_HurtboxEnemy_damaged() { _face_player_on_floor(); }

void ImpaledSkeleton::_on_AreaDetectPlayerExited_area_exited(const eng::Value&) { _face_player_on_floor(); }

void ImpaledSkeleton::snd_revive() { kit::play_sound("skeleton_reborn"); }

// Only the last defeat takes the body away; a downed one lies until it rises.
void ImpaledSkeleton::_on_dead_finished() {
    if (!_downed) queue_free();
}

ENG_REGISTER_SCRIPT(ImpaledSkeleton, "src/game_objects/enemies/impaled_skeleton");

} // namespace qv
