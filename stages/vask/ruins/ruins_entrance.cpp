#include "stages/vask/ruins/ruins_entrance.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void RuinsEntrance::_ready() {
    // The shaft and the ledges ask for both moves; this room hands them over from the start.
    if (ElementalCircuits* circuits = ElementalCircuits::singleton()) {
        const auto ability = int64_t(GVar::EC_MODE::ABILITY);
        circuits->obtain(ability, int64_t(GVar::EC_ABILITY::DOUBLE_JUMP), false);
        circuits->obtain(ability, int64_t(GVar::EC_ABILITY::WALL_SLIDE), false);
    }
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
}

// No circuit turns gravity yet in this room: the prompt stands in for it, and asking again
// turns her back.
void RuinsEntrance::_on_MagnetPrompt_interact_requested() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (eng::Object* heroine = vars ? vars->Player.get() : nullptr; heroine && heroine->has_method("invert_gravity"))
        heroine->call("invert_gravity");
}

ENG_REGISTER_SCRIPT(RuinsEntrance, "stages/vask/ruins/ruins_entrance");

} // namespace qv
