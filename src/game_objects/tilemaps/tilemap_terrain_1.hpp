#pragma once

#include "src/game_objects/tilemaps/variant_tile_map.hpp"

namespace qv {

// The first terrain: bare brown stone or grown over; it names itself after its variant.
class TilemapTerrain1 : public VariantTileMap {
    ENG_CLASS(TilemapTerrain1, VariantTileMap)
public:
    enum class VARIANT { STONE = 0, VEGETATION = 1 };

    static void bind_members(eng::ClassBinder<TilemapTerrain1>& b);
    int64_t get_variant() const { return int64_t(_variant); }
    void set_variant(int64_t variant);

private:
    VARIANT _variant = VARIANT::STONE;
};

} // namespace qv
