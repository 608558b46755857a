#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// What room objects ask of the live room through the global handles: the heroine, the interface
// and the scenario, each possibly missing (a room built in code, a cutscene without her).
class FuncsRoom {
public:
    static eng::Node* player();
    static eng::Node* interface_node();
    static eng::Node* scenario();

    // Calls an operation of the heroine when she is there and has it.
    static void call_player(const char* method, std::initializer_list<eng::Value> args = {});
    // Calls an operation of the interface when there is one that has it.
    static void call_interface(const char* method, std::initializer_list<eng::Value> args = {});
    static void set_can_pause(bool on);
    // Around a panel, a talk or a minigame of a room object: no pause menu, her input off and her
    // stopped; then both given back.
    static void hold_player();
    static void release_player();
    static bool player_input_enabled();
    // Whether `node` is the heroine or one of her parts (her hurt box, her detectors).
    static bool is_player_part(const eng::Node* node);

    static void play_sfx(const std::string& name);
    static void notify(const std::string& text);
    // The scene path of the room `node` was placed in: the file of the scene that owns it, else
    // the room the interface recorded on entry.
    static std::string room_path_of(const eng::Node* node);
    // "res://stages/a" and "stages/a" name one room.
    static std::string plain_path(const std::string& path);
};

} // namespace qv
