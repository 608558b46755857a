#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// The point on the heroine where her spectral swords come from: one at once, or a volley one
// tick apart. A volley under way refuses another.
class AetherisGladioSpawner : public eng::Node2D {
    ENG_CLASS(AetherisGladioSpawner, eng::Node2D)
public:
    int64_t max_spawn = 1;
    eng::Ref<eng::PackedScene> gladio_scene;

    static void bind_members(eng::ClassBinder<AetherisGladioSpawner>& b);

    // Whether start would send swords: false while a volley is under way. The heroine asks
    // before she pays for the spell.
    bool can_start() const;
    void start(int64_t maxspawn = 1, int64_t scalex = 1);
    void spawn();
    int64_t get_count() const { return _count; }
    void _on_TimerSpawn_timeout();

private:
    void _next_sword();

    int64_t _count = 0;
    int64_t _dir = 1;
};

} // namespace qv
