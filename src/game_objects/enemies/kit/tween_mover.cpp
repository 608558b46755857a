/*
 * Moves a body through its scene's tween node, which holds the running glide: glide_to clears it,
 * queues the new motion, then starts it.
 */
#include "src/game_objects/enemies/kit/tween_mover.hpp"

#include "engine/scene/node2d.hpp"

namespace qv::kit {

bool TweenMover::glide_to(eng::Node2D& body, eng::Vector2 to, double seconds, eng::TransitionType trans,
                          eng::EaseType ease) const {
    eng::Tween* tween = _tween.of(body);
    if (!tween) return false;
    tween->remove_all();
    tween->interpolate_property(&body, eng::NodePath("global_position"), body.get_global_position(), to, seconds,
                                trans, ease);
    return tween->start();
}

void TweenMover::stop(const eng::Node& body) const {
    if (eng::Tween* tween = _tween.of(body)) tween->remove_all();
}

bool TweenMover::is_moving(const eng::Node& body) const {
    const eng::Tween* tween = _tween.of(body);
    // An active tween with nothing queued moves no body, so the count is checked too.
    return tween && tween->is_active() && tween->get_interpolation_count() > 0;
}

} // namespace qv::kit
