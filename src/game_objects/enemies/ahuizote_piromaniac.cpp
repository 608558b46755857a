/*
 * A faster molotov thrower, backing away at 50 px/s and walking up at 75, whose bottles are set to
 * type_2.
 */
#include "src/game_objects/enemies/ahuizote_piromaniac.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr int64_t SPEED = 50; // px/s, backing away
} // namespace

AhuizotePiromaniac::AhuizotePiromaniac() : AhuizoteMolotov(SPEED, true) {}

ENG_REGISTER_SCRIPT(AhuizotePiromaniac, "src/game_objects/enemies/ahuizote_piromaniac");

} // namespace qv
