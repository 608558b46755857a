#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/string_name.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/limits.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A phantom horse that gallops back and forth between two markers of its room, slowing into
// each turn and picking up speed again, less each time. Without both markers it stands.
class HorseGhost : public EnemyBody {
    ENG_CLASS(HorseGhost, EnemyBody)
public:
    eng::NodePath limit_l_position;
    eng::NodePath limit_r_position;

    HorseGhost();
    static void bind_members(eng::ClassBinder<HorseGhost>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    bool can_run() const { return _can_run; }
    // Called by the "run" animation.
    void _galloping_snd();
    void _on_AnimationPlayer_animation_started(const eng::StringName& anim_name);
    void _on_AnimationPlayer_animation_finished(const eng::StringName& anim_name);
    void _on_Sprite_frame_changed();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    eng::Task _run_after_cooldown(eng::Timer* cooldown);
    void _start_turn();

    kit::Limits _limits;
    bool _can_run = false;
    kit::Part<eng::Timer> _cooldown{"TimerChangedirCooldown"};
    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Sprite> _sprite_copy{"Sprite/Sprite2"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
