#pragma once

#include "src/game_objects/enemies/evilvine.hpp"

namespace qv {

// The vine's rules, spitting balls of cursed wind.
class EvilvineAeria : public Evilvine {
    ENG_CLASS(EvilvineAeria, Evilvine)
public:
    EvilvineAeria();
    static void bind_members(eng::ClassBinder<EvilvineAeria>&) {}
};

} // namespace qv
