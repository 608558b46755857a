/*
 * Ties four type names to their textures; set_type leaves the lookup to _put_variant, which
 * rewrites _type only for a name in the table and otherwise logs an error.
 */
#include "src/game_objects/tilemaps/eztilia.hpp"

#include <array>

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr std::array<VariantTileMap::Look, 4> TYPES = {{
    {"normal", "eztilia.png"},
    {"normal_snow", "eztilia_snow.png"},
    {"build", "eztilia_build.png"},
    {"build_snow", "eztilia_build_snow.png"},
}};
} // namespace

void Eztilia::bind_members(eng::ClassBinder<Eztilia>& b) {
    b.property("type", &Eztilia::get_type, &Eztilia::set_type);
}

void Eztilia::set_type(const std::string& type) { _put_variant(TYPES, type, _type); }

ENG_REGISTER_SCRIPT(Eztilia, "src/game_objects/tilemaps/eztilia");

} // namespace qv
