#pragma once

#include <initializer_list>

#include "engine/core/color.hpp"
#include "engine/scene/parallax.hpp"

namespace qv {

// What the rooms' parallax backgrounds share: dropping costly layers below the highest effects
// level, drifting a layer on its own, and tinting a set of layers.
class ParallaxBg : public eng::ParallaxBackground {
    ENG_CLASS(ParallaxBg, eng::ParallaxBackground)
public:
    static void bind_members(eng::ClassBinder<ParallaxBg>&) {}

    // The effects level, read as 1 while the settings hold none.
    static int vfx_level();

protected:
    // Hides the nodes at these paths (those present) below the highest effects level.
    void _hide_below_full_vfx(std::initializer_list<const char*> paths);
    // Moves the layer at `path` by `motion` (its motion offset; a missing layer is skipped).
    void _drift(const char* path, eng::Vector2 motion);
    // Tints the canvas items at these paths (those present).
    void _tint(std::initializer_list<const char*> paths, eng::Color colour);
};

} // namespace qv
