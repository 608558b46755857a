#pragma once

#include "engine/core/task.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv {

// A giant worm that lives in the ground at one place: hidden for a while, it bursts out, stays
// out, withdraws and comes again for as long as it lives, seen or not. Its body is a chain of
// segments that share the head's material, so one hit flash lights the whole worm.
class GiantWormL : public eng::Node2D {
    ENG_CLASS(GiantWormL, eng::Node2D)
public:
    double time_to_start = 1.0; // s hidden before each emergence
    double time_active = 4.0;   // s out after emerging

    static void bind_members(eng::ClassBinder<GiantWormL>& b);
    void _ready() override;

    EnemyBase* base() const { return _base.of(*this); }
    void _on_Timer_timeout();
    void _on_appear_anim_end();
    void _on_start_show();
    void _on_TimerActive_timeout();
    void _on_HurtboxEnemy_defeated();

private:
    bool _is_dead() const;
    eng::Task _after_next_animation(bool emerging);

    kit::Part<EnemyBase> _base{"EnemyBase"};
    kit::Part<eng::Timer> _timer{"Timer"};
    kit::Part<eng::Timer> _active{"TimerActive"};
    kit::Part<eng::AnimationPlayer> _anim{"AnimationPlayer"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
};

} // namespace qv
