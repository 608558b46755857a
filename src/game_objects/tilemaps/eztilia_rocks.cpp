/*
 * Offers a bare and a snowy texture through the type property; an unknown name leaves both the
 * picture and _type as they were, since _put_variant changes them only on a match.
 */
#include "src/game_objects/tilemaps/eztilia_rocks.hpp"

#include <array>

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr std::array<VariantTileMap::Look, 2> TYPES = {{
    {"normal", "eztilia_rocks.png"},
    {"normal_snow", "eztilia_rocks_snow.png"},
}};
} // namespace

void EztiliaRocks::bind_members(eng::ClassBinder<EztiliaRocks>& b) {
    b.property("type", &EztiliaRocks::get_type, &EztiliaRocks::set_type);
}

void EztiliaRocks::set_type(const std::string& type) { _put_variant(TYPES, type, _type); }

ENG_REGISTER_SCRIPT(EztiliaRocks, "src/game_objects/tilemaps/eztilia_rocks");

} // namespace qv
