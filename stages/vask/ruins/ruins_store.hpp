#pragma once

#include <string>

#include "engine/scene/await.hpp"
#include "stages/vask/ruins/ruins_room.hpp"

namespace qv {

// The ruins' shop and eating house: a word with the one behind the counter, then the room's
// store panel. While it is open the heroine stands still and the pause menu stays shut; both
// come back when the panel says it has closed.
class RuinsStore : public RuinsRoom {
    ENG_CLASS(RuinsStore, RuinsRoom)
public:
    std::string shopkeeper; // path from the scenario to the figure who turns to her; empty: none
    std::string greeting;   // the timeline the keeper greets her with; empty: the panel at once

    static void bind_members(eng::ClassBinder<RuinsStore>& b);

    void _on_InteractShopkeeper_interact_requested();
    void _on_StoreInterface_closed();

    bool is_shopping() const { return _shopping; }

private:
    eng::Task _greet_then_open();

    bool _shopping = false;
};

} // namespace qv
