#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// Lances of blood that burst from the floor ahead of the heroine, one further out at every tick;
// the first is free, each next one costs blood, and without the blood a tick raises none.
class SangriImpalia : public eng::Node2D {
    ENG_CLASS(SangriImpalia, eng::Node2D)
public:
    int64_t dir = 1;
    eng::Ref<eng::PackedScene> lance_scene;

    static void bind_members(eng::ClassBinder<SangriImpalia>& b);
    void _ready() override;

    int64_t get_lance_count() const { return _lances; }
    void _on_TimerSpawn_timeout();

private:
    void _raise();
    double _spawn_x = 0.0; // where the next lance stands, less one step
    int64_t _lances = 0;
};

} // namespace qv
