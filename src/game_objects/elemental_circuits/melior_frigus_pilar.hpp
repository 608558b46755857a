#pragma once

#include "src/game_objects/elemental_circuits/frigus_pilar.hpp"

namespace qv {

// The improved ice pillars: a wider fan, raised faster.
class MeliorFrigusPilar : public FrigusPilar {
    ENG_CLASS(MeliorFrigusPilar, FrigusPilar)
public:
    MeliorFrigusPilar();
    static void bind_members(eng::ClassBinder<MeliorFrigusPilar>& b);
};

} // namespace qv
