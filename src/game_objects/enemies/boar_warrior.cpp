/*
 * Describes the axe thrower as data: boar_cycle() fills a ThrowCycle, the constructors pass it to
 * Thrower with gravity and speed, and the two bound methods let the animation call Thrower's
 * release and end of throw.
 */
#include "src/game_objects/enemies/boar_warrior.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300;   // px/s²
constexpr int64_t SPEED = 30;      // px/s
constexpr double BACK_OFF_MIN = 2.0; // s
constexpr double BACK_OFF_MAX = 4.0; // s

} // namespace

// Static because it runs while constructor arguments are still being built, before there is an
// object; a subclass can copy the result and change single fields.
kit::ThrowCycle BoarWarrior::boar_cycle() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/axe_boar";
    c.marker = "Sprite/Position2DSpear";
    c.direction_field = "dir";
    c.aimed = false;
    c.even = kit::ThrowCycle::Even::BACK_OFF;
    c.back_off_min = BACK_OFF_MIN;
    c.back_off_max = BACK_OFF_MAX;
    c.faces_after_back_off = true;
    c.edge = kit::ThrowCycle::Edge::KEEP_TO_PLATFORM;
    c.reacts_in = {"idle", "walk", Thrower::WALK_INVERSE};
    // Its whoosh answers to a notifier of its own.
    c.sound_gate = "VisibleBodySnd";
    return c;
}

BoarWarrior::BoarWarrior() : BoarWarrior(boar_cycle()) {}

BoarWarrior::BoarWarrior(const kit::ThrowCycle& cycle) : Thrower(GRAVITY, SPEED, cycle) {}

void BoarWarrior::bind_members(eng::ClassBinder<BoarWarrior>& b) {
    b.method("spawn_spear", &BoarWarrior::spawn_spear);
    b.method("_on_SpearThrowed", &BoarWarrior::_on_SpearThrowed);
}

ENG_REGISTER_SCRIPT(BoarWarrior, "src/game_objects/enemies/boar_warrior");

} // namespace qv
