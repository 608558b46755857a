/*
 * Homes in on the heroine each physics step and runs its attacks from a single timer. Entering the
 * screen sets the first wait, a timeout either attacks or polls again, and _on_attack_end returns
 * to "fly" and sets the longer wait. A dead or only_idle skull leaves the step before any
 * movement.
 */
#include "src/game_objects/enemies/floating_skull.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double SPEED = 50.0;                       // px/s
constexpr double AIM_ABOVE = 40.0;                   // px over her feet
constexpr double FIRST_MIN = 2.0, FIRST_MAX = 3.0;   // s from a screen entry to the first attack
constexpr double NEXT_MIN = 3.0, NEXT_MAX = 4.0;     // s from an attack's end to the next
constexpr double POLL = 1.0;                         // s, while it cannot attack
const kit::StateSet PUSHABLE{"fly", "attack"};

} // namespace

FloatingSkull::FloatingSkull() : HomingFlyer(SPEED, AIM_ABOVE) {}

void FloatingSkull::bind_members(eng::ClassBinder<FloatingSkull>& b) {
    b.property("only_idle", &FloatingSkull::only_idle);
    b.method("_on_attack_end", &FloatingSkull::_on_attack_end);
    b.method("_on_TimerAtk_timeout", &FloatingSkull::_on_TimerAtk_timeout);
    b.method("_on_VisibilityEnabler2D_screen_entered", &FloatingSkull::_on_VisibilityEnabler2D_screen_entered);
    b.method("_on_HurtboxEnemy_area_entered", &FloatingSkull::_on_HurtboxEnemy_area_entered);
}

void FloatingSkull::_ready() { change_state("fly", true); }

void FloatingSkull::_physics_process(double) {
    if (is_dead() || only_idle) return;
    // It homes in every state, attacking too; a push is left to run.
    if (!is_pushed()) {
        // Skipped during a push because homing would replace the push's velocity; the slide below
        // still runs and carries the skull along.
        turn("to_player");
        _home();
    }
    velocity = move_and_slide(velocity);
}

void FloatingSkull::_on_VisibilityEnabler2D_screen_entered() {
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(FIRST_MIN, FIRST_MAX));
}

void FloatingSkull::_on_TimerAtk_timeout() {
    if (!only_idle && state() == "fly" && kit::on_screen(_notifier.of(*this))) {
        change_state("attack");
        kit::play_sound("floating_sword_prepared");
        kit::play_sound("terrific_death2");
    }
    // The one-second poll runs during an attack too. Those timeouts find the state is not "fly"
    // and only rearm, until _on_attack_end replaces the wait with 3 to 4 s.
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(POLL);
}

void FloatingSkull::_on_attack_end() {
    // An attack's end can arrive after death, and going on would put a dead skull back into "fly".
    if (is_dead()) return;
    change_state("fly");
    if (eng::Timer* t = _attack_timer.of(*this)) t->start(eng::global_random().randf_range(NEXT_MIN, NEXT_MAX));
}

void FloatingSkull::_on_HurtboxEnemy_area_entered(const eng::Value& area) {
    if (in(PUSHABLE)) _push_away_from(area);
}

ENG_REGISTER_SCRIPT(FloatingSkull, "src/game_objects/enemies/floating_skull");

} // namespace qv
