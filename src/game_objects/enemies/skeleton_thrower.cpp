/*
 * Builds a Skeleton from a faster speed, another weapon and its own hop, and adds a bound jump
 * that uses the same hop speed.
 */
#include "src/game_objects/enemies/skeleton_thrower.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300; // px/s²
constexpr int64_t SPEED = 80;    // px/s
// Against a GRAVITY of 300 this means 0.5 s of rising and a height of 37.5 px.
constexpr double JUMP = -150.0;  // px/s upward

kit::ThrowCycle table() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/bone2";
    c.faces_at_release = true;
    c.hop = JUMP;
    return c;
}

} // namespace

SkeletonThrower::SkeletonThrower() : Skeleton(GRAVITY, SPEED, table()) {}

void SkeletonThrower::bind_members(eng::ClassBinder<SkeletonThrower>& b) { b.method("jump", &SkeletonThrower::jump); }

void SkeletonThrower::jump() { hop(JUMP); }

ENG_REGISTER_SCRIPT(SkeletonThrower, "src/game_objects/enemies/skeleton_thrower");

} // namespace qv
