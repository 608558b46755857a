#pragma once

// A recording stand-in for the in-game interface of a playable room, for tests of the objects that
// call it through `VarsGlobal.GameInterface` or by name. It holds the interface's fields and
// signals, records every operation in `log`, and does only what callers can observe: it sets and
// clears the global handle, shows the HUD with `can_pause`, pauses the tree while a dialogue
// runs, puts a quick text into the group "quick_text" while it shows, and owns the three
// no-status timers. Tests end the open dialogue or quick text with finish_dialog() and
// finish_quick_text(), and pick the offered item with select_item().
//
// It reaches VarsGlobal by name ("/root/VarsGlobal"), so it needs nothing of the game library.

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/timer.hpp"
#include "tests/support/call_log.hpp"

namespace qv::test {

class FakeGameInterface : public eng::Node {
    ENG_CLASS(FakeGameInterface, eng::Node)
public:
    // --- exported and public fields
    bool reparent_scenario = false;
    bool enabled_map = true;
    bool enabled_quicksave = true;
    bool first_entry_area = false;
    bool changing_subweapon = false;
    eng::Array minimap_objects;

    // --- what the fake shows, for assertions
    bool hud_visible = true;
    bool black_bars_visible = false;
    bool vgamepad_visible = true;
    std::string open_dialog;     // name of the running dialogue, empty when none
    std::string open_quick_text; // key of the shown quick text, empty when none
    int64_t offered_item = -1;   // item the picker asks for, -1 when closed
    int64_t offered_qty = 0;
    CallLog log;

    eng::Timer* TimerNoNegStatusPoison = nullptr;
    eng::Timer* TimerNoNegStatusCurse = nullptr;
    eng::Timer* TimerNoNegStatusInjury = nullptr;

    FakeGameInterface();
    static void bind_members(eng::ClassBinder<FakeGameInterface>& b);

    void _ready() override;
    void _exit_tree() override;

    bool get_can_pause() const { return _can_pause; }
    void set_can_pause(bool value);

    void start_dialog(const std::string& timeline);
    void show_flash(const std::string& anim = "flash", const std::string& clr = "c6c6c6", double speedplay = 1.0);
    void hide_blackrect();
    void update_hud_values(bool start_hp_tween = true);
    void update_stamina_stats();
    // Also shows or hides a child `VirtualGamepad`, as the interface does its own.
    void set_visible_vgamepad(bool val = true);
    void update_set_info_quick() { log.record("update_set_info_quick"); }
    void update_sets_labels() { log.record("update_sets_labels"); }
    void show_quick_text(const std::string& txt, eng::Node* where_node, double offset_y = -75);
    void show_notif_item_obtained(const std::string& txt = "Test", int64_t paneltype = 0);
    void show_levelup_reached();
    void show_levelup_message(const std::string& txt);
    void show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax);
    void show_circuit_desc(int64_t circuit, int64_t type);
    void show_select_item_inventory(int64_t inv_id, const std::string& txt = "GIVEOBJECT", int64_t qty = 1);
    void apply_negative_status(const std::string& negative_status = "NONE");
    void start_timers_negative_status();
    void _on_Player_dead();
    void on_terror_voduvez();
    void on_calm_voduvez();

    // --- test controls
    // Ends the running dialogue (or circuit tutorial) as the player would: the tree runs again
    // and `dialog_ended(name)` is emitted. False when none runs.
    bool finish_dialog();
    // The shown quick text goes: it leaves the group and `quick_text_ended(txt)` is emitted.
    bool finish_quick_text();
    // The item picker answers: `item_inventory_selected` and the tree runs again.
    bool select_item();
    // The picker is closed without choosing: `can_pause` back on, `select_item_inventory_closed`.
    bool close_item_picker();

private:
    void _begin_dialog(const std::string& name);
    eng::Node* _vars_global() const;

    bool _can_pause = true;
    eng::ObjectID _quick_text_node;
};

} // namespace qv::test
