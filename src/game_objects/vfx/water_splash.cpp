#include "src/game_objects/vfx/water_splash.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

void WaterSplash::bind_members(eng::ClassBinder<WaterSplash>&) {}

void WaterSplash::_ready() {
    restart();
    auto* gone = get_node_as<eng::Timer>("TimerFree");
    if (!gone) {
        // Splashes come every few steps while she wades; one that stays would pile up.
        eng::log_error("WaterSplash: needs TimerFree");
        queue_free();
        return;
    }
    gone->connect("timeout", eng::callable_mp(this, &WaterSplash::_on_TimerFree_timeout));
    gone->start();
}

ENG_REGISTER_SCRIPT(WaterSplash, "src/game_objects/vfx/water_splash");

} // namespace qv
