#pragma once

#include "src/game_objects/tilemaps/variant_tile_map.hpp"

namespace qv {

// Xibalba's masonry in six colours, solid or one-way; it names itself after both.
class Xibalba : public VariantTileMap {
    ENG_CLASS(Xibalba, VariantTileMap)
public:
    enum class VARIANT { BROWN = 0, BLUE, GREEN, PURPLE, RED, GRAY };

    static void bind_members(eng::ClassBinder<Xibalba>& b);
    int64_t get_variant() const { return int64_t(_variant); }
    void set_variant(int64_t variant);
    bool get_is_oneway() const { return _is_oneway; }
    void set_is_oneway(bool oneway);

private:
    VARIANT _variant = VARIANT::BROWN;
    bool _is_oneway = false;
};

} // namespace qv
