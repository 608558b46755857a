/*
 * Sets up the zombie's behaviour with its own speed through constructor arguments alone.
 */
#include "src/game_objects/enemies/ghoul.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr int64_t SPEED = 50; // px/s
} // namespace

Ghoul::Ghoul() : Zombie(SPEED, false) {}

ENG_REGISTER_SCRIPT(Ghoul, "src/game_objects/enemies/ghoul");

} // namespace qv
