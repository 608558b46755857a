/*
 * Ties an up-and-down bob to a body without gravity: _start_bob hands the numbers to the mover,
 * each TimerMove run-out on a living flyer starts the next leg, and defeat stops the mover.
 */
#include "src/game_objects/enemies/bobbing_flyer.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

BobbingFlyer::BobbingFlyer(double distance_px, int64_t speed_px_s) : EnemyBody(0, speed_px_s) {
    _bob.distance = distance_px;
}

void BobbingFlyer::bind_members(eng::ClassBinder<BobbingFlyer>& b) {
    b.property("dir_x", &BobbingFlyer::dir_x);
    b.property("distance", &BobbingFlyer::get_distance, &BobbingFlyer::set_distance);
    b.property_readonly("dir_y", &BobbingFlyer::get_dir_y);
    b.property_readonly("initial_position", &BobbingFlyer::get_initial_position);
    b.method("_on_TimerMove_timeout", &BobbingFlyer::_on_TimerMove_timeout);
    b.method("_on_HurtboxEnemy_defeated", &BobbingFlyer::_on_HurtboxEnemy_defeated);
}

void BobbingFlyer::_start_bob(bool move) {
    // Copies speed at this moment, so a later change to it reaches the bob only at the next
    // _start_bob.
    _bob.speed = double(speed);
    _mover.start(*this, _bob, move);
}

void BobbingFlyer::_on_TimerMove_timeout() {
    if (!is_dead()) _next_leg();
}

void BobbingFlyer::_on_HurtboxEnemy_defeated() { _mover.stop(*this); }

ENG_REGISTER_CLASS(BobbingFlyer);

} // namespace qv
