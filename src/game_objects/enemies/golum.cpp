/*
 * Keeps a golem turning and attacking on the spot. A report of the idle state starts a timer,
 * whose timeout draws the next state from a list that depends on distance and on whether the golem
 * is on screen. The ground strike hands its waves to a ShockwaveChain, which a second timer drives
 * on.
 */
#include "src/game_objects/enemies/golum.hpp"

#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250; // px/s²

constexpr kit::StateSet IDLE{"idle"};
const kit::GroundMover MOVER{};

} // namespace

Golum::Golum() : EnemyBody(GRAVITY, 0) {}

void Golum::bind_members(eng::ClassBinder<Golum>& b) {
    b.property_readonly("_now_floor_attacks", &Golum::get_now_floor_attacks);
    b.property_readonly("_max_floor_attacks", &Golum::get_max_floor_attacks);
    b.method("_prepare_next_attack", &Golum::_prepare_next_attack);
    b.method("_play_woosh", &Golum::_play_woosh);
    b.method("_spawn_floor_atk", &Golum::_spawn_floor_atk);
    b.method("_on_FloorAtk_stoped", &Golum::_on_FloorAtk_stoped);
    b.method("_on_EnemyBase_state_changed", &Golum::_on_EnemyBase_state_changed);
    b.method("_on_TimerNewAttack_timeout", &Golum::_on_TimerNewAttack_timeout);
    b.method("_on_TimerSpawnFloorAtk_timeout", &Golum::_on_TimerSpawnFloorAtk_timeout);
    b.method("_on_HurtboxEnemy_damaged", &Golum::_on_HurtboxEnemy_damaged);
    b.method("_on_HurtboxEnemy_defeated", &Golum::_on_HurtboxEnemy_defeated);
}

void Golum::_ready() { change_state("idle", true); }

// It only turns: the horizontal velocity stays 0.
void Golum::_physics_process(double delta) {
    MOVER.fall_and_slide(*this, delta);
}

void Golum::_prepare_next_attack() {
    EnemyBase* b = base();
    // Only an idle golem chooses, so neither the timer nor a blow cuts an attack short.
    if (!b || b->state != "idle") return;
    std::vector<const char*> candidates;
    if (!kit::on_screen(_notifier.of(*this))) candidates = {"idle"};
    else if (b->get_player_distance() <= NEAR) candidates = {"attack_a", "attack_b"};
    else candidates = {"attack_b", "idle"};
    // Each list has at least one entry, so there is always an index to draw. At 100 px the draw is
    // between the two attacks, at 101 px between "attack_b" and staying idle.
    change_state(candidates[eng::global_random().pick_index(candidates.size())]);
}

void Golum::_on_EnemyBase_state_changed(const std::string& state) {
    if (state != "idle") return;
    if (eng::Timer* t = _new_attack.of(*this)) t->start();
}

void Golum::_on_TimerNewAttack_timeout() { _prepare_next_attack(); }

void Golum::_on_HurtboxEnemy_damaged() {
    if (!kit::face_player(base(), IDLE)) return;
    // A blow that makes it turn brings the choice forward instead of leaving it to the timer.
    _prepare_next_attack();
}

void Golum::_on_HurtboxEnemy_defeated() {
    // Deferred, since the defeat may be reported from inside a collision callback. Stopping both
    // timers then ends the choices and the chain's further waves.
    if (eng::Node* arm = _arm.of(*this)) arm->set_deferred("monitorable", false);
    if (eng::Timer* t = _new_attack.of(*this)) t->stop();
    if (eng::Timer* t = _wave_timer.of(*this)) t->stop();
}

void Golum::_play_woosh() { kit::play_sound("woosh_whip_l"); }

void Golum::_spawn_floor_atk(bool reset) {
    // The wave timer passes false to go on with the chain; the animation's call gives its own
    // argument.
    _chain.spawn(base(), _wave_at.of(*this), _wave_timer.of(*this), reset, eng::callable_mp(this, &Golum::_on_FloorAtk_stoped));
}

void Golum::_on_FloorAtk_stoped() { _chain.stoped(); }

void Golum::_on_TimerSpawnFloorAtk_timeout() { _spawn_floor_atk(false); }

ENG_REGISTER_SCRIPT(Golum, "src/game_objects/enemies/golum");

} // namespace qv
