/*
 * Keeps a map's colour, collision layers and node name in step. Both setters end in the same
 * naming step, so they can be called in either order.
 */
#include "src/game_objects/tilemaps/xibalba.hpp"

#include <array>

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
// Indexed by VARIANT's number, so the two orders must agree.
constexpr std::array<VariantTileMap::Look, 6> LOOKS = {{
    {"BROWN", "xibalba_brown.png"},
    {"BLUE", "xibalba_blue.png"},
    {"GREEN", "xibalba_green.png"},
    {"PURPLE", "xibalba_purple.png"},
    {"RED", "xibalba_red.png"},
    {"GRAY", "xibalba_gray.png"},
}};
constexpr int SOLID_LAYER_BIT = 0;  // collision layer 1
constexpr int ONEWAY_LAYER_BIT = 2; // collision layer 3
} // namespace

void Xibalba::bind_members(eng::ClassBinder<Xibalba>& b) {
    b.property("variant", &Xibalba::get_variant, &Xibalba::set_variant);
    b.property("is_oneway", &Xibalba::get_is_oneway, &Xibalba::set_is_oneway);
}

void Xibalba::set_variant(int64_t variant) {
    const Look* look = _put_look(LOOKS, variant);
    if (!look) return;
    _variant = VARIANT(variant);
    // A one-way BLUE map becomes TileMapXibalbaOnewayBlue, a solid one TileMapXibalbaBlue.
    set_name(std::string("TileMapXibalba") + (_is_oneway ? "Oneway" : "") + _capitalised(look->name));
}

void Xibalba::set_is_oneway(bool oneway) {
    _is_oneway = oneway;
    // The two bits are set as opposites, so the map is never on both layers or on neither.
    set_collision_layer_bit(SOLID_LAYER_BIT, !oneway);
    set_collision_layer_bit(ONEWAY_LAYER_BIT, oneway);
    // Run again for the name, which depends on _is_oneway.
    set_variant(int64_t(_variant));
}

ENG_REGISTER_SCRIPT(Xibalba, "src/game_objects/tilemaps/xibalba");

} // namespace qv
