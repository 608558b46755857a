#pragma once

#include <span>
#include <string>

#include "engine/scene/tile_map.hpp"

namespace qv {

// A terrain map whose tiles take another picture by variant. The tile set is shared by every
// map of a room and every instance of its scene, so the first change takes a copy of its own.
class VariantTileMap : public eng::TileMap {
    ENG_CLASS(VariantTileMap, eng::TileMap)
public:
    static constexpr const char* TILES_FOLDER = "assets/sprites/tiles/solid/";

    static void bind_members(eng::ClassBinder<VariantTileMap>&) {}

    // A variant's name (or enumeration member) and its texture file.
    struct Look {
        const char* name;
        const char* file;
    };
    using Looks = std::span<const Look>;

protected:
    // `current` becomes `name` and the map shows its file, when `looks` has it; else the map
    // keeps its variant and says so.
    void _put_variant(Looks looks, const std::string& name, std::string& current);
    // The look at `index`, shown; null (logged) when there is none, and nothing changes.
    const Look* _put_look(Looks looks, int64_t index);
    // Every tile of this map's own copy shows `file` (in TILES_FOLDER).
    void _put_texture(const std::string& file);
    // "STONE" -> "Stone".
    static std::string _capitalised(const std::string& member);

private:
    bool _own_tileset = false;
};

} // namespace qv
