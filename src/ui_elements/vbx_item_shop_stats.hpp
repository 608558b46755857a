#pragma once

#include <cstdint>

#include "engine/ui/box_container.hpp"

namespace qv {

// What a piece of equipment would make of the heroine's attack, defence and intellect in the
// current set, worn in place of what that slot holds now. Hidden for anything else.
class VbxItemShopStats : public eng::VBoxContainer {
    ENG_CLASS(VbxItemShopStats, eng::VBoxContainer)
public:
    int64_t equip_ide = -1; // GVar.EQUIPMENT, -1 for none

    static void bind_members(eng::ClassBinder<VbxItemShopStats>& b);
    void update_data();
};

} // namespace qv
