/*
 * Keeps the rocks' chosen type as a string, changed through the base class's lookup.
 */
#pragma once

#include <string>

#include "src/game_objects/tilemaps/variant_tile_map.hpp"

namespace qv {

// Eztilia's boulders, bare or under snow.
class EztiliaRocks : public VariantTileMap {
    ENG_CLASS(EztiliaRocks, VariantTileMap)
public:
    static void bind_members(eng::ClassBinder<EztiliaRocks>& b);
    const std::string& get_type() const { return _type; }
    void set_type(const std::string& type);

private:
    // Puts no texture by itself; until set_type runs, the map shows its tile set as loaded.
    std::string _type = "normal";
};

} // namespace qv
