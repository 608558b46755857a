#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/dive_mover.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/tween_mover.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A black crow that wakes with a caw when the heroine comes near, creeps after her, and before
// each attack glides to a new spot beside her: then it either dives at her or throws a fan of
// three feathers, at random.
class Crow : public EnemyBody {
    ENG_CLASS(Crow, EnemyBody)
public:
    // s a dive may last before it gives up on its point (the scene's).
    double dive_time_limit = 1.5;

    Crow();
    static void bind_members(eng::ClassBinder<Crow>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool is_chasing() const { return _dive.is_active(); }
    bool is_chasing_slow() const { return _is_chasing_slow; }
    eng::Vector2 get_last_player_pos() const { return _last_player_pos; }

    // "fly" (unless attacking) creeping toward her, and the attack timer armed if it is not.
    void to_fly();
    // The glide to a new spot beside her; `moved_to_rand_pos` when it ends still flying.
    void move_to_rand_pos();
    // Called by its attack animations.
    void set_chase(bool val);
    void spawn_feathers();
    void _crow_snd();
    void _on_attack_end();

    void _on_Area2DDetectPlayer_area_entered(const eng::Value& area);
    void _on_TimerRepeatAtk_timeout();
    void _on_Tween_tween_all_completed();
    void _on_Sprite_frame_changed();

private:
    eng::Task _attack_after_moving();
    // Within reach of where it was heading: it stops there and flies on.
    void _arrive();
    bool _on_screen() const { return kit::on_screen(_notifier.of(*this)); }

    bool _is_chasing_slow = false;
    eng::Vector2 _last_player_pos;
    kit::DiveMover _dive;
    kit::TweenMover _mover{"Tween"};
    eng::Ref<eng::PackedScene> _feather;
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
    kit::Part<eng::Timer> _attack_timer{"TimerRepeatAtk"};
    kit::Part<eng::Node2D> _pivot{"NextRndMovePos"};
    kit::Part<eng::Node2D> _next_pos{"NextRndMovePos/Pos"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Sprite> _outline{"Sprite/Sprite2"};
    kit::Part<eng::Node2D> _feathers_at{"Sprite/PosFeathers"};
};

} // namespace qv
