/*
 * Runs a station map laid over the room: opening it hides the buttons of unvisited rooms and
 * focuses the current one, and a confirmed choice plays a timed ride before the scene changes.
 * _process turns the accept and cancel actions into go_to and close, while the focus signal feeds
 * _current_button, which go_to reads back. _travelling is the lock they share: _ride sets it, and
 * open, close, go_to, focus changes and input return early while it holds. It is cleared only when
 * the scene change fails.
 */
#include "src/scripts/map_full_travel.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/control.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui_elements/_map_full_position_button.hpp"

namespace qv {

namespace {
constexpr double RIDE_TIME = 4.0;     // s of riding after the screen went black
constexpr double ARRIVAL_TIME = 2.0;  // s of braking after the arrival sound
constexpr double CLOSE_DELAY = 0.2;   // s before the layer goes once the map faded
} // namespace

void MapFullTravel::bind_members(eng::ClassBinder<MapFullTravel>& b) {
    b.property("NodeMap", &MapFullTravel::NodeMap);
    b.property("ButtonsNode", &MapFullTravel::ButtonsNode);
    b.property_readonly("CurrentStationButton", &MapFullTravel::get_current_station_button);
    b.method("open", &MapFullTravel::open);
    b.method("close", &MapFullTravel::close);
    b.method("go_to", &MapFullTravel::go_to);
    b.signal("closed");
}

eng::Node* MapFullTravel::_buttons() const { return ButtonsNode.is_empty() ? nullptr : get_node_or_null(ButtonsNode); }

// Only the id of the focused button is kept, and it is looked up anew on each call. The result can
// be null, so callers have to test it as go_to does.
eng::Node* MapFullTravel::get_current_station_button() const {
    return dynamic_cast<eng::Node*>(eng::ObjectDB::get(_current_button));
}

void MapFullTravel::_ready() {
    hide();
    if (auto* bg = get_node_as<eng::CanvasItem>("TextureBG")) bg->hide();
    if (!NodeMap.is_empty())
        if (auto* map = get_node_as<qv::NodeMap>(NodeMap)) map->set_initial_data();
    // The button itself is bound as the argument, so one handler serves all the stations and
    // learns which of them took the focus.
    if (eng::Node* buttons = _buttons())
        for (eng::Node* b : buttons->get_children())
            if (auto* control = dynamic_cast<eng::Control*>(b))
                control->connect("focus_entered", eng::callable_mp(this, &MapFullTravel::_on_button_focus_entered),
                                 eng::Array{eng::Value(b)});
}

void MapFullTravel::_process(double) {
    // The layer keeps processing while hidden; without the visibility test an accept press meant
    // for the room could start a ride.
    if (!is_visible() || _travelling) return;
    const eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_accept")) go_to();
    else if (input.is_action_just_pressed("ui_cancel")) close();
}

void MapFullTravel::open() {
    if (_travelling) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const std::string here = FuncsRoom::plain_path(vars->game_data.get("current_room_path", "").to_string());
    const eng::Array visited = vars->game_data.get("visited_rooms", eng::Array()).to_array();
    if (eng::Node* buttons = _buttons()) {
        for (eng::Node* b : buttons->get_children()) {
            auto* control = dynamic_cast<eng::Control*>(b);
            if (!control) continue;
            const std::string path = b->get("scene_path").to_string();
            // The focus signal raised here fills _current_button, so an accept right after opening
            // already has a station to act on.
            if (FuncsRoom::plain_path(path) == here) control->grab_focus();
            // visited_rooms is searched by room name, so the button's path is reduced to one
            // first. A missing list counts as empty, and then the button of each station is
            // hidden.
            if (!visited.has(GameInterface::room_name_of(path))) control->hide();
        }
    }
    FuncsRoom::play_sfx("paper_get");
    show();
    if (auto* bg = get_node_as<eng::CanvasItem>("TextureBG")) bg->show();
}

void MapFullTravel::_on_button_focus_entered(eng::Node* button) {
    if (_travelling) return;
    FuncsRoom::play_sfx("ui_btn_focused");
    _current_button = button ? button->get_instance_id() : eng::ObjectID();
}

void MapFullTravel::go_to() {
    eng::Node* button = get_current_station_button();
    // The focus may sit on a control that is no station; the group decides, and anything outside
    // it is ignored without a sound.
    if (!button || _travelling || !button->is_in_group(MapFullPositionButton::GROUP)) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string path = button->get("scene_path").to_string();
    const std::string here = vars ? vars->game_data.get("current_room_path", "").to_string() : std::string();
    // Both paths are brought to the form plain_path gives before they are compared. Riding to the
    // room the player is in is refused with a sound, and the map stays open.
    if (FuncsRoom::plain_path(path) == FuncsRoom::plain_path(here)) {
        FuncsRoom::play_sfx("ui_incorrect");
        return;
    }
    _ride(path);
}

// A coroutine that hands control back at its first wait. The path is taken by value because
// go_to's own string is gone by the time change_scene needs it.
eng::Task MapFullTravel::_ride(std::string scene_path) {
    // Set before the first wait, so an accept press during the ride already finds the lock closed.
    _travelling = true;
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    FuncsRoom::play_sfx("train_start");
    auto* anim = get_node_as<eng::AnimationPlayer>("TextureBG/AnimPlayer");
    // Without the animation the wait is skipped too: its end signal would not come, and the ride
    // would hang with _travelling set.
    if (anim && anim->has_animation("black")) {
        anim->play("black");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    co_await eng::wait(RIDE_TIME);
    FuncsRoom::play_sfx("train_end");
    co_await eng::wait(ARRIVAL_TIME);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars) {
        // She steps off where the station room's placeholder stands.
        vars->current_room_changer.clear();
        vars->current_building_door.clear();
        // The live fields and their copies in game_data are emptied together, so neither still
        // names an entrance when the station room loads.
        vars->game_data.set("current_room_changer", "");
        vars->game_data.set("current_building_door", "");
    }
    SceneChanger* changer = SceneChanger::singleton();
    if (!changer || !changer->change_scene(scene_path)) {
        eng::log_error(eng::cat("MapFullTravel: no ride to ", scene_path));
        _travelling = false;
    }
}

void MapFullTravel::close() {
    if (_travelling) return;
    _close();
}

// The background goes at once and the layer after CLOSE_DELAY. The signal comes last, so listeners
// find the map already hidden.
eng::Task MapFullTravel::_close() {
    FuncsRoom::play_sfx("ui_cancel");
    if (auto* bg = get_node_as<eng::CanvasItem>("TextureBG")) bg->hide();
    co_await eng::wait(CLOSE_DELAY);
    hide();
    emit_signal("closed");
}

ENG_REGISTER_SCRIPT(MapFullTravel, "src/scripts/map_full_travel");

} // namespace qv
