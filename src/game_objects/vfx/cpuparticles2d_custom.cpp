/*
 * Switches the emitter on and back within one call as it enters the tree.
 */
#include "src/game_objects/vfx/cpuparticles2d_custom.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void CPUParticles2DCustom::bind_members(eng::ClassBinder<CPUParticles2DCustom>& b) {
    b.property("pre_emit", &CPUParticles2DCustom::pre_emit);
}

void CPUParticles2DCustom::_enter_tree() {
    if (!pre_emit) return;
    // Both states are saved first, so a hidden or idle emitter ends up hidden or idle again.
    const bool was_visible = is_visible();
    const bool was_emitting = is_emitting();
    hide();
    set_emitting(true);
    set_visible(was_visible);
    set_emitting(was_emitting);
}

ENG_REGISTER_SCRIPT(CPUParticles2DCustom, "src/game_objects/vfx/cpuparticles2d_custom");

} // namespace qv
