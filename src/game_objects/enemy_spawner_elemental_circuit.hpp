#pragma once

#include <string>
#include <string_view>

#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// A summoning circle that room events place for their arena waves: it forms, and its animation
// brings the named enemy out of it once.
class EnemySpawnerElementalCircuit : public eng::Node2D {
    ENG_CLASS(EnemySpawnerElementalCircuit, eng::Node2D)
public:
    static constexpr const char* SCENE = "src/game_objects/enemy_spawner_elemental_circuit";
    static constexpr const char* ENEMIES = "src/game_objects/enemies/";

    bool auto_start = true;
    std::string enemy_scene_name = "skeleton";

    static void bind_members(eng::ClassBinder<EnemySpawnerElementalCircuit>& b);
    void _ready() override;

    void start_anim();
    // Called by the "spawn" animation: one enemy per call.
    void spawn_enemy();

    // Only a plain name of a scene in the enemies folder: no path, no capitals.
    static bool is_enemy_scene(std::string_view name);
    bool has_enemy_scene() const { return _enemy_scene.is_valid(); }

private:
    eng::Ref<eng::PackedScene> _enemy_scene;
};

} // namespace qv
