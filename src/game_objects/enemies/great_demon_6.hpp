#pragma once

#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// The eldest demon: a lunging patroller, or, set up by a room event, a figure that does not even
// turn when struck. Room scripts hear its defeat through its own `defeated`.
class GreatDemon6 : public GreatDemon {
    ENG_CLASS(GreatDemon6, GreatDemon)
public:
    GreatDemon6();
    static void bind_members(eng::ClassBinder<GreatDemon6>& b);
    void _ready() override;

    void _on_HurtboxEnemy_defeated();
};

} // namespace qv
