#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/box_container.hpp"

namespace qv {

// One ingredient of a recipe: its icon, its name, how many it takes and how many the heroine
// holds, the held count red while it falls short.
class HbxIngredientCraft : public eng::HBoxContainer {
    ENG_CLASS(HbxIngredientCraft, eng::HBoxContainer)
public:
    std::string obj_name = "TESTINGREDIENT";
    int64_t obj_id_inv = 0; // GVar.INVENTORY_ITEM
    int64_t qty_req = 1;    // for one unit
    int64_t qty_multiplier = 1;
    int64_t qty_now = 0;
    bool requeriment_is_ok = false;

    static void bind_members(eng::ClassBinder<HbxIngredientCraft>& b);
    void _enter_tree() override;
    void _ready() override;

    // Reads the held count again and redraws the quantities.
    void update_qty_data();
};

} // namespace qv
