/*
 * Keeps a small stage map centred on the player's current screen by driving a NodeMap. _ready
 * hooks up the timer and loads the stage map; the timer then links the room's screen grid to this
 * node, and both the timer and the grid's signal end in NodeMap::center.
 */
#include "src/game_objects/map/mini_map.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/map/node_map.hpp"

namespace qv {

void MiniMap::bind_members(eng::ClassBinder<MiniMap>& b) {
    b.method("load_map_stage", &MiniMap::load_map_stage, {eng::Value(false)});
    b.method("refresh_minimap_limits", &MiniMap::refresh_minimap_limits);
    b.method("add_object", &MiniMap::add_object);
    // The timer handler connects to this one by name, so the binding has to stay.
    b.method("_on_current_pos_updated", &MiniMap::_on_current_pos_updated);
}

NodeMap* MiniMap::get_node_map() const { return get_node_as<NodeMap>("%NodeMap"); }

void MiniMap::_ready() {
    if (auto* timer = get_node_as<eng::Timer>("Timer")) timer->connect("timeout", eng::callable_mp(this, &MiniMap::_on_Timer_timeout));
    load_map_stage();
}

void MiniMap::load_map_stage(bool nocache) {
    if (NodeMap* map = get_node_map()) map->load_stage_map(nocache);
}

// If either camera is missing, the old limits stay.
void MiniMap::refresh_minimap_limits() {
    eng::Node* scenario = FuncsRoom::scenario();
    auto* room_cam = scenario ? scenario->get_node_as<eng::Camera2D>("Camera") : nullptr;
    auto* own = get_node_as<eng::Camera2D>("Camera");
    if (!room_cam || !own) return;
    own->set_limit_left(room_cam->get_limit_left());
    own->set_limit_top(room_cam->get_limit_top());
    own->set_limit_right(room_cam->get_limit_right());
    own->set_limit_bottom(room_cam->get_limit_bottom());
}

void MiniMap::add_object(eng::Node*, const eng::Value&) {}

void MiniMap::_on_Timer_timeout() {
    eng::Node* scenario = FuncsRoom::scenario();
    // The grid belongs to the room, so it is looked up at every timeout; the is_connected test
    // keeps one grid from being linked twice.
    if (eng::Node* grid = scenario ? scenario->get_node_or_null("CameraLimit/GridWindowSize") : nullptr)
        if (!grid->is_connected("current_pos_updated", this, "_on_current_pos_updated"))
            grid->connect("current_pos_updated", this, "_on_current_pos_updated");
    // Centres even without a grid, when NodeMap falls back to the room's first cell.
    _on_current_pos_updated();
}

void MiniMap::_on_current_pos_updated() {
    if (NodeMap* map = get_node_map()) map->center();
}

ENG_REGISTER_SCRIPT(MiniMap, "src/game_objects/map/mini_map");

} // namespace qv
