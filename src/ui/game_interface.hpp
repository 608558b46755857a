#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The in-game interface of a playable room, as far as rooms need it: it registers itself, records
// the room entered, moves the scenario into its own 341 x 192 view and answers the calls the
// room's objects make of it.
class GameInterface : public eng::Node {
    ENG_CLASS(GameInterface, eng::Node)
public:
    static constexpr int VIEW_W = 341;
    static constexpr int VIEW_H = 192;

    bool reparent_scenario = true;
    bool enabled_map = true;
    bool enabled_quicksave = true;
    bool first_entry_area = false;
    bool changing_subweapon = false;
    eng::Array minimap_objects;

    static void bind_members(eng::ClassBinder<GameInterface>& b);

    void _ready() override;
    void _exit_tree() override;

    bool get_can_pause() const { return _can_pause; }
    void set_can_pause(bool value);

    void show_flash(const std::string& anim = "flash", const std::string& clr = "c6c6c6", double speedplay = 1.0);
    void hide_blackrect();
    void update_hud_values(bool start_hp_tween = true);
    void update_stamina_stats();
    void set_visible_vgamepad(bool val = true);
    void show_notif_item_obtained(const std::string& txt = "Test", int64_t paneltype = 0);
    // Until the real interface: what combat asks of it is only written to the log.
    void show_levelup_reached();
    void show_levelup_message(const std::string& txt);
    // Until the dialogue box: the timeline's start and end are announced, the end a frame later.
    void start_dialog(const std::string& timeline);
    // Until the item picker: the item is handed over at once when she has enough of it.
    void show_select_item_inventory(int64_t inv_id, const std::string& txt = "GIVEOBJECT", int64_t qty = 1);
    void show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax);
    void show_quick_text(const std::string& txt, eng::Node* where_node, double offset_y = -75);
    void show_circuit_desc(int64_t circuit, int64_t type);
    void apply_negative_status(const std::string& negative_status = "NONE");
    void start_timers_negative_status() {}

    // The room's scene name and path, from the current scene (or this node's owner).
    static std::string room_name_of(const std::string& path);

private:
    void _record_room();
    eng::Task _move_scenario();
    void _on_achievment_obtained(const eng::Value& id);
    eng::Task _run_dialog(std::string timeline);
    eng::Task _pick_item(int64_t inv_id, int64_t qty);

    bool _can_pause = true;
};

} // namespace qv
