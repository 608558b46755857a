#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// One of the townsfolk. It takes the look of its character and the name "NPC" + character, by
// which room scripts find it, and turns to the heroine now and then. Talking is the room's.
class NPC : public eng::Node2D {
    ENG_CLASS(NPC, eng::Node2D)
public:
    static constexpr const char* FRAMES_FOLDER = "src/game_objects/npc/";
    static constexpr const char* CHARACTERS[] = {"Gabriel", "Margaret", "Waitress", "Alessa", "Isabel",
                                                 "Evelyn",  "Kalev",    "Aura",     "Anacleto", "Heisenberg"};

    std::string anim = "idle";
    bool auto_facing = true;

    static void bind_members(eng::ClassBinder<NPC>& b);
    void _ready() override;

    const std::string& get_character() const { return _character; }
    // An unknown name is refused with a debug line; the figure keeps its look.
    void set_character(const std::string& character);

    // Plays that animation of its frames when they have it (its `anim` when empty).
    void play(const std::string& anima = "");
    void face_to(int64_t facing = -1);
    void facing_to_player();

private:
    void _apply_character();
    void _on_TimerAutoFacing_timeout();
    void _on_AreaDetectPlayer_area_exited(eng::Node* area);
    void _on_VisibilityNotifier_screen_entered() { facing_to_player(); }

    std::string _character = "Gabriel";
};

} // namespace qv
