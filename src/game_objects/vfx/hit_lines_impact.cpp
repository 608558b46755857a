/*
 * Turns the node to a random angle on ready, then plays `anim_name`, read only this once, through
 * the base class.
 */
#include "src/game_objects/vfx/hit_lines_impact.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void HitLinesImpact::bind_members(eng::ClassBinder<HitLinesImpact>& b) {
    b.property("anim_name", &HitLinesImpact::anim_name);
}

void HitLinesImpact::_ready() {
    set_rotation_degrees(eng::global_random().randf_range(0.0, 360.0));
    _play_and_free(anim_name);
}

ENG_REGISTER_SCRIPT(HitLinesImpact, "src/game_objects/vfx/hit_lines_impact");

} // namespace qv
