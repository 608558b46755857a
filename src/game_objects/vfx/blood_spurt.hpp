#pragma once

#include "src/game_objects/vfx/one_shot_effect.hpp"

namespace qv {

// A splash of blood where a hit tore into flesh, thrown at a random angle.
class BloodSpurt : public OneShotEffect {
    ENG_CLASS(BloodSpurt, OneShotEffect)
public:
    static constexpr const char* SCENE = "src/game_objects/vfx/blood_spurt";

    static void bind_members(eng::ClassBinder<BloodSpurt>& b);
    void _ready() override;
};

} // namespace qv
