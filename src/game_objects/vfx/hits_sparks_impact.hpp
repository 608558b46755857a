#pragma once

#include <string>

#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// Sparks where a hit landed. "hit1" and "hit2" stand for a few drawings each, picked at random.
class HitsSparksImpact : public OneShotEffect {
    ENG_CLASS(HitsSparksImpact, OneShotEffect)
public:
    static void bind_members(eng::ClassBinder<HitsSparksImpact>& b);
    void show_hit(const std::string& name_hit = "hit1", int64_t direction_x = 1, eng::Vector2 glob_position = {});
};

} // namespace qv
