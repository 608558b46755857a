#pragma once

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/node_path.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/limits.hpp"

namespace qv {

// A haunted cart that rolls to and fro between two markers of its room, creaking and
// whispering, and lets a parcae fly out when it is smashed. Without both markers it stands.
class CarretaNahua : public EnemyBody {
    ENG_CLASS(CarretaNahua, EnemyBody)
public:
    eng::NodePath limit_l_position;
    eng::NodePath limit_r_position;

    CarretaNahua();
    static void bind_members(eng::ClassBinder<CarretaNahua>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    const kit::Limits& limits() const { return _limits; }
    // Called by the "changedir" animation.
    void _set_velocity_x(double x);
    void change_dir(const std::string& opt);
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_CarretaNahua_tree_exiting();

private:
    kit::Limits _limits;
    bool _rolls = false;
    kit::Part<eng::AudioStreamPlayer2D> _wheels{"Wheels"};
    kit::Part<eng::AudioStreamPlayer2D> _whisper{"Whisper"};
    kit::Part<eng::Node2D> _parca_at{"Sprite/Position2DParca"};
    eng::Ref<eng::PackedScene> _parcae;
};

} // namespace qv
