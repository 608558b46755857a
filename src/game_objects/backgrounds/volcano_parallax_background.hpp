#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// The volcano; its vapour and heat shimmer only at the highest effects level.
class VolcanoParallaxBackground : public ParallaxBg {
    ENG_CLASS(VolcanoParallaxBackground, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<VolcanoParallaxBackground>&) {}
    void _ready() override;
};

} // namespace qv
