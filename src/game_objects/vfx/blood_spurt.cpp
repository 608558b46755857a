/*
 * Turns the effect to a random angle, then plays "spurt" through the base class, which frees the
 * node.
 */
#include "src/game_objects/vfx/blood_spurt.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void BloodSpurt::bind_members(eng::ClassBinder<BloodSpurt>&) {}

void BloodSpurt::_ready() {
    set_rotation_degrees(eng::global_random().randf_range(0.0, 360.0));
    _play_and_free("spurt");
}

ENG_REGISTER_SCRIPT(BloodSpurt, "src/game_objects/vfx/blood_spurt");

} // namespace qv
