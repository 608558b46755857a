#pragma once

#include "src/game_objects/enemies/blade_skeleton.hpp"

namespace qv {

// The blade skeleton, quicker, throwing a spark instead of a slash and only at close range: its
// patrol strikes within a short reach, and it strikes again only when she is closer still.
class BladeSkeleton2 : public BladeSkeleton {
    ENG_CLASS(BladeSkeleton2, BladeSkeleton)
public:
    BladeSkeleton2();
    static void bind_members(eng::ClassBinder<BladeSkeleton2>& b);
    // Called by the "attack" animation: the wind-up.
    void snd_prepare();
};

} // namespace qv
