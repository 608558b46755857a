/*
 * Checks the version status once, in _ready, and queues the node for deletion unless it is
 * "early_access".
 */
#include "src/game_objects/doors/ea_barrier.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void EaBarrier::_ready() {
    if (VarsGlobal::get_version_status() != "early_access") queue_free();
}

ENG_REGISTER_SCRIPT(EaBarrier, "src/game_objects/doors/ea_barrier");

} // namespace qv
