#include "stages/vask/ruins/ruins_entrance.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void RuinsEntrance::_ready() {
    if (auto* scenario = get_node_as<GScenario>("GameScenario")) scenario->_on_Playable_character_added();
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
}

ENG_REGISTER_SCRIPT(RuinsEntrance, "stages/vask/ruins/ruins_entrance");

} // namespace qv
