/*
 * Swims level, with no gravity: each physics step sets the horizontal speed from the state table,
 * slides the body and then asks for a turn at a wall. Damage, coming on screen and the detection
 * area each turn it toward the player.
 */
#include "src/game_objects/enemies/lurefish.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/swim_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 15; // px/s

constexpr kit::StateSpeed SPEEDS[] = {{"swim", 1.0}};
const kit::GroundMover MOVER{SPEEDS};
constexpr kit::TurnRule SWIMMING{{"swim"}};

} // namespace

Lurefish::Lurefish() : EnemyBody(0, SPEED) {}

void Lurefish::bind_members(eng::ClassBinder<Lurefish>& b) {
    b.method("_on_HurtboxEnemy_damaged", &Lurefish::_on_HurtboxEnemy_damaged);
    b.method("_on_VisibilityEnabler2D_screen_entered", &Lurefish::_on_VisibilityEnabler2D_screen_entered);
    b.method("_on_AreaDetectPlayer_area_entered", &Lurefish::_on_AreaDetectPlayer_area_entered);
}

void Lurefish::_ready() { change_state("swim", true); }

void Lurefish::_physics_process(double delta) {
    MOVER.set_horizontal(*this);
    kit::swim_and_slide(*this, delta);
    // Comes after the slide, so that the turn goes by the contacts of this step.
    kit::wall_turn(*this, SWIMMING);
}

// Limited to "swim", whereas the two handlers below ask for the turn in whatever state it is.
void Lurefish::_on_HurtboxEnemy_damaged() { kit::face_player(base(), {"swim"}); }

void Lurefish::_on_VisibilityEnabler2D_screen_entered() { turn("to_player"); }

void Lurefish::_on_AreaDetectPlayer_area_entered(const eng::Value&) { turn("to_player"); }

ENG_REGISTER_SCRIPT(Lurefish, "src/game_objects/enemies/lurefish");

} // namespace qv
