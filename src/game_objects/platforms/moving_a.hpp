#pragma once

#include "engine/scene/path2d.hpp"

namespace qv {

// A platform that runs along this node's curve, round and round or back and forth; the scene's
// "loop" and "ping_pong" animations carry its follower.
class MovingA : public eng::Path2D {
    ENG_CLASS(MovingA, eng::Path2D)
public:
    double playback_speed = 0.5; // 0.1 .. 1
    double delay_start = 0.0;    // s
    bool loop = false;

    static void bind_members(eng::ClassBinder<MovingA>& b);
    void _ready() override;

    void set_playback_speed(double v);
    double get_playback_speed() const { return playback_speed; }

private:
    void _start();
};

} // namespace qv
