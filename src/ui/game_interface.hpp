#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object_id.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Input;
class TabContainer;
class TimeScaleOwner;
class Timer;
class Viewport;
} // namespace eng

namespace qv {

class MapPage;

// The in-game interface every playable room carries beside its scenario: it takes the scenario
// into its own 341 x 192 view, draws the HUD above it, runs the rules of regeneration, drains and
// statuses on its timers, and is the handle through which the room's objects reach the HUD,
// dialogues, notices and the pause. It keeps working while the game is paused.
//
// Made in code without its scene (tests do this), every step that needs a node the scene
// provides skips it quietly.
class GameInterface : public eng::Control {
    ENG_CLASS(GameInterface, eng::Control)
public:
    static constexpr int VIEW_W = 341;
    static constexpr int VIEW_H = 192;
    static constexpr int64_t NO_SUBWEAPON_FRAME = 9;

    // --- exported
    std::string area_title;
    bool reparent_scenario = true;
    eng::Array minimap_objects;
    eng::Array minimap_color_objects;
    bool enabled_quicksave = true;
    bool dialogs_change_music = true;
    bool can_use_carpatitia = true;
    bool enabled_map = true;

    // --- public state
    bool screen_scaling = false;
    bool show_title = false;
    bool first_entry_area = false;
    bool dialog_active = false;
    bool changing_set = false;
    bool changing_subweapon = false;
    bool can_use_carpatitia_death = true;

    // Immunity after a cure; the heroine's hurt box reads them by name too.
    eng::Timer* TimerNoNegStatusPoison = nullptr;
    eng::Timer* TimerNoNegStatusCurse = nullptr;
    eng::Timer* TimerNoNegStatusInjury = nullptr;

    GameInterface();
    static void bind_members(eng::ClassBinder<GameInterface>& b);

    void _ready() override;
    void _process(double delta) override;
    void _notification(int what) override;

    bool get_can_pause() const { return _can_pause; }
    void set_can_pause(bool value);
    // The map screen's map view and pointer and the minimap panel, null when the scene lacks them.
    MapPage* get_map_page() const;
    eng::Node* get_node2d_map() const;
    eng::Control* get_map_pointer() const;
    eng::Node* get_control_minimap() const;
    eng::Viewport* get_game_view() const;
    // The node at `path`, built first while it waits as a placeholder: the notices, titles and
    // boss bars only some moments show are built the first time one is wanted.
    eng::Node* get_widget(const eng::NodePath& path);

    // --- the HUD
    void update_hud_values(bool start_hp_tween = true);
    void update_stamina_stats();
    void update_set_info_quick();
    void set_visible_hud_elements(bool val = true);
    void set_visible_vgamepad(bool val = true);
    void refresh_minimap_config();
    void apply_negative_status(const std::string& negative_status = "NONE");
    void start_timers_negative_status();
    void on_terror_voduvez();
    void on_calm_voduvez();
    void update_sets_labels();

    // --- the pause menu's pages (their own classes; the interface only dispatches)
    // Most pages wait in the scene as stand-ins until the menu first opens, which builds them;
    // this builds them sooner. Once built, it does nothing.
    void build_pause_pages();
    void update_stats_pause();
    void update_equip_buttons(int64_t type_select);
    void _on_EquipTabContainer_tab_changed(int64_t tab);
    void _on_ButtonSwitchSet_set_changed(int64_t current_set);

    // --- buffs: the timers live here, the seconds left in VarsGlobal.buffs across rooms
    static constexpr std::array<const char*, 4> BUFFS = {"ATK", "DEF", "INT", "LCK"};
    void set_buff(const std::string& buff, double timeactive = 30);
    bool is_buff_active(const std::string& buff) const;
    void _check_timers_buff();
    void _on_timer_buff_timeout(const std::string& buff);

    // --- the photograph
    // Lays the overlay over the game; false when its scene cannot be made.
    bool open_daguerro();
    void _on_Daguerro_canceled();
    void _on_Daguerro_captured(const eng::Array& captured_arr, eng::Vector2 position_photo_spawn);
    void _add_fotograghy(int64_t itemid, eng::Vector2 _pos_spawn);

