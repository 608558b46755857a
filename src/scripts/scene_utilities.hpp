#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"

// Small scripts scenes attach to nodes; each acts once, when its node is ready.

namespace qv {

// God rays are costly: only the highest effects level keeps them.
class AutohideGodrays : public eng::Node2D {
    ENG_CLASS(AutohideGodrays, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<AutohideGodrays>&) {}
    void _ready() override;
};

// A VHS overlay that follows the curved CRT filter as it was when the scene was built.
class CrtVhsAdd : public eng::ColorRect {
    ENG_CLASS(CrtVhsAdd, eng::ColorRect)
public:
    static void bind_members(eng::ClassBinder<CrtVhsAdd>&) {}
    void _ready() override;
};

// Kept hidden while editing a scene, shown when it runs.
class Shader3dAutoShow : public eng::ColorRect {
    ENG_CLASS(Shader3dAutoShow, eng::ColorRect)
public:
    static void bind_members(eng::ClassBinder<Shader3dAutoShow>&) {}
    void _ready() override;
};

// Editing aids that must not show in the game.
class AutoHideOnRun : public eng::Node2D {
    ENG_CLASS(AutoHideOnRun, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<AutoHideOnRun>&) {}
    void _ready() override;
};

class AutoStartAnimationPlayer : public eng::AnimationPlayer {
    ENG_CLASS(AutoStartAnimationPlayer, eng::AnimationPlayer)
public:
    std::string anim_name_autostart;
    static void bind_members(eng::ClassBinder<AutoStartAnimationPlayer>& b) {
        b.property("anim_name_autostart", &AutoStartAnimationPlayer::anim_name_autostart);
    }
    void _ready() override;
};

// The title font has no accented letters; other languages get a font that has them.
class ReplaceVeniceFnt : public eng::Label {
    ENG_CLASS(ReplaceVeniceFnt, eng::Label)
public:
    static constexpr const char* FONT_PATH = "assets/tres/fonts/venice_replace";
    int outline_size = 1;
    eng::Color outline_color{1, 0, 0, 1};
    static void bind_members(eng::ClassBinder<ReplaceVeniceFnt>& b) {
        b.property("outline_size", &ReplaceVeniceFnt::outline_size);
        b.property("outline_color", &ReplaceVeniceFnt::outline_color);
        b.signal("font_replaced");
    }
    void _ready() override;
};

} // namespace qv
