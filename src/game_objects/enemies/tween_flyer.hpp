#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/enemies/kit/tween_mover.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// The flyers that hunt the heroine by tweened glides instead of steering. In view they repeat a
// lunge at where she stands, a hop to a random diagonal and a short pause; out of view they home
// in on her until they are back on screen; a hit knocks them back, then a small hop resumes the
// cycle. Members give their numbers and their own ways into the cycle.
class TweenFlyer : public EnemyBody {
    ENG_CLASS(TweenFlyer, EnemyBody)
public:
    // True while the glide under way is a lunge, false while it is a hop.
    bool chasing = false;

    static void bind_members(eng::ClassBinder<TweenFlyer>& b);
    void _physics_process(double delta) override;

    // The lunge: at where the heroine stands now, not following her.
    void start_chase();
    // The hop to one of the four diagonals `distance` px away on each axis.
    void random_move(double distance = 60.0);
    // The knock-back along `direction`, then a small hop.
    void push_body(eng::Vector2 direction);

    void _on_VisibilityNotifierCameraArea_screen_entered();
    void _on_Tween_tween_started(const eng::Value& object, const eng::Value& key);
    void _on_Tween_tween_all_completed();
    void _on_TimerChase_timeout();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);

protected:
    struct Numbers {
        int64_t speed;             // px/s while homing
        double push_speed;         // px/s of the knock-back
        eng::Vector2 homing_aim;   // px from the heroine's place, where it homes
        bool faces_while_homing;
    };
    explicit TweenFlyer(const Numbers& numbers);

    // Lunges and hops are refused meanwhile; always once "dead".
    virtual bool _holds_still() const { return is_dead(); }
    virtual void _glide_started() {}
    virtual void _glide_ended() {}
    // Coming into view while not yet flying.
    virtual void _entered_view_resting() {}
    // Flying in view from now on: a hop or a lunge, with even odds.
    void _enter_cycle();
    bool _on_screen() const { return kit::on_screen(_notifier.of(*this)); }

    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<eng::Timer> _chase_timer{"TimerChase"};

private:
    eng::Task _settle_after_push(eng::Timer* push);

    Numbers _numbers;
    kit::HitPush _push;
    kit::TweenMover _mover{"Tween"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _push_timer{"TimerPush"};
};

} // namespace qv
