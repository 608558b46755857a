/*
 * Steers a body at a fixed point and latches the end of the dive, so step keeps returning true
 * until start or stop.
 */
#include "src/game_objects/enemies/kit/dive_mover.hpp"

#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv::kit {

void DiveMover::start(eng::Vector2 point, double time_limit) {
    _point = point;
    _time_limit = time_limit;
    _elapsed = 0.0;
    _active = true;
    _over = false;
    _slid = false;
}

void DiveMover::stop() {
    _active = false;
    _over = false;
    _slid = false;
}

bool DiveMover::step(EnemyBody& body, double delta) {
    if (!_active) return false;
    if (_over) return true;
    const eng::Vector2 to = _point - body.get_global_position();
    // Slide reports here come from the slide before this step. On the first step they predate the
    // dive, so a body already touching a floor does not end it at once.
    const bool hit = _slid && body.get_slide_count() > 0;
    const bool late = _time_limit > 0.0 && _elapsed >= _time_limit;
    if (to.length() < arrive || hit || late) {
        _over = true;
        return true;
    }
    _elapsed += delta;
    _slid = true;
    body.velocity = to.normalized() * speed;
    return false;
}

} // namespace qv::kit
