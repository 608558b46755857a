#pragma once

#include "engine/scene/tile_map.hpp"

namespace qv {

// Walls that keep enemies on their ground and let the heroine through. They sit on a layer of
// their own, which the bodies of ground enemies also mask; drawn only while rooms are edited.
class EnemyOnlyWall : public eng::TileMap {
    ENG_CLASS(EnemyOnlyWall, eng::TileMap)
public:
    static constexpr int LAYER_BIT = 11;

    static void bind_members(eng::ClassBinder<EnemyOnlyWall>&) {}
    void _ready() override { hide(); }
};

} // namespace qv
