#pragma once

#include "engine/core/color.hpp"
#include "engine/scene/parallax.hpp"

namespace qv {

// The forest behind the front-end screens, drifting left on its own; each of its four layers
// moves at its own motion scale, so the far trees go slower. `modulate` tints all four.
class BgParallaxDemonForest : public eng::ParallaxBackground {
    ENG_CLASS(BgParallaxDemonForest, eng::ParallaxBackground)
public:
    eng::Color modulate{1, 1, 1, 1};

    static void bind_members(eng::ClassBinder<BgParallaxDemonForest>& b);

    void _ready() override;
    void _process(double delta) override;
};

} // namespace qv
