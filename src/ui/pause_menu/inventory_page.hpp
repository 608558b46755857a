#pragma once

#include <cstdint>

#include "engine/ui/control.hpp"

namespace qv {

class ListPage;

// The pause menu's INVENTORY page: a grid of the items she carries in the order she first got
// them (none of a kind: not shown), the focused one's name, text and count, and its use.
class InventoryPage : public eng::Control {
    ENG_CLASS(InventoryPage, eng::Control)
public:
    static constexpr const char* PAGE_NAME = "INVENTORY";

    static void bind_members(eng::ClassBinder<InventoryPage>& b);
    void _ready() override;

    void update_inventory_grid();
    void update_inventory_data(int64_t item_ide);
    void _BtnItemInventory_focus_entered(int64_t item_ide);
    void _on_BtnUseItemInventory_pressed();

    ListPage* get_list() const;
};

} // namespace qv
