#pragma once

#include <string>

#include "engine/scene/node.hpp"

namespace qv {

// The ruins' shop and eating house: a word with the one behind the counter opens the room's
// store panel. While it is open the heroine stands still and the pause menu stays shut; both
// come back when the panel says it has closed.
class RuinsStore : public eng::Node {
    ENG_CLASS(RuinsStore, eng::Node)
public:
    std::string shopkeeper = "NPCGabriel"; // the scenario's figure who turns to her

    static void bind_members(eng::ClassBinder<RuinsStore>& b);
    void _ready() override;

    void _on_InteractShopkeeper_interact_requested();
    void _on_StoreInterface_closed();

    bool is_shopping() const { return _shopping; }

private:
    bool _shopping = false;
};

} // namespace qv
