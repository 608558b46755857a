#pragma once

#include <cstdint>

#include "engine/core/value.hpp"
#include "engine/ui/texture_button.hpp"

namespace qv {

// One slot of the medallion door: empty, or the medallion placed in it; a hint while focused.
class BtnMedallionDoor : public eng::TextureButton {
    ENG_CLASS(BtnMedallionDoor, eng::TextureButton)
public:
    static constexpr int64_t EMPTY = -1;

    int64_t ico = EMPTY; // a KEYS_OBJECTS value

    static void bind_members(eng::ClassBinder<BtnMedallionDoor>& b);
    void _ready() override;

    void update_ico(int64_t icn);
    void update_ico() { update_ico(ico); }

    // By name the slot's own value stands in for a missing argument.
    void _update_ico_by_name(const eng::Value& icn) { update_ico(icn.is_num() ? icn.to_int() : ico); }

    void _on_focus_entered();
    void _on_focus_exited();
};

} // namespace qv
