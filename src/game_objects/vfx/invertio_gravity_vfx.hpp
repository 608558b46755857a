#pragma once

#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// The flash on the heroine as her gravity turns over; turning it over is its first act.
class InvertioGravityVfx : public OneShotEffect {
    ENG_CLASS(InvertioGravityVfx, OneShotEffect)
public:
    static void bind_members(eng::ClassBinder<InvertioGravityVfx>& b);
    void _ready() override;
};

} // namespace qv
