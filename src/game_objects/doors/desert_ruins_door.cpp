/*
 * Sends the heroine to another room when the prompt in front of the doorway reports a request. The
 * handler checks the target first, then freezes and shields her, records where and how she
 * arrives, and asks SceneChanger for the change. If that is refused, the destination and her input
 * are put back.
 */
#include "src/game_objects/doors/desert_ruins_door.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
constexpr double LEAVE_INVULNERABLE = 0.5; // s
} // namespace

void DesertRuinsDoor::bind_members(eng::ClassBinder<DesertRuinsDoor>& b) {
    b.property("player_facing", &DesertRuinsDoor::player_facing);
    b.property("id_destination", &DesertRuinsDoor::id_destination);
    b.property("go_to", &DesertRuinsDoor::go_to);
}

void DesertRuinsDoor::_ready() {
    // Without this child nothing calls the handler, hence the logged error.
    if (eng::Node* prompt = get_node_or_null("InteractableArea2DIndicator"))
        prompt->connect("interact_requested", eng::callable_mp(this, &DesertRuinsDoor::_on_interact_requested));
    else
        eng::log_error(eng::cat("DesertRuinsDoor ", get_path(), ": no InteractableArea2DIndicator, it never opens"));
}

void DesertRuinsDoor::_on_interact_requested() {
    VarsGlobal* vars = VarsGlobal::singleton();
    SceneChanger* changer = SceneChanger::singleton();
    if (!vars || !changer) return;
    // Refused before anything else, so she keeps her input in front of a door that goes nowhere.
    if (!eng::ResourceLoader::exists(go_to)) {
        eng::log_error(eng::cat("DesertRuinsDoor ", get_path(), ": no room \"", go_to, "\" behind it"));
        return;
    }
    // Input goes off before the change is requested, so she cannot walk away or ask again during
    // it.
    FuncsRoom::call_player("set_enabled_input", {false});
    FuncsRoom::call_player("invencibility", {LEAVE_INVULNERABLE, false});
    // Kept because the destination must be in place before change_scene runs, yet must not outlast
    // a refused change.
    const std::string previous = vars->current_room_changer;
    vars->current_room_changer = id_destination;
    vars->game_data.set("player_facing", player_facing);
    if (!changer->change_scene(go_to)) {
        // Another change is under way or the room does not build: she stays, free to move.
        vars->current_room_changer = previous;
        FuncsRoom::call_player("set_enabled_input", {true});
    }
}

ENG_REGISTER_SCRIPT(DesertRuinsDoor, "src/game_objects/doors/desert_ruins_door");

} // namespace qv
