/*
 * Hands the destinations stored on the room's root to its left and right RoomChanger nodes, then
 * has the interface hide its black rectangle. All of it happens once, in _ready(), so a
 * destination changed later does not reach the changers.
 */
#include "src/game_objects/room/area_connection.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/doors/room_changer.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void AreaConnection::bind_members(eng::ClassBinder<AreaConnection>& b) {
    b.property("destination_l", &AreaConnection::destination_l);
    b.property("destination_r", &AreaConnection::destination_r);
}

void AreaConnection::_ready() {
    const std::pair<const char*, const std::string*> ends[] = {{"GameScenario/RoomChangerL", &destination_l},
                                                               {"GameScenario/RoomChangerR", &destination_r}};
    for (const auto& [path, destination] : ends) {
        // A missing changer is logged and the loop goes on, so the other end still gets its
        // destination.
        if (auto* changer = get_node_as<RoomChanger>(path)) changer->set_path_destination(*destination);
        else eng::log_error(eng::cat("AreaConnection ", get_name(), ": no ", path));
    }
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
}

ENG_REGISTER_SCRIPT(AreaConnection, "src/game_objects/room/area_connection");

} // namespace qv
