/*
 * Keeps a fast walker on its floor by splitting the turning between the frame step and signals.
 * Walls are checked every physics frame after the move, while edges are handled when the floor
 * sensor reports that an object has left it. Leaving the view is a third cause to turn, and both
 * signal handlers refuse once the body is dead.
 */
#include "src/game_objects/enemies/spider_skull.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300; // px/s²
constexpr int64_t SPEED = 80;    // px/s
constexpr double SNAP = 8.0;     // px

// Factors on the speed: "walk" keeps the full 80 px/s, and "dead" brings it to 0.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS, SNAP};

} // namespace

SpiderSkull::SpiderSkull() : EnemyBody(GRAVITY, SPEED) {}

void SpiderSkull::bind_members(eng::ClassBinder<SpiderSkull>& b) {
    b.method("_on_DetectNoFloor_object_exited", &SpiderSkull::_on_DetectNoFloor_object_exited);
    b.method("_on_VisibilityNotifier2D_screen_exited", &SpiderSkull::_on_VisibilityNotifier2D_screen_exited);
}

void SpiderSkull::_ready() { change_state("walk", true); }

void SpiderSkull::_physics_process(double delta) {
    MOVER.step(*this, delta);
    kit::wall_turn(*this, kit::WALKING_ON_FLOOR);
}

void SpiderSkull::_on_DetectNoFloor_object_exited(const eng::Value&) {
    // ALWAYS names no particular states, so the check for death has to be made here.
    if (!is_dead()) kit::ledge_turn(*this, _floor.of(*this), kit::ALWAYS);
}

// Only with floor under it: one falling off a ledge keeps going.
void SpiderSkull::_on_VisibilityNotifier2D_screen_exited() {
    if (!is_dead() && kit::colliding(_floor.of(*this))) turn("to_player");
}

ENG_REGISTER_SCRIPT(SpiderSkull, "src/game_objects/enemies/spider_skull");

} // namespace qv
