#pragma once

#include <string>

#include "src/game_objects/tilemaps/variant_tile_map.hpp"

namespace qv {

// Eztilia's terrain: natural or built, bare or under snow.
class Eztilia : public VariantTileMap {
    ENG_CLASS(Eztilia, VariantTileMap)
public:
    static void bind_members(eng::ClassBinder<Eztilia>& b);
    const std::string& get_type() const { return _type; }
    void set_type(const std::string& type);

private:
    std::string _type = "normal";
};

} // namespace qv