    // --- pausing and the menus' frame
    // Closes the pause menu as the player's own close does.
    void close_pause_menu() { _close_pause(); }
    // 0 the pause-menu page, 1 the map page; while the menu holds the pause, closes it.
    void pause_game(int64_t what_show = 0);
    void switch_subweapon(const std::string& dir = "next");
    void update_hud_switch_subweapon_icon();
    void update_vhs_setting();
    // One tab along in "prev" or "next", wrapping, a frame later.
    void _select_new_tab(eng::TabContainer* TabCont, const std::string& direction);
    void _on_QuickMenu_set_changed();
    // The map screen's page shown: it closes the marker menu and redraws the page.
    void _on_MapTabContainer_tab_changed(int64_t tab);
    // Whether the menu holds the pause (another pauser's hold is not the menu's).
    bool is_menu_open() const;

    // --- the OPTIONS and EXIT pages
    // `value` in percent; `key` is "sfx", "bgm" or "voice".
    void _on_AudioHSlider_value_changed(double value, const std::string& key);
    void _on_BtnShowMinimap_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                          const std::string& section, const std::string& key);
    void _on_BtnVisibilityMinimap_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                                const std::string& section, const std::string& key);
    void _on_BtnScreenFilter_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                           const std::string& section, const std::string& key);
    // To the main menu, first writing the slot's quick save when `quicksave`; a failed save
    // keeps the player in the menu.
    void _on_BtnExit_pressed(bool quicksave);
    void _on_BtnReturn_pressed();

    // --- death and revival
    void _on_Player_dead();
    void check_if_can_use_carpatitia_death();
    void _on_AnimationPlayerDeath_animation_finished(const std::string& anim_name, bool use_carpatitia = false);
    void _on_BtnContinueFromDeath_pressed();
    void _on_BtnUseCarpatitiaDeath_pressed();
    bool is_choosing_revival() const { return _can_choose_carpatitia_death; }

    // --- dialogues, notices and effects
    void start_dialog(const std::string& timeline);
    void show_tuto_screen(int64_t what, bool chang_hud_v = true);
    void show_circuit_desc(int64_t circuit, int64_t type);
    void show_flash(const std::string& anim = "flash", const std::string& clr = "c6c6c6", double speedplay = 1.0);
    void hide_blackrect();
    void show_notif_item_obtained(const std::string& txt = "Test", int64_t paneltype = 0);
    void show_levelup_reached();
    void show_levelup_message(const std::string& txt);
    void show_boss_title(const std::string& boss_txt);
    void show_radial_lines(double time_show = 1.0);
    void show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax);
    void show_quick_text(const std::string& txt, eng::Node* where_node, double offset_y = -75);
    // Until the item picker's own screen: the item is handed over when she has enough of it.
    void show_select_item_inventory(int64_t inv_id, const std::string& txt = "GIVEOBJECT", int64_t qty = 1);
    eng::Vector2 get_center_visible() const;
    void get_paper(int64_t paperid);

    void _on_DialogStart(const std::string& name);
    void _on_DialogEnd(const std::string& name, bool chang_hud_v = true);
    void _on_DialogSignal(const std::string& signal_name, const std::string& dialog_name);
    void _on_quick_text_ended(const std::string& txt);
    void _on_selected_item_inventory(int64_t item_id);
    void _on_select_item_inventory_closed();
    void _on_DramaticTitle_started();
    void _on_DramaticTitle_ended();
    // The key each pauser of this interface holds the game's pause under ("dialog", "title",
    // "picker"), made on first use.
    eng::Node* get_pause_key(const std::string& owner);
    // Loads the stage map into the map screen's map node, when the scene has one.
    void load_map_stage(bool nocache = false);

    // --- handlers the scene and the room's services connect
    void _on_MainViewport_size_changed();
    void _on_GameInterface_tree_exiting();
    void _on_Tween_tween_completed(eng::Object* object, const std::string& key);
    void _on_gamepad_connection_changed(bool connected);
    void _on_achievement_obtained(const std::string& id_ach);
    void _on_TimerStartHPTween_timeout();
    void _on_TimerStartRecoverStamina_timeout();
    void _on_TimerRecoverStamina_timeout();
    void _on_TimerRecoverMana_timeout();
    void _on_TimerReduceHPByPoison_timeout();
    void _on_TimerReduceMPByCurse_timeout();
    void _on_TimerRemovePoison_timeout();
    void _on_TimerRemoveCurse_timeout();
    void _on_TimerRemoveInjury_timeout();
    void _on_LowHP_BloodLayoutAnim();
    void _on_ThermalBar_started(const std::string& type);
    void _on_ThermalBar_value_changed(int64_t val, const std::string& type);
    void _on_ThermalBar_max_reached(const std::string& type);
    void _on_ThermalBar_stopped();

    // The room's scene name from its path: "res://stages/a/b.scene.json" gives "b".
    static std::string room_name_of(const std::string& path);
    // The mana one regeneration tick gives: 1, or by level while the witch's hat is worn.
    static int64_t mana_per_tick(bool witch_hat, int64_t level);

