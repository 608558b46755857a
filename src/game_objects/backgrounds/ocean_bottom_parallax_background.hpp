#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// The sea floor; its light waves only at the highest effects level.
class OceanBottomParallaxBackground : public ParallaxBg {
    ENG_CLASS(OceanBottomParallaxBackground, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<OceanBottomParallaxBackground>&) {}
    void _ready() override;
};

} // namespace qv
