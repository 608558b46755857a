#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A wall clock that keeps the player's own time of day; its hands jump every five seconds.
class WallClock : public eng::Node2D {
    ENG_CLASS(WallClock, eng::Node2D)
public:
    static constexpr int STEP = 5; // s between two moves of the hands

    static void bind_members(eng::ClassBinder<WallClock>&) {}
    void _process(double delta) override;

private:
    int _last_step = -1;
};

} // namespace qv
