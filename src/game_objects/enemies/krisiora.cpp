#include "src/game_objects/enemies/krisiora.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/swim_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 50;         // px/s sideways while a stroke lifts it
constexpr int64_t GRAVITY = 20;       // px/s², the slow sink
constexpr double STROKE_UP = 50.0;    // px/s, toward a heroine above
constexpr double STROKE_LEVEL = 20.0; // px/s, otherwise
constexpr double EASE = 0.1;          // of the sideways speed lost a frame between strokes

const kit::StrokeSwim SWIM{"swim", STROKE_UP, STROKE_LEVEL, EASE};

} // namespace

Krisiora::Krisiora() : EnemyBody(GRAVITY, SPEED) {}

void Krisiora::bind_members(eng::ClassBinder<Krisiora>& b) {
    b.method("swim", &Krisiora::swim);
    b.method("_on_HurtboxEnemy_damaged", &Krisiora::_on_HurtboxEnemy_damaged);
}

void Krisiora::_ready() { change_state("swim", true); }

void Krisiora::_physics_process(double delta) { SWIM.step(*this, delta); }

void Krisiora::swim() { SWIM.stroke(*this); }

void Krisiora::_on_HurtboxEnemy_damaged() {
    if (!is_dead()) turn("to_player");
}

ENG_REGISTER_SCRIPT(Krisiora, "src/game_objects/enemies/krisiora");

} // namespace qv
