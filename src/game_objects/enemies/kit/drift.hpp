#pragma once

#include "engine/core/vector2.hpp"

namespace qv::kit {

// A drift toward an aim point: the direction is taken afresh at each refresh (the member's
// repeating TimerUpdateChasePos) and followed between refreshes wherever the aim has gone since,
// so a caster lags behind a heroine who moves. It stays still until its first refresh.
class Drift {
public:
    void refresh(eng::Vector2 from, eng::Vector2 aim) { _direction = from.direction_to(aim); }
    // Unit length, or zero before the first refresh.
    eng::Vector2 direction() const { return _direction; }
    eng::Vector2 velocity(double speed) const { return _direction * speed; }

private:
    eng::Vector2 _direction;
};

} // namespace qv::kit
