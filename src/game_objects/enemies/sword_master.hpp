#pragma once

#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/floating_sword.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A slow hovering swordsman ringed by four floating swords, which it sends at the heroine one at
// a time. Once the fourth is broken it wakes into a fury and hunts her four times as fast.
class SwordMaster : public EnemyBody {
    ENG_CLASS(SwordMaster, EnemyBody)
public:
    int64_t total_swords = 4; // still standing

    SwordMaster();
    static void bind_members(eng::ClassBinder<SwordMaster>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_chasing() const { return _is_chasing; }
    const std::vector<eng::ObjectRef<FloatingSword>>& get_swords() const { return _swords; }

    void send_sword();
    // Called by the "awake" and "fury" animations; the tween's end calls it again, so once
    // started the sprite keeps turning.
    void _on_Tween_tween_all_completed(double degrees = 0.0);
    void _shriek_snd();

    void _on_TimerSendSword_timeout();
    void _on_HurtboxEnemy_area_entered(const eng::Value& area);
    void _on_FloatingSword_defeated();

private:
    eng::Task _start_chasing();
    eng::Task _end_push(eng::Timer* push);
    bool _on_screen() const { return kit::on_screen(_notifier.of(*this)); }

    bool _is_chasing = false;
    std::vector<eng::ObjectRef<FloatingSword>> _swords;
    kit::Part<eng::Node> _swords_node{"Swords"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Timer> _push_timer{"TimerPush"};
    kit::Part<eng::Timer> _send_timer{"TimerSendSword"};
    kit::Part<eng::Tween> _tween{"Tween"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
