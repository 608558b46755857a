/*
 * Walks a body along the floor in fixed steps: each physics frame moves it first and then checks
 * whether the new place calls for a turn. Being hurt, coming on screen and an area entering the
 * detector all lead to the same face_player call with the PASSIVE states. The handlers are reached
 * by the names bound in bind_members, so those strings must stay as they are.
 */
#include "src/game_objects/enemies/slime.hpp"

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

Slime::Slime() : EnemyBody(GRAVITY, SPEED) {}

void Slime::bind_members(eng::ClassBinder<Slime>& b) {
    b.property("appear_anim", &Slime::appear_anim);
    b.method("_on_HurtboxEnemy_damaged", &Slime::_on_HurtboxEnemy_damaged);
    b.method("_on_VisibilityEnabler2D_screen_entered", &Slime::_on_VisibilityEnabler2D_screen_entered);
    b.method("_on_Area2DDetectPlayer_area_entered", &Slime::_on_Area2DDetectPlayer_area_entered);
}

// The "appear" animation ends by changing to "walk".
void Slime::_ready() { change_state(appear_anim ? "appear" : "walk", true); }

void Slime::_physics_process(double delta) {
    MOVER.step(*this, delta);
    // The ledge is tested only when wall_turn returns false. At a wall that stands on an edge,
    // turning for both in one frame would cancel out.
    if (!kit::wall_turn(*this, kit::WALKING_ON_FLOOR)) kit::ledge_turn(*this, _floor_ray.of(*this), kit::WALKING_ON_FLOOR);
}

void Slime::_on_HurtboxEnemy_damaged() { kit::face_player(base(), kit::PASSIVE); }

void Slime::_on_VisibilityEnabler2D_screen_entered() { kit::face_player(base(), kit::PASSIVE); }

void Slime::_on_Area2DDetectPlayer_area_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

ENG_REGISTER_SCRIPT(Slime, "src/game_objects/enemies/slime");

} // namespace qv
