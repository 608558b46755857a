/*
 * Swaps the texture of a map's tiles, chosen from a subclass's table by name or by index. Both
 * lookups check their input first and end in _put_texture, which makes the tile set this map's own
 * before changing it.
 */
#include "src/game_objects/tilemaps/variant_tile_map.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/tile_set.hpp"

namespace qv {

ENG_REGISTER_CLASS(VariantTileMap);

void VariantTileMap::_put_texture(const std::string& file) {
    if (!get_tileset()) return;
    // Copied once; later changes reuse the copy. Without it, the new texture would show on every
    // map that shares the set.
    if (!_own_tileset) {
        set_tileset(get_tileset()->duplicate().cast<eng::TileSet>());
        _own_tileset = true;
    }
    eng::Ref<eng::TileSet> own = get_tileset();
    eng::Ref<eng::Texture> texture = eng::Texture::load_or_placeholder(TILES_FOLDER + file);
    for (int id : own->get_tile_ids()) own->tile_set_texture(id, texture);
}

void VariantTileMap::_put_variant(Looks looks, const std::string& name, std::string& current) {
    for (const Look& look : looks)
        if (name == look.name) {
            current = name;
            _put_texture(look.file);
            return;
        }
    eng::log_error(eng::cat(get_class_name(), ": no type \"", name, "\"; it stays \"", current, "\""));
}

const VariantTileMap::Look* VariantTileMap::_put_look(Looks looks, int64_t index) {
    // With 6 looks, 0 to 5 pass, while -1 and 6 are refused.
    if (index < 0 || index >= int64_t(looks.size())) {
        eng::log_error(eng::cat(get_class_name(), ": no variant ", index, "; it stays as it was"));
        return nullptr;
    }
    _put_texture(looks[size_t(index)].file);
    // Points into the caller's table, which must outlive the pointer.
    return &looks[size_t(index)];
}

std::string VariantTileMap::_capitalised(const std::string& member) {
    std::string out;
    for (size_t i = 0; i < member.size(); ++i)
        out.push_back(char(i == 0 ? std::toupper(uint8_t(member[i])) : std::tolower(uint8_t(member[i]))));
    return out;
}

} // namespace qv
