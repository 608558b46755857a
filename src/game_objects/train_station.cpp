/*
 * Finds or creates the stage's travel map, then opens it or starts the train event when the player
 * asks. _set_up runs once from _ready as a coroutine, adds the map to the room and remembers it by
 * id. A request holds the player and sets opened_menu; after a short delay _open_map either
 * changes the scene or opens the map, whose closed signal releases her again.
 */
#include "src/game_objects/train_station.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/scripts/map_full_travel.hpp"

namespace qv {

namespace {
constexpr double MAP_DELAY = 0.8; // s between asking and the map or the ride
} // namespace

void TrainStation::bind_members(eng::ClassBinder<TrainStation>& b) {
    b.property("active", &TrainStation::get_active, &TrainStation::set_active);
    b.property("opened_menu", &TrainStation::opened_menu);
    b.property("go_to_train_event", &TrainStation::go_to_train_event);
    b.property_readonly("MapTravelInterface", &TrainStation::get_map_travel_interface);
    b.signal("interact_requested");
}

eng::Node* TrainStation::get_map_travel_interface() const {
    // Gives null when no map was found or when it has been freed since, so callers must check.
    return dynamic_cast<eng::Node*>(eng::ObjectDB::get(_travel_map));
}

void TrainStation::set_active(bool on) {
    active = on;
    if (auto* door = get_node_as<eng::CanvasItem>("Door")) door->set_visible(!on);
    // Deferred because a collision shape shouldn't be switched while physics callbacks are being
    // handled.
    if (auto* shape = get_node_as<eng::CollisionShape2D>("InteractableArea2DIndicator/CollisionShape2D"))
        shape->set_deferred("disabled", !on);
}

void TrainStation::_ready() {
    if (eng::Node* prompt = get_node_or_null("InteractableArea2DIndicator"))
        prompt->connect("interact_requested", eng::callable_mp(this, &TrainStation::_on_prompt_interact_requested));
    _set_up();
}

eng::Task TrainStation::_set_up() {
    // Held: the room's scenario, and this station with it, is out of the tree for a frame while
    // the interface takes it into its view.
    eng::SceneTree* tree = get_tree();
    if (eng::Node* ui = FuncsRoom::interface_node()) ui->set("enabled_quicksave", false);
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without play-through data the stage falls back to vask, giving
    // "stages/vask/map_full_travel".
    const std::string path = eng::cat("stages/", vars ? vars->selected_stage : std::string("vask"), "/map_full_travel");
    if (eng::ResourceLoader::exists(path)) {
        _travel_scene = eng::ResourceLoader::load_scene(path);
        eng::Node* map = _travel_scene ? _travel_scene->instance() : nullptr;
        // Over the room, not inside its scenario's view.
        eng::Node* room = get_owner();
        // Without an owner the scenario's parent takes the map, and failing that the current
        // scene.
        if (!room && FuncsRoom::scenario()) room = FuncsRoom::scenario()->get_parent();
        if (!room) room = tree->get_current_scene();
        // Deferred since this still runs within _ready, when the parent may be busy adding its own
        // children.
        if (map && room) room->add_child_deferred(map);
        else if (map) eng::delete_object(map);
        // Gives the deferred add time to happen; the search by group below finds only nodes
        // already in the tree.
        co_await eng::next_frame();
    }
    auto on_closed = eng::callable_mp(this, &TrainStation::_on_travel_map_closed);
    // Also finds a map that was in the tree before. The connection is checked so that one closing
    // doesn't call back twice, and with several maps the last one found is the one that opens.
    for (eng::Node* map : tree->get_nodes_in_group(MapFullTravel::GROUP)) {
        if (!map->is_connected("closed", on_closed)) map->connect("closed", on_closed);
        _travel_map = map->get_instance_id();
    }
    // Puts the current value onto the door and the prompt, as the property may have been set
    // before those children could be reached.
    set_active(active);
}

void TrainStation::_on_prompt_interact_requested() {
    // Turns away a second request while the first is still waiting or its map is open, and any
    // made while the player has no control.
    if (opened_menu || !FuncsRoom::player_input_enabled()) return;
    emit_signal("interact_requested");
    opened_menu = true;
    FuncsRoom::hold_player();
    _open_map();
}

eng::Task TrainStation::_open_map() {
    co_await eng::wait(MAP_DELAY);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (go_to_train_event && vars) {
        // The flag and the facing are set before the scene change, so they are in place for the
        // room that follows.
        vars->add_flag(TRAIN_EVENT_FLAG);
        FuncsRoom::call_player("_change_sprite_facing", {1});
        vars->game_data.set("player_facing", 1);
        if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(TRAIN_EVENT_ROOM);
        co_return;
    }
    // With no map there will be no closed signal, so the closing step is run directly; otherwise
    // the player would stay held and opened_menu would block further requests.
    if (eng::Node* map = get_map_travel_interface()) map->call("open");
    else _on_travel_map_closed();
}

void TrainStation::_on_travel_map_closed() {
    FuncsRoom::release_player();
    opened_menu = false;
}

ENG_REGISTER_SCRIPT(TrainStation, "src/game_objects/train_station");

} // namespace qv
