#pragma once

#include <string>

#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/spawn_count.hpp"

namespace eng {
class Node2D;
}

namespace qv {

// An endless source of bats or flying balors that come in from just beside the view while the
// heroine stands inside its rectangle, never more than `max_spawns` alive at once.
class SpawnerFlyingEnemies : public eng::Node {
    ENG_CLASS(SpawnerFlyingEnemies, eng::Node)
public:
    bool active = true;
    std::string enemy = "bat";             // or "balor"
    std::string direction_to_move = "auto"; // "-1", "1" or "auto"
    double time_spawn = 0.5;                // s, the lower end of the pause between attempts
    int64_t max_spawns = 3;
    int64_t limit_top = -10000000, limit_bottom = 10000000;
    int64_t limit_left = -10000000, limit_right = 10000000;
    int64_t _direction = 0;

    static void bind_members(eng::ClassBinder<SpawnerFlyingEnemies>& b);
    void _ready() override;

    void spawn();
    bool is_player_off_limit() const;
    bool is_player_near_to_camera_limit(double treshold = 180.0) const;
    eng::Vector2 get_position_outside_camera();
    int64_t get_total_spawned() const { return _count.living(); }

    void _on_TimerSpawn_timeout();

private:
    eng::Node2D* _player() const;

    SpawnCount _count;
    eng::Ref<eng::PackedScene> _bat, _balor;
};

} // namespace qv
