/*
 * Pins the line's first point to the target's global position each frame, without converting it to
 * the line's own space; an unset path, missing target or empty line changes nothing.
 */
#include "src/game_objects/platforms/transport_chain.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void TransportChain::bind_members(eng::ClassBinder<TransportChain>& b) {
    b.property("TargetPosition", &TransportChain::TargetPosition);
}

void TransportChain::_process(double) {
    if (TargetPosition.is_empty() || get_point_count() == 0) return;
    if (auto* target = get_node_as<eng::Node2D>(TargetPosition)) set_point_position(0, target->get_global_position());
}

ENG_REGISTER_SCRIPT(TransportChain, "src/game_objects/platforms/transport_chain");

} // namespace qv
