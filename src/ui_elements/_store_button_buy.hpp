#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/box_container.hpp"

namespace qv {

// One entry of the store's lists: the item's picture, its name on the button that takes the
// focus, and the unit price it is bought or sold at.
class StoreButtonBuy : public eng::HBoxContainer {
    ENG_CLASS(StoreButtonBuy, eng::HBoxContainer)
public:
    int64_t ide = -1;
    std::string type; // "inv", "equip", "treasure" or "key"
    std::string title;
    int64_t price = 0;
    std::string desc;

    static void bind_members(eng::ClassBinder<StoreButtonBuy>& b);
    // Takes "ide", "type", "name", "price" and "desc" from a list record and shows them; a key
    // that is missing or of another kind leaves its field as it was.
    void set_data(const eng::Dictionary& dat);
};

} // namespace qv
