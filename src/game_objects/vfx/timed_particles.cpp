/*
 * Starts the "TimerFree" child on ready and frees the node at its timeout; with `auto_delete` off,
 * the timer is neither connected nor started.
 */
#include "src/game_objects/vfx/timed_particles.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

ENG_REGISTER_CLASS(TimedParticles);

void TimedParticles::bind_members(eng::ClassBinder<TimedParticles>& b) {
    b.property("auto_delete", &TimedParticles::auto_delete);
}

void TimedParticles::_ready() {
    if (!auto_delete) return;
    auto* timer = get_node_as<eng::Timer>("TimerFree");
    if (!timer) {
        // Bursts come often; one that never goes would pile up in the room.
        eng::log_error(eng::cat(get_class_name(), ": needs TimerFree"));
        queue_free();
        return;
    }
    timer->connect("timeout", eng::callable_mp(this, &TimedParticles::_on_TimerFree_timeout));
    timer->start();
}

void TimedParticles::_on_TimerFree_timeout() {
    // The flag is checked again, so an owner can still keep the particles by clearing it while the
    // timer runs.
    if (auto_delete) queue_free();
}

} // namespace qv
