#pragma once

#include <cstdint>

#include "engine/ui/button.hpp"

namespace qv {

// An icon button of the inventory grid: the item's icon, dimmed once none is left.
class ButtonInventoryItem : public eng::Button {
    ENG_CLASS(ButtonInventoryItem, eng::Button)
public:
    // --- exported
    int64_t item = 0;

    static void bind_members(eng::ClassBinder<ButtonInventoryItem>& b);
    void _ready() override;

    void set_item(int64_t id);
    int64_t get_item() const { return item; }
    // Also dims the icon, so a used-up item still shows where it was.
    void set_disabled(bool disabled);
};

} // namespace qv
