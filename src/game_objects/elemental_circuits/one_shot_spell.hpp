#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// A spell that is all one animation: it sounds, turns the heroine's way if it should, plays and
// is gone (the dragon, the dissolving ray). Its scene says which sounds and which animation.
class OneShotSpell : public OneShotEffect {
    ENG_CLASS(OneShotSpell, OneShotEffect)
public:
    int64_t dir = 1;
    eng::Array sounds;
    std::string anim_name = "show";
    bool mirrored = false; // turned by `dir`

    static void bind_members(eng::ClassBinder<OneShotSpell>& b);
    void _ready() override;
};

} // namespace qv
