#pragma once

#include <functional>

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// The flyers that follow the heroine while they are in view and, every two to four seconds, stop
// in the air to throw something at her. Her first sight of one wakes it; a hit or her coming
// near knocks it back; defeated, it drops under gravity and goes once it leaves the view.
// Members give their numbers and what they throw.
class ChaserThrower : public EnemyBody {
    ENG_CLASS(ChaserThrower, EnemyBody)
public:
    bool chasing = false;

    static void bind_members(eng::ClassBinder<ChaserThrower>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "throw" animation at the release and at its end.
    void throw_sting();
    void _on_end_throw();
    // The knock-back along `direction`.
    void push_body(eng::Vector2 direction);

    void _on_VisibilityNotifierCameraArea_screen_entered();
    void _on_VisibilityNotifierCameraArea_screen_exited();
    void _on_HurtboxEnemy_defeated();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);
    void _on_TimerRandomSting_timeout();
    void _on_DetectPlayerNear_object_entered(const eng::Value& obj);

protected:
    struct Numbers {
        int64_t speed;
        double speed_per_second;   // chase px/s per unit of `speed`
        eng::Vector2 chase_aim;    // px from the heroine's feet
        int64_t fallen_gravity;    // px/s² once defeated
        const char* projectile;    // scene of the enemy weapons folder
        double trail_every;        // s between after-images from the start; 0: none
        double fallen_trail_every; // s between after-images once defeated
        bool lowers_sprite;        // drawn under the rest once defeated
    };
    explicit ChaserThrower(const Numbers& numbers);

    virtual eng::Vector2 _chase_target() const;
    // Chases and throws off screen as well.
    virtual bool _ignores_view() const { return false; }
    // The thrown thing, made at `at` and in the room at once; null when nothing came.
    virtual eng::Node* _release(const eng::Node2D* at);
    virtual void _woken() {}
    virtual void _fallen() {}
    bool _on_screen() const { return kit::on_screen(_notifier.of(*this)); }
    eng::Node* _spawn(eng::Ref<eng::PackedScene>& slot, const char* scene, const eng::Node2D* at,
                      const std::function<void(eng::Node&)>& setup = {});

private:
    eng::Task _settle_after_push(eng::Timer* push);
    void _rearm_throw();

    Numbers _numbers;
    kit::HitPush _push;
    eng::Ref<eng::PackedScene> _projectile;
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _push_timer{"TimerPush"};
    kit::Part<eng::Timer> _throw_timer{"TimerRandomSting"};
    kit::Part<eng::Node2D> _shine{"Sprite/Shine"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
