#include "src/game_objects/enemies/firebat.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 5000;          // px/min, toward the heroine
constexpr int64_t FALLEN_GRAVITY = 300;  // px/s²
constexpr double TRAIL_EVERY = 0.1;      // s between after-images, all its life
const eng::Vector2 CHASE_AIM{0.0, -32.0};

} // namespace

Firebat::Firebat()
    : ChaserThrower({SPEED, 1.0 / 60.0, CHASE_AIM, FALLEN_GRAVITY, "src/game_objects/enemies_weapons/firebat_fireball",
                     TRAIL_EVERY, TRAIL_EVERY, true}) {}

ENG_REGISTER_SCRIPT(Firebat, "src/game_objects/enemies/firebat");

} // namespace qv
