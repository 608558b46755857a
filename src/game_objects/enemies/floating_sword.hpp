#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/task.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// One of the sword master's swords: it hangs at its marker until sent, takes aim at the heroine,
// flies at the point it aimed at, spins there and flies home. An enemy of its own that she can
// break; a broken one still finishes its way home and hangs there.
class FloatingSword : public EnemyBody {
    ENG_CLASS(FloatingSword, EnemyBody)
public:
    int64_t frame = 8;      // 8 .. 11, the picture of this sword
    eng::NodePath origin_pos; // its home marker

    bool is_active = false;       // on a sortie
    bool origin_following = true; // bound to its marker
    bool targeting = false;       // taking aim
    bool moving = false;          // flying to a point
    eng::Vector2 target_position;

    FloatingSword();
    static void bind_members(eng::ClassBinder<FloatingSword>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Sends it, unless it is out already or broken.
    void start_chase();

    void _on_TimerStartChase_timeout();
    void _on_HurtboxEnemy_defeated();

private:
    eng::Vector2 _home();
    void _outline(bool on);
    eng::Task _spin();

    bool _home_missing_told = false;
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Sprite> _outline_sprite{"Sprite/Sprite2"};
    kit::Part<eng::Timer> _start_timer{"TimerStartChase"};
    kit::Part<eng::Tween> _tween{"Tween"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
