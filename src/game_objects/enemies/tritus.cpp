/*
 * Moves a swimmer by setting its velocity from the state and then sliding it through the water.
 * "swim" goes level along the facing and "chase" aims above the heroine's feet; the detector area
 * switches between the two. The result of the slide decides what a bump does: a cruiser turns
 * round, a chaser falls back to "swim".
 */
#include "src/game_objects/enemies/tritus.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/swim_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 40;           // px/s
constexpr double CHASE_SIDEWAYS = 1.2;  // times the speed, along the facing
const eng::Vector2 CHASE_AIM{0.0, -30.0}; // px from the heroine's feet

constexpr kit::StateSet CRUISING{"swim", "chase"};

} // namespace

Tritus::Tritus() : EnemyBody(0, SPEED) {}

void Tritus::bind_members(eng::ClassBinder<Tritus>& b) {
    b.method("_on_Area2DDetectPlayer_area_entered", &Tritus::_on_Area2DDetectPlayer_area_entered);
    b.method("_on_Area2DDetectPlayer_area_exited", &Tritus::_on_Area2DDetectPlayer_area_exited);
    b.method("_on_HurtboxEnemy_damaged", &Tritus::_on_HurtboxEnemy_damaged);
    b.method("_on_VisibilityEnabler2D_screen_entered", &Tritus::_on_VisibilityEnabler2D_screen_entered);
}

void Tritus::_ready() { change_state("swim", true); }

void Tritus::_physics_process(double delta) {
    const std::string& s = state();
    if (s == "swim") {
        velocity = eng::Vector2(double(speed) * double(facing()), 0.0);
    } else if (s == "chase") {
        turn("to_player");
        const eng::Vector2 aim = base()->get_player_position(CHASE_AIM);
        velocity = (aim - get_global_position()).normalized() * double(speed);
        // Replaces the sideways part of the aim: at speed 40 it is 48 px/s along the facing, even
        // when she is almost straight above. The vertical part keeps its share of the 40.
        velocity.x = CHASE_SIDEWAYS * double(speed) * double(facing());
    }
    if (!kit::swim_and_slide(*this, delta)) return;
    // Only one of the two happens per bump. After a broken-off chase the next one needs a new area
    // entry.
    if (state() == "swim") turn("inverse");
    else if (state() == "chase") change_state("swim");
}

void Tritus::_on_Area2DDetectPlayer_area_entered(const eng::Value&) {
    // Only "swim" may become "chase", so her arrival does not interrupt another state.
    if (state() == "swim") change_state("chase");
}

void Tritus::_on_Area2DDetectPlayer_area_exited(const eng::Value&) {
    if (state() == "chase") change_state("swim");
}

void Tritus::_on_HurtboxEnemy_damaged() { kit::face_player(base(), CRUISING); }

void Tritus::_on_VisibilityEnabler2D_screen_entered() { turn("to_player"); }

ENG_REGISTER_SCRIPT(Tritus, "src/game_objects/enemies/tritus");

} // namespace qv
