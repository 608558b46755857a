/*
 * Starts a particle burst on ready and leaves its end to two scene timers: one stops the emission,
 * the other frees the node.
 */
#include "src/game_objects/vfx/blood_drop.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

void BloodDrop::bind_members(eng::ClassBinder<BloodDrop>&) {}

void BloodDrop::_ready() {
    set_emitting(true);
    auto* stop = get_node_as<eng::Timer>("TimerStopEmit");
    auto* gone = get_node_as<eng::Timer>("TimerFree");
    if (!stop || !gone) {
        // Without its timers it would stay for the whole room.
        eng::log_error("BloodDrop: needs TimerStopEmit and TimerFree");
        queue_free();
        return;
    }
    // Both handlers are connected before either timer starts, so no timeout can come before there
    // is something to hear it.
    stop->connect("timeout", eng::callable_mp(this, &BloodDrop::_on_TimerStopEmit_timeout));
    gone->connect("timeout", eng::callable_mp(this, &BloodDrop::_on_TimerFree_timeout));
    stop->start();
    gone->start();
}

ENG_REGISTER_SCRIPT(BloodDrop, "src/game_objects/vfx/blood_drop");

} // namespace qv
