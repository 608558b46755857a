/*
 * Fills the row of one ingredient and decides whether enough of it is held. The id is read on
 * entering the tree and the name in `_ready`, so both must be set before the node is added.
 * `update_qty_data` recomputes `qty_now` and `requeriment_is_ok` from the player's inventory and
 * redraws both counts; it must be called again after a change, since nothing here watches the
 * quantities.
 */
#include "src/ui_elements/hbx_ingredient_craft.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui_elements/button_inventory_item.hpp"

namespace qv {

namespace {
constexpr const char* SHORT_COLOUR = "b72d2d";
constexpr const char* ENOUGH_COLOUR = "38b72d";
} // namespace

void HbxIngredientCraft::bind_members(eng::ClassBinder<HbxIngredientCraft>& b) {
    b.property("obj_name", &HbxIngredientCraft::obj_name);
    b.property("obj_id_inv", &HbxIngredientCraft::obj_id_inv);
    b.property("qty_req", &HbxIngredientCraft::qty_req);
    b.property("qty_multiplier", &HbxIngredientCraft::qty_multiplier);
    b.property("qty_now", &HbxIngredientCraft::qty_now);
    b.property("requeriment_is_ok", &HbxIngredientCraft::requeriment_is_ok);
    b.method("update_qty_data", &HbxIngredientCraft::update_qty_data);
}

void HbxIngredientCraft::_enter_tree() {
    if (auto* icon = get_node_as<ButtonInventoryItem>("ButtonInventoryItem")) icon->set_item(obj_id_inv);
}

void HbxIngredientCraft::_ready() {
    if (auto* name = get_node_as<eng::Label>("Label")) name->set_text(obj_name);
    update_qty_data();
}

void HbxIngredientCraft::update_qty_data() {
    const int64_t needed = qty_req * qty_multiplier;
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without the global object the inventory is empty, so the count reads as 0.
    const eng::Dictionary inventory = vars ? vars->game_data.get("player_inventory").to_dictionary() : eng::Dictionary();
    // Nothing is held of what the game does not know, and a damaged count holds nothing.
    const eng::Value count = inventory.get(obj_id_inv, int64_t(0));
    const bool known = GVar::is_valid(GVar::Enum::INVENTORY_ITEM, obj_id_inv);
    // A count of another type or below zero becomes 0, so a stored -2 is shown as 0.
    qty_now = known && count.type() == eng::ValueType::INT ? std::max<int64_t>(0, count.to_int()) : 0;
    // With 2 per unit and a multiplier of 3, `needed` is 6: holding 5 fails and 6 passes. An
    // unknown id fails even when `needed` is 0.
    requeriment_is_ok = known && qty_now >= needed;
    if (auto* req = get_node_as<eng::Label>("Label2")) req->set_text(eng::cat("x ", needed));
    if (auto* held = get_node_as<eng::Label>("Label3")) {
        held->set_text(eng::cat(eng::tr("QTYNOW"), ": ", qty_now));
        held->add_color_override("font_color", eng::Color::html(requeriment_is_ok ? ENOUGH_COLOUR : SHORT_COLOUR));
    }
}

ENG_REGISTER_SCRIPT(HbxIngredientCraft, "src/ui_elements/hbx_ingredient_craft");

} // namespace qv
