/*
 * Supplies the GreatDemon row for a demon that walks at 65 px/s and lunges at five times that, 325
 * px/s.
 */
#include "src/game_objects/enemies/great_demon_1.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 65; // px/s

} // namespace

GreatDemon1::GreatDemon1() : GreatDemon(Member{SPEED, true}) {}

void GreatDemon1::bind_members(eng::ClassBinder<GreatDemon1>& b) {
    // The fields belong to GreatDemon, so their member pointers are cast to the type this class's
    // binder takes.
    b.property("only_idle", static_cast<bool GreatDemon1::*>(&GreatDemon1::only_idle));
    b.property("default_state", static_cast<std::string GreatDemon1::*>(&GreatDemon1::default_state));
    b.property("auto_start_patrol", static_cast<bool GreatDemon1::*>(&GreatDemon1::auto_start_patrol));
}

ENG_REGISTER_SCRIPT(GreatDemon1, "src/game_objects/enemies/great_demon_1");

} // namespace qv
