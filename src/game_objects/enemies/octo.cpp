/*
 * Registers Octo under its script path; its swimming is inherited from Krisiora.
 */
#include "src/game_objects/enemies/octo.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(Octo, "src/game_objects/enemies/octo");

} // namespace qv
