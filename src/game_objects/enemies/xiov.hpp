#pragma once

#include "engine/scene/animation_player.hpp"
#include "src/game_objects/enemies/chasing_caster.hpp"

namespace qv {

// A wind spirit that creeps after the heroine, slashes at her up close or sends wind slashes from
// afar, and every few seconds lets go a slow water ball; slashes and balls curse.
class Xiov : public ChasingCaster {
    ENG_CLASS(Xiov, ChasingCaster)
public:
    Xiov();
    static void bind_members(eng::ClassBinder<Xiov>& b);
    void _ready() override;

    void spawn_slash();
    void spawn_waterball();
    void _snd_startatk();
    void _slash();
    void play_explosion();

    void _on_TimerActive_timeout();
    void _on_TimerRepeatAtk_timeout();
    void _on_Timer_timeout();

private:
    eng::Ref<eng::PackedScene> _slash_scene;
    eng::Ref<eng::PackedScene> _ball_scene;
    kit::Part<eng::Timer> _ball_timer{"Timer"};
    kit::Part<eng::AnimationPlayer> _fly{"AnimFlyMove"};
    kit::Part<eng::Node2D> _slash_at{"Sprite/PositionSlash"};
};

} // namespace qv
