#include "src/autoload/autoloads.hpp"

#include "engine/scene/scene_tree.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/input_buffer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void add_autoloads(eng::SceneTree& tree) {
    tree.add_autoload("Features", new Features());
    tree.add_autoload("CSVDBLoader", new CSVDBLoader());
    tree.add_autoload("VarsGlobal", new VarsGlobal());
    // The settings seed the keyboard section from the action map, so the game's actions go first.
    install_game_actions();
    tree.add_autoload("Config", new Config());
    tree.add_autoload("Audio", new Audio());
    tree.add_autoload("Gamepad", new Gamepad());
    tree.add_autoload("InputBuffer", new InputBuffer());
}

} // namespace qv
