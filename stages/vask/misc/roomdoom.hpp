#pragma once

#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The hidden arcade room: its machine opens the minigame loader over the room, with the music
// stopped and the heroine held until the player leaves the game.
class RoomDoom : public eng::Node {
    ENG_CLASS(RoomDoom, eng::Node)
public:
    static void bind_members(eng::ClassBinder<RoomDoom>& b);

    void _ready() override;
    void _on_InteractableArea2DIndicator_interact_requested();
    void _on_GameScenario_foo_bar();
    void _on_minigame_exited();

    // The open loader, or null.
    eng::Node* get_loader() const { return _loader.get(); }

private:
    eng::Task _arrive();
    eng::Task _open_machine();
    static bool _external_game_known();

    eng::ObjectRef<eng::Node> _loader;
    bool _opening = false;
};

} // namespace qv
