#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// A blue sky whose three layers drift on their own, the far ones slower.
class BlueSkyBackground : public ParallaxBg {
    ENG_CLASS(BlueSkyBackground, ParallaxBg)
public:
    double speed = 3.0; // px/s of the nearest layer
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<BlueSkyBackground>& b);
    void _process(double delta) override;
};

} // namespace qv
