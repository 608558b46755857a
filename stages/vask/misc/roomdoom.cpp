/*
 * Runs the arcade machine of the room. Using it stops the music, holds the player and, after a
 * short wait, adds the minigame loader as a child. The loader's "minigame_exited" signal leads to
 * _on_minigame_exited, which undoes the hold and restarts the music. Two labels of the scenario
 * depend on whether the achievement table has the external game's entry.
 */
#include "stages/vask/misc/roomdoom.hpp"

#include "engine/io/resource_loader.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
constexpr double ARRIVAL_WAIT = 0.3; // s before the room looks at the achievement table
constexpr double OPEN_WAIT = 1.0;    // s between using the machine and the game
constexpr const char* LOADER_SCENE = "src/ui_elements/minigame_loader";
} // namespace

void RoomDoom::bind_members(eng::ClassBinder<RoomDoom>& b) {
    b.method("_on_InteractableArea2DIndicator_interact_requested", &RoomDoom::_on_InteractableArea2DIndicator_interact_requested);
    b.method("_on_GameScenario_foo_bar", &RoomDoom::_on_GameScenario_foo_bar);
    b.method("_on_minigame_exited", &RoomDoom::_on_minigame_exited);
}

void RoomDoom::_ready() { _arrive(); }

// Builds that cannot run the external game do not have its achievement in the table.
bool RoomDoom::_external_game_known() {
    Achievments* ach = Achievments::singleton();
    return ach && ach->AchievsData.has("ach14");
}

eng::Task RoomDoom::_arrive() {
    co_await eng::wait(ARRIVAL_WAIT);
    // With the entry present the label stays; otherwise it is removed for good.
    if (_external_game_known()) co_return;
    if (eng::Node* scenario = FuncsRoom::scenario())
        if (eng::Node* label = scenario->get_node_or_null("Label")) label->queue_free();
}

void RoomDoom::_on_InteractableArea2DIndicator_interact_requested() {
    // _opening covers the wait before the loader exists, and _loader covers the time it is open.
    // The reference becomes null when the loader is freed, which makes the machine usable again.
    if (_opening || _loader) return;
    _opening = true;
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    FuncsRoom::hold_player();
    _open_machine();
}

eng::Task RoomDoom::_open_machine() {
    co_await eng::wait(OPEN_WAIT);
    // Cleared before loading, so a failed load does not lock the machine. Nothing suspends between
    // here and the setting of _loader, so no second request can slip in.
    _opening = false;
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(LOADER_SCENE);
    eng::Node* loader = scene ? scene->instance() : nullptr;
    if (!loader) {
        // Nothing to play: give the room back at once.
        _on_minigame_exited();
        co_return;
    }
    // Connected before add_child, so an exit signalled while the loader enters the tree is still
    // heard.
    loader->connect("minigame_exited", eng::callable_mp(this, &RoomDoom::_on_minigame_exited));
    _loader = loader;
    add_child(loader);
}

void RoomDoom::_on_minigame_exited() {
    // Comes first and without conditions: the player is released even when there is no scenario to
    // take the music from.
    FuncsRoom::release_player();
    eng::Node* scenario = FuncsRoom::scenario();
    if (Audio* audio = Audio::singleton(); audio && scenario) audio->play_music(scenario->get("music").to_string());
}

void RoomDoom::_on_GameScenario_foo_bar() {
    if (!_external_game_known()) return;
    if (eng::Node* scenario = FuncsRoom::scenario())
        if (auto* label = scenario->get_node_as<eng::CanvasItem>("Label2")) label->show();
}

ENG_REGISTER_SCRIPT(RoomDoom, "stages/vask/misc/roomdoom");

} // namespace qv
