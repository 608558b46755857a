/*
 * Configures the shared Skeleton behaviour through its constructor: gravity, speed and a throw
 * table naming the weapon scene and the HOP_AND_BACK_OFF choice, with the table's other fields at
 * their defaults.
 */
#include "src/game_objects/enemies/kankra.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300; // px/s²
constexpr int64_t SPEED = 100;   // px/s

kit::ThrowCycle table() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/weapon_kankra";
    c.even = kit::ThrowCycle::Even::HOP_AND_BACK_OFF;
    return c;
}

} // namespace

Kankra::Kankra() : Skeleton(GRAVITY, SPEED, table()) {}

ENG_REGISTER_SCRIPT(Kankra, "src/game_objects/enemies/kankra");

} // namespace qv
