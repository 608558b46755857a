#pragma once

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/homing_flyer.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// A wailing ghost that wakes on its timer, chases the heroine and every few seconds stops for a
// hair attack or a cry, shedding short-lived children around it.
class Mocuana : public HomingFlyer {
    ENG_CLASS(Mocuana, HomingFlyer)
public:
    bool _is_chasing = false;

    Mocuana();
    static void bind_members(eng::ClassBinder<Mocuana>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    void _exit_tree() override;

    // Called by the attack animations.
    void spawn_son();

    void _on_TimerActive_timeout();
    void _on_TimerNewAtk_timeout();
    void _on_TimerLloro_timeout();
    void _on_EnemyBase_state_changed(const eng::Value& state);
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    void _wail(bool on);

    eng::Ref<eng::PackedScene> _son;
    kit::Part<eng::AudioStreamPlayer2D> _wail_sound{"Llorona"};
    kit::Part<eng::Timer> _attack_timer{"TimerNewAtk"};
    kit::Part<eng::AnimationPlayer> _fly_player{"AnimationPlayer2"};
    kit::Part<eng::Node2D> _son_pivot{"Sprite/PosSon"};
    kit::Part<eng::Node2D> _son_marker{"Sprite/PosSon/Position2D"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
};

} // namespace qv
