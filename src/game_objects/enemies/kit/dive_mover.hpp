#pragma once

#include "engine/core/vector2.hpp"

namespace qv {
class EnemyBody;
}

namespace qv::kit {

// A dive at a point fixed when it starts, straight along the line to it at `speed`. It is over
// within `arrive` px of the point, at the first thing the body runs into on the way, or once
// `time_limit` has gone by, so a point behind a wall never holds a flyer. An ended dive stays
// ended (and leaves the velocity alone) until the member starts a new one or stops it.
class DiveMover {
public:
    double speed = 300.0; // px/s
    double arrive = 10.0; // px

    // `time_limit` in s; 0 or less: no limit.
    void start(eng::Vector2 point, double time_limit);
    void stop();
    // A dive runs, or has ended and not been stopped.
    bool is_active() const { return _active; }
    bool is_over() const { return _over; }
    eng::Vector2 get_point() const { return _point; }

    // Every physics frame while active, before the body slides: true when the dive is over;
    // otherwise the body's velocity heads for the point.
    bool step(EnemyBody& body, double delta);

private:
    eng::Vector2 _point;
    double _time_limit = 0.0; // s
    double _elapsed = 0.0;    // s
    bool _active = false;
    bool _over = false;
    bool _slid = false; // the body has slid under this dive: its slide reports are the dive's
};

} // namespace qv::kit
