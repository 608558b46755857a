#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/control.hpp"

namespace qv {

class ListPage;

// The pause menu's EQUIP page: the four slot types, the owned pieces of the slot shown, what the
// focused piece would do to her statistics, and wearing it. A piece is worn in every set at
// once, so equipment never changes with the set. Rebuilt from the record at every showing.
class EquipPage : public eng::Control {
    ENG_CLASS(EquipPage, eng::Control)
public:
    static constexpr int64_t SLOT_TYPES = 4;
    static constexpr std::array<const char*, SLOT_TYPES> selectable_type_equips = {"ACCESORY", "EQUIP_TOP",
                                                                                    "EQUIP_MID", "EQUIP_BOTTOM"};
    struct Stat {
        const char* key;  // the record's and the table's name
        const char* shown;
    };
    static constexpr std::array<Stat, 3> STATS = {{{"atk", "ATK"}, {"def", "DEF"}, {"int", "INT"}}};
    enum class BuffFrame : int { HIGHER = 0, LOWER = 1, UNCHANGED = 2 };

    // --- state
    int64_t selected_type_equip = 0;

    static void bind_members(eng::ClassBinder<EquipPage>& b);
    // The table row of a piece, or an empty dictionary (with a content-error line) when the
    // identifier is no piece or the table has no row for it; -1 (nothing worn) is quietly empty.
    static eng::Dictionary row_of(int64_t item);

    void update_equip_buttons(int64_t type_select);
    // ui_left / ui_right on the page: the slot type before or after, wrapping.
    void select_type_step(int64_t step);
    // Every frame while the page shows: only the toggle of the slot type shown looks pressed.
    void hold_type_toggle();

    void _on_BtnEquipType_pressed(int64_t type_select);
    void _on_BtnEquipItem_focus_entered(int64_t item_id);
    void _on_BtnEquipItem_pressed();

    ListPage* get_list() const;

private:
    void _draw_comparison(int64_t candidate);
};

} // namespace qv
