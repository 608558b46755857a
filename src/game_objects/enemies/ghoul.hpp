#pragma once

#include "src/game_objects/enemies/zombie.hpp"

namespace qv {

// The zombie's rules, faster, and already up: it walks from the start.
class Ghoul : public Zombie {
    ENG_CLASS(Ghoul, Zombie)
public:
    Ghoul();
    static void bind_members(eng::ClassBinder<Ghoul>&) {}
};

} // namespace qv
