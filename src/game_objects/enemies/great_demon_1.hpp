#pragma once

#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// The first great demon: walks, stands, and lunges at the heroine the moment she is in sight.
// Room events also set it up as a motionless figure.
class GreatDemon1 : public GreatDemon {
    ENG_CLASS(GreatDemon1, GreatDemon)
public:
    GreatDemon1();
    static void bind_members(eng::ClassBinder<GreatDemon1>& b);
};

} // namespace qv
