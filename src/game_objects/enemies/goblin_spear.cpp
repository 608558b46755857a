/*
 * Fills in the Thrower cycle for a spear and leaves the behaviour to that base, with the release
 * and the end of a throw bound for the animation to call.
 */
#include "src/game_objects/enemies/goblin_spear.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300;   // px/s²
constexpr int64_t SPEED = 65;      // px/s
// Under 300 px/s² this peaks after 0.6 s, 54 px up.
constexpr double EDGE_HOP = -180.0; // px/s upward

kit::ThrowCycle table() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/spear_goblin";
    c.marker = "Sprite/Position2DSpear";
    c.direction_field = "dir";
    c.aimed = false;
    c.entry_sound = "goblin_grunt";
    c.edge_hop = EDGE_HOP;
    c.reacts_in = {"idle", "walk", Thrower::WALK_INVERSE};
    return c;
}

} // namespace

GoblinSpear::GoblinSpear() : Thrower(GRAVITY, SPEED, table()) {}

void GoblinSpear::bind_members(eng::ClassBinder<GoblinSpear>& b) {
    b.method("spawn_spear", &GoblinSpear::spawn_spear);
    b.method("_on_SpearThrowed", &GoblinSpear::_on_SpearThrowed);
}

ENG_REGISTER_SCRIPT(GoblinSpear, "src/game_objects/enemies/goblin_spear");

} // namespace qv
