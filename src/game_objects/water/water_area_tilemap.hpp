#pragma once

#include "engine/scene/particles.hpp"
#include "engine/scene/tile_map.hpp"

namespace qv {

// Water of a room. Its cells are on the water layer only, which the heroine's water detectors
// watch and her body ignores. Its snow layer lies one cell under the surface, hidden and not
// solid, until the freezing spell turns the surface into ground she can stand on.
class WaterAreaTilemap : public eng::TileMap {
    ENG_CLASS(WaterAreaTilemap, eng::TileMap)
public:
    static constexpr const char* GROUP = "water_area_tilemap";
    static constexpr int SURFACE_TILE = 1;
    static constexpr int LIMIT_TILE = 0;
    static constexpr int SNOW_TILE = 5;
    static constexpr int SOLID_LAYER_BIT = 0;
    static constexpr int WATER_LAYER_BIT = 5;

    // --- exported
    eng::Ref<eng::Gradient> custom_splash_color;
    bool change_music_mode = true;
    bool can_congelate = false;

    WaterAreaTilemap();
    static void bind_members(eng::ClassBinder<WaterAreaTilemap>& b);
    void _ready() override;

    void congelate();

private:
    eng::TileMap* _limit() const { return get_node_as<eng::TileMap>("TileMapLimit"); }
    eng::TileMap* _snow() const { return get_node_as<eng::TileMap>("EztiliaTileMap"); }
};

} // namespace qv
