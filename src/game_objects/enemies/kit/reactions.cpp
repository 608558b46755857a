/*
 * Changes a body's velocity and child nodes when it dies or is hit. Death clears only the sideways
 * speed and goes once through the direct children. A push replaces the whole velocity and starts a
 * timer; the caller has to call `end` when it runs out, as nothing here slows the body.
 */
#include "src/game_objects/enemies/kit/reactions.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv::kit {

void DeathStop::apply(EnemyBody& body) const {
    body.velocity.x = 0.0;
    // The root's own nodes only: the component's timers are its business.
    for (eng::Node* c : body.get_children()) {
        // With `stop_timers` false a timer fails this condition, goes on to the casts below and
        // keeps running.
        if (auto* timer = dynamic_cast<eng::Timer*>(c); timer && stop_timers) timer->stop();
        else if (auto* tween = dynamic_cast<eng::Tween*>(c)) tween->stop_all();
        else if (auto* snd = dynamic_cast<eng::AudioStreamPlayer*>(c)) snd->stop();
        else if (auto* snd2d = dynamic_cast<eng::AudioStreamPlayer2D*>(c)) snd2d->stop();
        else if (auto* ghost = dynamic_cast<GhostTrail*>(c)) {
            if (trail == Trail::STOP) ghost->stop_trail();
            else if (trail == Trail::START) ghost->start_trail();
        }
    }
}

void HitPush::push(EnemyBody& body, const eng::Node2D* from, eng::Timer* timer) const {
    if (!from) return;
    push_along(body, from->get_global_position().direction_to(body.get_global_position()), timer);
}

void HitPush::push_along(EnemyBody& body, eng::Vector2 direction, eng::Timer* timer) const {
    // A direction of (3, 4) at speed 100 gives (60, 80); a jitter of 30 then moves y alone, to
    // between 50 and 110.
    body.velocity = direction.normalized() * speed + eng::Vector2(0, eng::global_random().randf_range(-jitter, jitter));
    if (timer) timer->start(time);
}

void HitPush::end(EnemyBody& body) const { body.velocity = eng::Vector2(); }

} // namespace qv::kit
