/*
 * Declares a fog background whose two layers share one speed, one direction and one tint.
 */
#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// Two banks of mist drifting apart.
class FogParallax : public ParallaxBg {
    ENG_CLASS(FogParallax, ParallaxBg)
public:
    double speed = 10.0; // px/s
    // Sign of the step: -1 sends `MistUp` toward positive x, 1 toward negative x.
    int64_t dir = -1;

    static void bind_members(eng::ClassBinder<FogParallax>& b);
    void _process(double delta) override;

    eng::Color get_modulate() const { return _modulate; }
    void set_modulate(eng::Color c);

private:
    // Last colour set, white until then; the getter does not ask the nodes.
    eng::Color _modulate = eng::Color(1, 1, 1, 1);
};

} // namespace qv
