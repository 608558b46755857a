#pragma once

#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// A sparkle where a finger touched the screen: it twinkles once and goes.
class ShineParticle : public OneShotEffect {
    ENG_CLASS(ShineParticle, OneShotEffect)
public:
    static void bind_members(eng::ClassBinder<ShineParticle>& b);
    void _ready() override;
};

} // namespace qv
