#pragma once

#include <cstdint>

#include "engine/ui/texture_button.hpp"

namespace qv {

// One item of a list of items: its icon from the items' sheet, dimmed while it cannot be used.
class ButtonInventoryItem : public eng::TextureButton {
    ENG_CLASS(ButtonInventoryItem, eng::TextureButton)
public:
    static constexpr double DIM_OPACITY = 0.4;

    int64_t item = 0; // an INVENTORY_ITEM value

    static void bind_members(eng::ClassBinder<ButtonInventoryItem>& b);
    void _enter_tree() override;
    // Another item: its icon shows at once.
    void set_item(int64_t value);

    // Only the icon's look: the button itself stays as it is.
    void set_icon_disabled(bool val);
};

} // namespace qv