private:
    eng::Task _enter_room();
    eng::Task _reparent_node();
    eng::Task _raise_status_popup(eng::ObjectID popup, double rise);
    eng::Task _end_dialog(std::string name);
    eng::Node* _make_widget(const char* path);
    eng::Node* _open_tutorial(const std::string& name, bool chang_hud_v);
    eng::Task _pick_item(int64_t inv_id, std::string txt, int64_t qty);
    void _record_room();
    void _schedule_area_title();
    void _show_area_title();
    void _connect_services();
    void _connect_pages();
    void _set_volume_sliders();
    // The OPTIONS page once built, else null; its own names are unique inside its scene.
    eng::Node* _options_page() const;
    void _prepare_options_page();
    // The waiting pages built (only the one of that name, when given), the map page's map loaded.
    void _build_waiting_pages(const char* only);
    // The map tab as it stands (a stand-in until built), and the map page once built.
    eng::Node* _map_tab() const;
    MapPage* _built_map_page() const;
    // The room's cells marked visited as the map page marks them, while it is not built yet.
    eng::Task _record_visit();
    // The death screen, built the first time it is needed; its names are unique inside it.
    eng::Node* _death_screen();
    void _store_option(const std::string& section, const std::string& key, const eng::Value& value);
    void _on_page_equip_changed();
    void _on_page_alloy_changed();
    void _on_page_set_changed();
    void _hand_minimap_objects();
    void _apply_page_locks();
    void _on_player_stats_changed();
    void _close_pause();
    void _open_pause(int64_t what_show);
    void _handle_quick_set(const eng::Input& in);
    void _handle_map_page(const eng::Input& in);
    void _handle_equip_page(const eng::Input& in);
    void _change_set(const std::string& dir);
    eng::Task _step_tab(eng::ObjectID tabs, int direction);
    void _leave_to_save_slots();
    void _leave_to_room(const char* key);
    void _revive();
    void _continue_from_save();
    eng::Timer* _adopt_timer(const char* name);
    eng::Node* _get_no_poison_timer() const;
    eng::Node* _get_no_curse_timer() const;
    eng::Node* _get_no_injury_timer() const;
    eng::Timer* _buff_timer(const std::string& buff) const;

    struct ReleaseClaim {
        void operator()(eng::TimeScaleOwner* owner) const;
    };

    bool _can_pause = true;
    bool _pages_built = false;
    bool _entered = false;
    bool _dead = false;
    bool _death_ended = false;
    bool _can_choose_carpatitia_death = false;
    std::unique_ptr<eng::TimeScaleOwner, ReleaseClaim> _death_slow;
    eng::Ref<eng::PackedScene> _status_popup;
    std::string _music_style_at_dialog = "high";
};

} // namespace qv
