#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace qv {

class ListPage;

// The pause menu's ALCHEMY page: for the current set, the whip's alloy and the action circuit,
// and a look at the abilities she owns, one kind at a time. Alloy and action are chosen per set;
// abilities work without being chosen, so the page only remembers the one last looked at.
class AlchemyPage : public eng::Control {
    ENG_CLASS(AlchemyPage, eng::Control)
public:
    enum class CircuitType : int64_t { ALLOY = 0, ACTION, ABILITY, SUBWEAPON };
    static constexpr int64_t TYPE_COUNT = 4;
    static constexpr int64_t SHOWN_TYPES = 3; // the sub-weapon is chosen on the HUD, never here
    static constexpr std::array<const char*, TYPE_COUNT> selectable_type_circuits = {"ALLOY", "ACTION", "ABILITY",
                                                                                      "SUBWEAPON"};
    static constexpr std::array<const char*, TYPE_COUNT> gamedata_ec_types = {
        "player_ec_alloy", "player_ec_action", "player_ec_ability", "player_ec_subweapon"};
    static constexpr const char* PAGE_NAME = "ALCHEMY";

    // --- state
    int64_t selected_type_circuit = 0;

    static void bind_members(eng::ClassBinder<AlchemyPage>& b);

    // The tab was shown: title, list and the look of the type buttons.
    void refresh_page();
    void update_ui_circuit();
    void update_alchemy_buttons();
    void update_attrb_elemental_icons(const eng::Array& attrbs);

    void _on_BtnPrevCircuitType_pressed();
    void _on_BtnNextCircuitType_pressed();
    void _on_BtnAlchemy_focus_entered(int64_t type, int64_t item);
    void _on_BtnEquipCircuit_pressed();
    void _on_TimerRefreshAlchemyBtns_timeout();
    void _on_ScrollContainerAlchemyBtns_entry_focused(int64_t item);

    // "MP: 008 - (...)." and its kin: the mana and time line of an action circuit.
    static std::string mana_line(int64_t mp_cost, int64_t time);

    ListPage* get_list() const;

private:
    void _step_type(int64_t step);
    bool _is_current_tab() const;
    eng::Task _scroll_next_frame();
    void _apply_touch_look();
};

} // namespace qv
