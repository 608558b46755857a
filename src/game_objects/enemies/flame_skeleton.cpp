/*
 * Switches a falling body to running at its first landing and turns it at walls from then on. Each
 * physics step moves first through MOVER, then tests for the floor, then offers the wall turn, so
 * a landing and a turn can fall in one step.
 */
#include "src/game_objects/enemies/flame_skeleton.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350;   // px/s²
constexpr int64_t SPEED = 150;     // px/s
constexpr double TRAIL_EVERY = 0.1; // s between after-images

constexpr kit::StateSpeed SPEEDS[] = {{"falling", 0.0}, {"run", 1.0}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule RUNNING_ON_FLOOR{{"run"}, true};

} // namespace

FlameSkeleton::FlameSkeleton() : EnemyBody(GRAVITY, SPEED) {}

void FlameSkeleton::_ready() {
    kit::play_sound("shoot_projectile");
    change_state("falling", true);
}

void FlameSkeleton::_physics_process(double delta) {
    MOVER.step(*this, delta);
    // The state test lets this happen once: nothing here goes back to "falling", so the trail is
    // not restarted on each step spent on the floor.
    if (is_on_floor() && state() == "falling") {
        change_state("run");
        if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, TRAIL_EVERY);
    }
    kit::wall_turn(*this, RUNNING_ON_FLOOR);
}

ENG_REGISTER_SCRIPT(FlameSkeleton, "src/game_objects/enemies/flame_skeleton");

} // namespace qv
