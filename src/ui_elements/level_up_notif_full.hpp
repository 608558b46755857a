#pragma once

#include "engine/scene/canvas_layer.hpp"

namespace qv {

// The full-screen "level up" card. At plain speed it holds the game's pause for as long as its
// animation plays; in slow motion (a boss falling) it lets the game run.
class LevelUpNotifFull : public eng::CanvasLayer {
    ENG_CLASS(LevelUpNotifFull, eng::CanvasLayer)
public:
    static constexpr const char* GROUP = "levelup_notif";

    bool paused_game = false;

    static void bind_members(eng::ClassBinder<LevelUpNotifFull>& b);
    void _ready() override;
    void play_snd();
    void _on_AnimationPlayer_animation_finished(const std::string& anim);
};

} // namespace qv
