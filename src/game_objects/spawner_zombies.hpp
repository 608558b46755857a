#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/spawn_count.hpp"

namespace qv {

// An endless source of zombies that rise at its markers while its own area is in view, each at a
// marker that is itself on screen, never more than `max_spawns` alive at once.
class SpawnerZombies : public eng::VisibilityNotifier2D {
    ENG_CLASS(SpawnerZombies, eng::VisibilityNotifier2D)
public:
    static constexpr const char* MARKER_NOTIFIER = "VisNotif";

    std::string zombie_type = "zombie"; // or "zombie0"
    bool active = true;
    int64_t time_spawn = 5; // s, the upper end of the pause between attempts
    int64_t max_spawns = 5;

    static void bind_members(eng::ClassBinder<SpawnerZombies>& b);
    void _ready() override;

    void spawn();
    int64_t get_total_spawned() const { return _count.living(); }
    size_t marker_count() const { return _positions.size(); }

    void _on_TimerSpawn_timeout();

private:
    std::vector<eng::ObjectRef<eng::Node2D>> _positions;
    SpawnCount _count;
    eng::Ref<eng::PackedScene> _zombie;
    bool _retry_soon = false;
};

} // namespace qv
