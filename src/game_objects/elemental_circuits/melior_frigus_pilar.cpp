/*
 * Reuses FrigusPilar whole and changes two settings in the constructor: eight pillars, the last
 * turned 7 * 25 = 175 degrees, and a 0.2 s spawn period.
 */
#include "src/game_objects/elemental_circuits/melior_frigus_pilar.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr int64_t MAX_PILLARS = 8;
constexpr double FIRST_PERIOD = 0.2; // s
} // namespace

MeliorFrigusPilar::MeliorFrigusPilar() {
    _max_pillars = MAX_PILLARS;
    _first_period = FIRST_PERIOD;
}

void MeliorFrigusPilar::bind_members(eng::ClassBinder<MeliorFrigusPilar>&) {}

ENG_REGISTER_SCRIPT(MeliorFrigusPilar, "src/game_objects/elemental_circuits/melior_frigus_pilar");

} // namespace qv
