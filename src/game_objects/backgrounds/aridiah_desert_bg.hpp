#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// The desert behind Aridiah; its heat shimmer only at the highest effects level.
class AridiahDesertBg : public ParallaxBg {
    ENG_CLASS(AridiahDesertBg, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<AridiahDesertBg>&) {}
    void _ready() override;
};

} // namespace qv
