/*
 * Fades the sprite's own alpha from 0.7 to 0 over half a second with a child Tween, then frees the
 * node when the tween reports that it is done.
 */
#include "src/game_objects/ghost_trail_sprite.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"

namespace qv {

namespace {
constexpr double START_ALPHA = 0.7;
constexpr double FADE_TIME = 0.5; // s
} // namespace

void GhostTrailSprite::bind_members(eng::ClassBinder<GhostTrailSprite>&) {}

void GhostTrailSprite::_ready() {
    auto* tween = get_node_as<eng::Tween>("Tween");
    // Without the tween nothing would call the handler that frees the sprite, so it goes at once
    // rather than staying in the room.
    if (!tween) {
        queue_free();
        return;
    }
    // Its own alpha, so the owner's tint (and the tint's alpha) stays as given.
    tween->interpolate_property(this, "self_modulate:a", START_ALPHA, 0.0, FADE_TIME, eng::Tween::TRANS_LINEAR,
                                eng::Tween::EASE_IN_OUT);
    tween->connect("tween_all_completed", eng::callable_mp(this, &GhostTrailSprite::_on_Tween_tween_all_completed),
                   {}, eng::CONNECT_ONESHOT);
    tween->start();
}

void GhostTrailSprite::_on_Tween_tween_all_completed() { queue_free(); }

ENG_REGISTER_SCRIPT(GhostTrailSprite, "src/game_objects/ghost_trail_sprite");

} // namespace qv
