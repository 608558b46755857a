#pragma once

#include <string>

#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// Speed lines of a hit at a random angle; the spawner sets the name and mirroring before adding it.
class HitLinesImpact : public OneShotEffect {
    ENG_CLASS(HitLinesImpact, OneShotEffect)
public:
    std::string anim_name = "hit_low";

    static void bind_members(eng::ClassBinder<HitLinesImpact>& b);
    void _ready() override;
};

} // namespace qv
