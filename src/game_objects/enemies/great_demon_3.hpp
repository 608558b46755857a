#pragma once

#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// A demon that leans with the slope it walks and, seeing the heroine, stands and sprays four
// flasks of acid about itself.
class GreatDemon3 : public GreatDemon {
    ENG_CLASS(GreatDemon3, GreatDemon)
public:
    GreatDemon3();
    static void bind_members(eng::ClassBinder<GreatDemon3>& b);

    // Called by the "attack" animation.
    void spawn_obj();

protected:
    void _after_slide() override;
};

} // namespace qv
