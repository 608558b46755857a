#pragma once

#include <string>
#include <vector>

#include "engine/core/string_name.hpp"

namespace qv {

// The actions players can rebind, in the order the remap screens offer them.
const std::vector<std::string>& rebindable_actions();
// The stick actions and the controller axis each follows, with the direction (-1 or +1).
struct StickAction {
    const char* action;
    const char* axis_name; // a key of the settings section "controller"
    int direction;
};
const std::vector<StickAction>& stick_actions();

// Puts the game's actions into the engine's action map with their default keys, mouse buttons and
// joypad controls. The interface actions of the engine are replaced by ours so that the first key of
// each (what the settings file stores) is known; the engine's paging actions stay as they are.
void install_game_actions();

} // namespace qv
