#pragma once

#include "src/game_objects/enemies/chaser_thrower.hpp"

namespace qv {

// A burning bat that follows the heroine, trailing after-images, and spits fireballs at her.
class Firebat : public ChaserThrower {
    ENG_CLASS(Firebat, ChaserThrower)
public:
    Firebat();
    static void bind_members(eng::ClassBinder<Firebat>&) {}
};

} // namespace qv
