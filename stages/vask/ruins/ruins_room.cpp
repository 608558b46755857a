#include "stages/vask/ruins/ruins_room.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/doors/door_interior.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void RuinsRoom::_ready() {
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
    DoorInterior::arrive_through_building_door(this);
}

ENG_REGISTER_SCRIPT(RuinsRoom, "stages/vask/ruins/ruins_room");

} // namespace qv
