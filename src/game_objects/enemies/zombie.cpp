/*
 * Drives a walking enemy: it starts in the "revive" or "walk" state, then each physics step moves
 * the body and afterwards checks for a wall. Turning at a ledge and facing the player are not
 * polled but come from signals. Their handlers are bound by name in bind_members, so a renamed
 * handler needs its bound string and the scene's connections to match.
 */
#include "src/game_objects/enemies/zombie.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250; // px/s²
constexpr int64_t SPEED = 20;    // px/s

const kit::GroundMover MOVER{kit::WALK_SPEEDS};

} // namespace

Zombie::Zombie() : Zombie(SPEED, true) {}

// `revive` is only the starting value of a bound property, which can still change until _ready
// reads it.
Zombie::Zombie(int64_t speed_px_s, bool revive) : EnemyBody(GRAVITY, speed_px_s), revive_anim(revive) {}

void Zombie::bind_members(eng::ClassBinder<Zombie>& b) {
    b.property("revive_anim", &Zombie::revive_anim);
    b.method("_on_DetectNoFloor_object_exited", &Zombie::_on_DetectNoFloor_object_exited);
    b.method("_on_HurtboxEnemy_damaged", &Zombie::_on_HurtboxEnemy_damaged);
    b.method("_on_VisibilityEnabler2D_screen_entered", &Zombie::_on_VisibilityEnabler2D_screen_entered);
    b.method("_on_Area2DDetectPlayer_area_entered", &Zombie::_on_Area2DDetectPlayer_area_entered);
}

// The "revive" animation ends by changing to "walk".
void Zombie::_ready() { change_state(revive_anim ? "revive" : "walk", true); }

void Zombie::_physics_process(double delta) {
    // The move comes first, so the wall check works with where this step has put the body.
    MOVER.step(*this, delta);
    kit::wall_turn(*this, kit::WALKING_ON_FLOOR);
}

// In any state: the component refuses it once "dead".
void Zombie::_on_DetectNoFloor_object_exited(const eng::Value&) {
    kit::ledge_turn(*this, _floor.of(*this), kit::ALWAYS);
}

void Zombie::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

void Zombie::_on_VisibilityEnabler2D_screen_entered() { kit::face_player(base(), kit::PASSIVE); }

void Zombie::_on_Area2DDetectPlayer_area_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

ENG_REGISTER_SCRIPT(Zombie, "src/game_objects/enemies/zombie");

} // namespace qv
