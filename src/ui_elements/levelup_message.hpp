#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The banner of a raised statistic ("- HP Max +5 -"). Languages whose font lacks the shader's
// look play it plain.
class LevelupMessage : public eng::Control {
    ENG_CLASS(LevelupMessage, eng::Control)
public:
    bool _play_with_shader = true;

    static void bind_members(eng::ClassBinder<LevelupMessage>& b);
    void _ready() override;
    void show_title(const std::string& txt);
    void _play_sfx();
    void _on_Label_font_replaced();
    void _on_AnimationPlayer_animation_finished(const std::string& anim);
};

} // namespace qv
