#pragma once

#include "src/game_objects/drop_items/collectible_pickup.hpp"

namespace qv {

// An alloy's element lying in the room. The first of a kind stops the game to say what it is.
class AlloyElement : public CollectiblePickup {
    ENG_CLASS(AlloyElement, CollectiblePickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/alloy_element";

    int64_t element = int64_t(GVar::ALLOYS::NONE);

    static void bind_members(eng::ClassBinder<AlloyElement>& b);
    int64_t get_value() const override { return element; }
    void set_value(int64_t v) override { element = v; }

protected:
    GVar::Enum _kind() const override { return GVar::Enum::ALLOYS; }
    const char* _flag_suffix() const override { return "_alloy_obtained"; }
    void _take() override;
};

} // namespace qv
