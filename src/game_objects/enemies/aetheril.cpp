/*
 * Gives TweenFlyer a hidden start: the spirit rests in "idle" until it comes into view, goes
 * through "appear", and only then has the chase timer started for its first lunge. The glide hooks
 * switch the after-images.
 */
#include "src/game_objects/enemies/aetheril.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 100;        // px/s while homing
constexpr double PUSH_SPEED = 100.0;  // px/s
constexpr double FIRST_LUNGE = 1.0;   // s after it has appeared

} // namespace

Aetheril::Aetheril() : TweenFlyer({SPEED, PUSH_SPEED, eng::Vector2(), false}) {}

void Aetheril::bind_members(eng::ClassBinder<Aetheril>& b) {
    b.method("appear", &Aetheril::appear);
    b.method("_on_HurtboxEnemy_defeated", &Aetheril::_on_HurtboxEnemy_defeated);
}

void Aetheril::_ready() { change_state("idle", true); }

void Aetheril::appear() {
    if (state() == "appear" || is_dead()) return;
    change_state("appear");
    // Comes after the change to "appear", so that the state change it waits for is the one that
    // leaves it.
    _lunge_after_appearing();
}

// Only its animation leaves "appear".
eng::Task Aetheril::_lunge_after_appearing() {
    EnemyBase* b = base();
    if (!b) co_return;
    co_await eng::wait_signal(b, "state_changed");
    if (eng::Timer* t = _chase_timer.of(*this)) t->start(FIRST_LUNGE);
}

void Aetheril::_glide_started() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail();
}

void Aetheril::_glide_ended() {
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

// Death can come in the middle of a glide, so the trail is stopped here too.
void Aetheril::_on_HurtboxEnemy_defeated() { _glide_ended(); }

ENG_REGISTER_SCRIPT(Aetheril, "src/game_objects/enemies/aetheril");

} // namespace qv
