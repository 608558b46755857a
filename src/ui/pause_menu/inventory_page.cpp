/*
 * Lists the items the player has some of, describes the focused one and uses it on request.
 * `update_inventory_grid` rebuilds the whole page from the record, while `update_inventory_data`
 * refreshes just the details of one item. The list's `entry_focused` signal, connected in
 * `_ready`, ties focus to those details. Using an item does not rebuild the list, so an entry that
 * has run out stays in place, dimmed, until the next rebuild drops it.
 */
#include "src/ui/pause_menu/inventory_page.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/button_inventory_item.hpp"

namespace qv {
namespace {

void set_text(eng::Node* node, const std::string& text) {
    if (auto* l = dynamic_cast<eng::Label*>(node)) l->set_text(text);
}

// An item none is left of keeps its place, dimmed.
void dim_icon(eng::Node* entry, bool dim) {
    if (auto* button = dynamic_cast<ButtonInventoryItem*>(entry)) button->set_icon_disabled(dim);
}

void set_shown(eng::Node* node, bool on) {
    if (auto* c = dynamic_cast<eng::CanvasItem*>(node)) c->set_visible(on);
}

// Null when the globals are absent or what they hold is no GameInterface; the result is handed to
// the item effect as it is.
GameInterface* game_interface() {
    VarsGlobal* v = VarsGlobal::singleton();
    return v ? dynamic_cast<GameInterface*>(v->GameInterface.get()) : nullptr;
}

} // namespace

void InventoryPage::bind_members(eng::ClassBinder<InventoryPage>& b) {
    b.method("update_inventory_grid", &InventoryPage::update_inventory_grid);
    b.method("update_inventory_data", &InventoryPage::update_inventory_data);
    b.method("_BtnItemInventory_focus_entered", &InventoryPage::_BtnItemInventory_focus_entered);
    b.method("_on_BtnUseItemInventory_pressed", &InventoryPage::_on_BtnUseItemInventory_pressed);
}

ListPage* InventoryPage::get_list() const { return get_node_as<ListPage>("%ScrollContInvGrid"); }

void InventoryPage::_ready() {
    if (ListPage* list = get_list())
        list->connect("entry_focused", eng::callable_mp(this, &InventoryPage::_BtnItemInventory_focus_entered));
}

void InventoryPage::update_inventory_grid() {
    VarsGlobal* v = VarsGlobal::singleton();
    ListPage* list = get_list();
    if (!v || !list) return;
    std::vector<ListPage::Item> items;
    // A disabled inventory leaves `items` empty and so looks just like one with nothing in it,
    // including the message and the disabled use button.
    if (!v->inventory_disabled) {
        const eng::Dictionary inventory = v->game_data.get("player_inventory").to_dictionary();
        for (const eng::Value& key : inventory.keys()) {
            // A key that names no item (an old or damaged save) is not listed.
            if (key.type() != eng::ValueType::INT || !GVar::is_valid(GVar::Enum::INVENTORY_ITEM, key.to_int())) continue;
            // A key can remain in the record with a count of 0, so the key alone doesn't earn an
            // entry. This is where an item used up earlier disappears from the list.
            if (ItemEffects::count_of(key.to_int()) > 0) items.push_back({key.to_int(), ""});
        }
    }
    list->rebuild(items, std::nullopt, false);
    auto* use = get_node_as<eng::BaseButton>("%BtnUseItemInventory");
    if (use) use->set_disabled(items.empty());
    // Handled here because an empty list gives no focus event to fill these labels. With entries
    // present, the focus handler writes them.
    if (items.empty()) {
        set_text(get_node_or_null("%InventoryItemTitle"), eng::tr("EMPTY_INVENTORY"));
        set_text(get_node_or_null("%InventoryItemDesc"), "");
        set_text(get_node_or_null("%InventoryItemQuantity"), "");
    }
    // The flag in the globals says disabled, so it is turned round once here. The plain statistics
    // and the separator are then shown in opposite cases.
    const bool equip_mode = !v->alchemy_equip_disabled;
    set_shown(get_node_or_null("%VBxStatsNoEquipMode"), !equip_mode);
    set_shown(get_node_or_null("%HSeparatorGridStat"), equip_mode);
    if (!equip_mode) {
        // The 0 asks for the base value, the same call the equip page compares its totals with.
        // These labels are refreshed just while their box is shown.
        set_text(get_node_or_null("%LblATKNoEquipMode"), eng::format_text("%d", {v->get_stat("atk", 0)}));
        set_text(get_node_or_null("%LblDEFNoEquipMode"), eng::format_text("%d", {v->get_stat("def", 0)}));
        set_text(get_node_or_null("%LblINTNoEquipMode"), eng::format_text("%d", {v->get_stat("int", 0)}));
    }
    // Stays last so that its button takes the focus over from whatever the rebuild above may have
    // focused. While the box is hidden, focus is left alone.
    if (auto* smol = get_node_as<eng::CanvasItem>("%VBxSmolVoduvez"); smol && smol->is_visible())
        if (auto* button = smol->get_node_as<eng::Control>("Button")) button->grab_focus();
}

void InventoryPage::update_inventory_data(int64_t item_ide) {
    const std::string name = GVar::name_of(GVar::Enum::INVENTORY_ITEM, item_ide);
    // An unknown identifier leaves the labels and the use button as they were.
    if (name.empty()) {
        eng::log_debug(eng::cat("InventoryPage: no item ", item_ide));
        return;
    }
    const int64_t n = ItemEffects::count_of(item_ide);
    set_text(get_node_or_null("%InventoryItemTitle"), eng::tr(name + "_TITLE"));
    set_text(get_node_or_null("%InventoryItemDesc"), eng::tr(name + "_DESC"));
    set_text(get_node_or_null("%InventoryItemQuantity"), eng::format_text("(%d)", {n}));
    // Follows the count for each item shown, so moving from a used-up entry to one with stock
    // turns the button on again.
    if (auto* use = get_node_as<eng::BaseButton>("%BtnUseItemInventory")) use->set_disabled(n == 0);
}

void InventoryPage::_BtnItemInventory_focus_entered(int64_t item_ide) {
    FuncsRoom::play_sfx("ui_changed_value");
    update_inventory_data(item_ide);
}

void InventoryPage::_on_BtnUseItemInventory_pressed() {
    ListPage* list = get_list();
    const std::optional<int64_t> item = list ? list->focused_id() : std::nullopt;
    auto* use = get_node_as<eng::BaseButton>("%BtnUseItemInventory");
    // A missing list also yields no item, so `list` can be used without a test from here on. The
    // disabled check covers calls that arrive although the button is off.
    if (!item || (use && use->is_disabled())) return;
    // A use that reports failure ends here, with labels and icon unchanged.
    if (!ItemEffects::use_from_inventory(*item, game_interface())) return;
    // Counted afresh after the use. With one item left, the count is now 0: its entry is dimmed,
    // the label reads "(0)" and the button goes off, so another press stops at the check above.
    if (ItemEffects::count_of(*item) == 0)
        for (size_t i = 0; i < list->entry_count(); ++i)
            if (list->id_at(i) == *item)
                dim_icon(list->entry_node_at(i), true);
    update_inventory_data(*item);
}

ENG_REGISTER_SCRIPT(InventoryPage, "src/ui/pause_menu/inventory_page");

} // namespace qv
