/*
 * Gives flyers a timed knock-back: push_body starts it unless the member refuses, is_pushed reads
 * the timer, and _settle ends the push on its timeout.
 */
#include "src/game_objects/enemies/homing_flyer.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

// The body gets no gravity and a whole-number speed, the homing the exact one: 62.5 is stored as
// 62 and 62.5.
HomingFlyer::HomingFlyer(double speed_px_s, double above_px)
    : EnemyBody(0, int64_t(speed_px_s)), _homing{speed_px_s, above_px} {}

void HomingFlyer::bind_members(eng::ClassBinder<HomingFlyer>& b) { b.method("push_body", &HomingFlyer::push_body); }

bool HomingFlyer::is_pushed() const {
    const eng::Timer* t = _push_timer.of(*this);
    return t && !t->is_stopped();
}

void HomingFlyer::push_body(eng::Vector2 direction) {
    if (_push_refused()) return;
    eng::Timer* push = _push_timer.of(*this);
    kit::PUSH_100.push_along(*this, direction, push);
    if (push) _settle(push);
}

void HomingFlyer::_push_away_from(const eng::Value& area) {
    // Own position minus the area's points away from it: a flyer at x = 100 struck from x = 80
    // gets +20.
    if (auto* from = area.to_object_as<eng::Node2D>())
        push_body(get_global_position() - from->get_global_position());
}

// A second push restarts the timer: both waits end at its one timeout.
eng::Task HomingFlyer::_settle(eng::Timer* push) {
    co_await eng::wait_signal(push, "timeout");
    kit::PUSH_100.end(*this);
}

ENG_REGISTER_CLASS(HomingFlyer);

} // namespace qv
