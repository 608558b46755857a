#pragma once

#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// Where a room's playable character appears. It spawns the current character in its place, wires
// it to the interface, sets the menu locks that depend on who plays, and goes away. Room changers
// move it before its ready step to spawn at the entry point.
class PlayableCharacter : public eng::Node2D {
    ENG_CLASS(PlayableCharacter, eng::Node2D)
public:
    static constexpr const char* HEROINE_SCENE = "src/game_objects/characters/voduvez";
    static constexpr const char* CHILD_SCENE = "src/game_objects/characters/smol_voduvez";

    bool can_move = true;

    static void bind_members(eng::ClassBinder<PlayableCharacter>& b);
    void _ready() override;

    // The scene for a character name; empty for a name that spawns no one.
    static const char* scene_for(const std::string& character);

private:
    eng::Task _spawn(eng::Node* character);
    static void _set_menu_locks(const std::string& character);
};

} // namespace qv
