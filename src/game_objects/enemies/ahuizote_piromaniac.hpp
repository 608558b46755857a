#pragma once

#include "src/game_objects/enemies/ahuizote_molotov.hpp"

namespace qv {

// The molotov thrower's rules, quicker, and its bottles always burst into flame.
class AhuizotePiromaniac : public AhuizoteMolotov {
    ENG_CLASS(AhuizotePiromaniac, AhuizoteMolotov)
public:
    AhuizotePiromaniac();
    static void bind_members(eng::ClassBinder<AhuizotePiromaniac>&) {}
};

} // namespace qv
