/*
 * Lets a scene choose between a standing and a walking demon, and passes the hurt box's defeat on
 * as a signal of the demon itself.
 */
#include "src/game_objects/enemies/great_demon_6.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 40; // px/s

} // namespace

GreatDemon6::GreatDemon6() : GreatDemon(Member{SPEED, true, {"attack"}, false, false}) {}

void GreatDemon6::bind_members(eng::ClassBinder<GreatDemon6>& b) {
    // The cast is needed because only_idle is inherited: its member pointer has the base's type,
    // not GreatDemon6's.
    b.property("only_idle", static_cast<bool GreatDemon6::*>(&GreatDemon6::only_idle));
    b.method("_on_HurtboxEnemy_defeated", &GreatDemon6::_on_HurtboxEnemy_defeated);
    b.signal("defeated");
}

void GreatDemon6::_ready() {
    // Must come before GreatDemon::_ready, which then runs with the choice already made.
    default_state = only_idle ? "idle" : "walk";
    GreatDemon::_ready();
}

void GreatDemon6::_on_HurtboxEnemy_defeated() { emit_signal("defeated"); }

ENG_REGISTER_SCRIPT(GreatDemon6, "src/game_objects/enemies/great_demon_6");

} // namespace qv
