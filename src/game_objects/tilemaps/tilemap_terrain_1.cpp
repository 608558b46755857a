/*
 * Turns a variant number into a texture and a node name, and leaves both alone when the number is
 * out of range.
 */
#include "src/game_objects/tilemaps/tilemap_terrain_1.hpp"

#include <array>

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
// The order must follow VARIANT, whose number is the index here: 1 finds VEGETATION and names the
// node TileMapTerrainVegetation.
constexpr std::array<VariantTileMap::Look, 2> LOOKS = {{{"STONE", "terrain1_stone_brown.png"}, {"VEGETATION", "terrain1_vegetation.png"}}};
} // namespace

void TilemapTerrain1::bind_members(eng::ClassBinder<TilemapTerrain1>& b) {
    b.property("variant", &TilemapTerrain1::get_variant, &TilemapTerrain1::set_variant);
}

void TilemapTerrain1::set_variant(int64_t variant) {
    const Look* look = _put_look(LOOKS, variant);
    if (!look) return;
    _variant = VARIANT(variant);
    set_name("TileMapTerrain" + _capitalised(look->name));
}

ENG_REGISTER_SCRIPT(TilemapTerrain1, "src/game_objects/tilemaps/tilemap_terrain_1");

} // namespace qv
