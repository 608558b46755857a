#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// An effect that plays one animation of its `AnimationPlayer` and frees itself when it ends.
class OneShotEffect : public eng::Node2D {
    ENG_CLASS(OneShotEffect, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<OneShotEffect>& b);

protected:
    // An unknown name is a content fault: logged, and the effect goes at once rather than linger.
    void _play_and_free(const std::string& anim_name);
};

} // namespace qv
