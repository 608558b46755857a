#pragma once

#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class CollisionShape2D;
class Timer;
} // namespace eng

namespace qv {
class EnemyBase;
class EnemyBody;
} // namespace qv

namespace qv::kit {

// What must hold for an attack to start: the states it may start from, being on screen where the
// member asks, and its own cool-down (a timer of the member's, started as the gate lets one
// through). A dead enemy never passes, so nothing of an attack (not even its sound) comes from
// a late timer of a defeated one. A member without its cool-down timer attacks without one.
struct AttackGate {
    StateSet from = PASSIVE;
    bool needs_screen = false;
    double cool_down = 0.0; // s the gate stays shut after it let one through (0: never)

    bool pass(const EnemyBase* base, bool on_screen = true, eng::Timer* cool_down_timer = nullptr) const;
};

// The start of a melee attack: the enemy stops (unless `stop` is false: the attack's animation
// keeps the speed it had), faces the player, held by the turn cool-down, and changes to `state`.
void start_attack(EnemyBody& body, const char* state, bool stop = true);
// Rewinds the state's animation, so that changing to it again plays it from its start even when
// it is still on its last frame (an attack that the end of its own animation starts again).
void rewind_animation(EnemyBase* base);
// Switches a hit shape on or off at the end of the frame: shapes change outside the physics
// step that may be reporting them. Several switches of one frame apply in the order asked.
void switch_shape(eng::CollisionShape2D* shape, bool on);

} // namespace qv::kit
