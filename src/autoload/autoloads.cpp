#include "src/autoload/autoloads.hpp"

#include "dialogue_events/dialogue_events.hpp"
#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/alloys.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/input_buffer.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/screen_filter.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void add_autoloads(eng::SceneTree& tree) {
    tree.add_autoload("Features", new Features());
    tree.add_autoload("CSVDBLoader", new CSVDBLoader());
    // Takes its table as it starts.
    tree.add_autoload("Alloys", new Alloys());
    tree.add_autoload("VarsGlobal", new VarsGlobal());
    // Before anything that pauses the game.
    tree.add_autoload("GamePause", new GamePause());
    tree.add_autoload("ElementalCircuits", new ElementalCircuits());
    // The settings seed the keyboard section from the action map, so the game's actions go first.
    install_game_actions();
    // Timelines test and set these from the first room on; a bad file leaves them undeclared.
    // (Without content, as in a bare test tree, there is nothing to read.)
    std::string bad;
    if (eng::ResourceFS::is_initialized() &&
        eng::DialogueVariables::get().load_definitions(eng::DialogueVariables::DEFINITIONS_PATH, &bad) != eng::Error::OK)
        eng::log_debug(eng::cat("Dialogue definitions: ", bad));
    eng::DialogueNode::add_default_actions();
    register_dialogue_events();
    // Before Config, so that its notices find the toast from the very start.
    tree.add_autoload("Notification", new Notification());
    tree.add_autoload("Config", new Config());
    // Listens to Config, so it comes after it.
    tree.add_autoload("ScreenFilter", new ScreenFilter());
    tree.add_autoload("Audio", new Audio());
    tree.add_autoload("Stopwatch", new Stopwatch());
    tree.add_autoload("ThermalBar", new ThermalBar());
    tree.add_autoload("Savedata", new Savedata());
    tree.add_autoload("Achievments", new Achievments());
    tree.add_autoload("Gamepad", new Gamepad());
    tree.add_autoload("InputBuffer", new InputBuffer());
    tree.add_autoload("SceneChanger", new SceneChanger());
    add_debug_autoloads(tree);
}

} // namespace qv
