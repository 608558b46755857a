/*
 * Drives what is drawn over a room: the HUD bars and status timers, the pause menu, dialogues,
 * titles, notices and the death screen. _ready adopts the timers and starts _enter_room, a
 * coroutine that prepares the room behind a black cover and fades it at the end. The numbers live
 * in the VarsGlobal record: handlers change them there and redraw from it. Pauses go through
 * GamePause with one key node per owner, so the menu, a dialogue and a title hold and release
 * separately. Pages and large overlays may wait as placeholders until they are needed. Death ends
 * in a scene change.
 */
#include "src/ui/game_interface.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/text_case.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/screen_filter.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_numbers.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/map/mini_map.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui/pause_menu/alchemy_page.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "src/ui/pause_menu/collection_page.hpp"
#include "src/ui/pause_menu/equip_page.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"
#include "src/ui/pause_menu/map_page.hpp"
#include "src/ui/pause_menu/status_panel.hpp"
#include "src/ui/virtual_gamepad_slot.hpp"
#include "src/ui_elements/button_switch_set.hpp"
#include "src/ui_elements/gamepad_dpad_echo.hpp"

namespace qv {

namespace {

constexpr double PICKER_DELAY = 0.8;          // s before the picker opens
constexpr const char* PICKER_SCENE = "src/ui_elements/select_inventory_item";
constexpr double BLACK_FADE_TIME = 0.2;       // s, the entry's fade of BlackRect
constexpr int DIALOG_END_FRAMES = 2;          // the game runs again before dialog_ended
constexpr const char* FLASH_DEFAULT = "c6c6c6";
// A group name, not a scene: show_notif_item_obtained uses it to find and drop the older death
// panels of the notice column.
constexpr const char* ENEMY_DEATH_PANEL = "enemy_death_panel";
// The scenes below are instanced afresh for each use by _make_widget. A path that does not load
// costs a debug line, and the caller then goes on without the widget.
constexpr const char* QUICK_NOTIF_SCENE = "src/ui_elements/quick_notif";
constexpr const char* QUICK_TEXT_SCENE = "src/ui_elements/quick_text";
constexpr const char* LEVELUP_FULL_SCENE = "src/ui_elements/level_up_notif_full";
constexpr const char* RADIAL_LINES_SCENE = "src/ui_elements/radial_lines";
constexpr const char* TUTORIAL_SCENE = "src/ui_elements/tutorial_screen";
constexpr const char* DAGUERRO_SCENE = "src/ui_elements/daguerrotype_overlay";
constexpr const char* PHOTO_PICKUP_SCENE = "src/game_objects/drop_items/item_inventory";
constexpr int READY_FRAMES_WITHOUT_TIMER = 3; // outlasts the player placeholder's two frames
constexpr double HP_TRAIL_TIME = 2.0;         // s, the trailing damage bar's slide
constexpr double WARNING_PERCENT = 40.0;      // the warning bar shows at or below
constexpr double HEARTBEAT_PERCENT = 20.0;    // the heartbeat plays below
constexpr int64_t BLOOD_FULL_FROM = 20;       // blood drawn opaque from this much
constexpr double BLOOD_DIM = 0.4;             // opacity below it
constexpr double STAMINA_LOW_PERCENT = 40.0;
constexpr double STAMINA_DIM = 0.4;           // opacity of a low bar at a refresh
constexpr double STAMINA_DIM_REGEN = 0.5;     // and while it refills
constexpr int64_t STAMINA_PER_TICK = 3;
constexpr int64_t STAMINA_VIGOR_TICK = 9999999; // the boots fill it in one tick
// Cut to a whole number: a maximum of 130 loses 5 a tick (5.2), and a maximum below 25 loses
// nothing.
constexpr double POISON_SHARE = 0.04;         // of the maximum hit points, each tick
constexpr double CURSE_SHARE = 0.03;          // of the maximum mana, each tick
constexpr double POPUP_RISE = 60;             // px above the heroine
// With two statuses already in the record the next popup rises 60 + 15 x 2 = 90 px, so popups
// given together do not cover one another.
constexpr double POPUP_RISE_PER_STATUS = 15;  // px more for each status already set
constexpr double MINIMAP_OPACITY_DEFAULT = 0.8;
constexpr double HEARTBEAT_WEAK = 0.4, HEARTBEAT_STRONG = 0.1, HEARTBEAT_SECS = 0.3;
constexpr const char* STATUS_POPUP_SCENE = "src/ui_elements/negative_status_indication";
// Indexed by the set number, 0 being A. VarsGlobal::SET_COUNT must not grow past the letters given
// here, or update_sets_labels reads beyond the text.
constexpr const char* SET_LETTERS = "ABCD";
// Becomes the child node "PauseKey_menu". is_menu_open, _open_pause and _close_pause must agree on
// it, since the hold is recognised by that node.
constexpr const char* MENU_PAUSE_KEY = "menu";  // the pause menu's own hold
constexpr double DEATH_TIME_SCALE = 0.6;      // the death screen's slow motion
constexpr int64_t REVIVAL_HP = 10;
constexpr int64_t REVIVAL_CARPATITIA = 2;     // carried to be offered, taken above the easiest difficulty
constexpr const char* SAVE_SLOTS_SCENE = "src/screens/manage_savegame";
constexpr const char* MAIN_MENU_SCENE = "src/screens/main_menu";
constexpr double VOLUME_PERCENT = 100.0;         // sliders show percent, the settings keep fractions
constexpr double VOLUME_DEFAULT = 1.0;           // a fraction, for a volume never set
// Each name is used twice: as the key in the "audio" section of the settings and inside the node
// name "%HBox_" + key on the options page.
constexpr const char* VOLUME_KEYS[] = {"sfx", "bgm", "voice"};
constexpr const char* OPTIONS_PAGE = "OPTIONS";
constexpr const char* DEATH_SCREEN = "ControlDeath";
// Held while the lasting spell runs so each room brings it back; the save never carries it.
constexpr const char* LASTING_SPELL_FLAG = "lux_tenebris_started";
constexpr int64_t LASTING_SPELL_FLAG_TYPE = 1;

// Where the scene keeps what this code touches, looked up once.
struct Paths {
    // The view the scenario is moved into when reparent_scenario is set; get_center_visible reads
    // its canvas transform.
    eng::NodePath view{"ViewportContainer/Viewport"};
    eng::NodePath view_container{"ViewportContainer"};
    eng::NodePath hud_layer{"HUDLayer"};
    eng::NodePath minimap_panel{"HUDLayer/ControlMiniMap"};
    eng::NodePath minimap{"%MiniMap"};
    eng::NodePath black_rect{"BlackRect"};
    eng::NodePath flash_rect{"Flash"};
    eng::NodePath flash_anim{"%AnimationPlayerFlash"};
    eng::NodePath notif_column{"%VBxQuickNotif"};
    eng::NodePath levelup_message{"%LevelUpMessage"};
    eng::NodePath boss_title{"%BossTitle"};
    eng::NodePath enemy_info_anim{"%AnimShowEnemyInfo"};
    eng::NodePath enemy_info_name{"%LblEnemyNameInfo"};
    eng::NodePath enemy_info_bar{"%BarEnemyHealthInfo"};
    eng::NodePath enemy_info_attrs{"%HBxEnemyAttrInfo"};
    eng::NodePath tween{"Tween"};
    // _enter_room waits for this timer before it starts the statuses and lifts the cover; a scene
    // without it waits a few frames instead.
    eng::NodePath timer_ready{"TimerReady"};
    // While this one runs pause_game refuses, with the refusal sound.
    eng::NodePath timer_loaded{"TimerLoadedScenario"};
    eng::NodePath pause{"CtrlPause"};
    eng::NodePath pause_equip{"CtrlPause/Equip"};
    eng::NodePath pause_map{"CtrlPause/Map"};
    eng::NodePath vgamepad{"VirtualGamepad"};
    eng::NodePath hp{"HUDLayer/HUD/Base/HP"};
    eng::NodePath hp_damage{"HUDLayer/HUD/Base/HPDamage"};
    eng::NodePath hp_warning{"HUDLayer/HUD/Base/HPWarning"};
    eng::NodePath mp{"HUDLayer/HUD/Base/MP"};
    eng::NodePath mp_full{"HUDLayer/HUD/Base/MPFull"};
    eng::NodePath blade{"HUDLayer/HUD/Base/Blade"};
    eng::NodePath sp{"HUDLayer/HUD/Base/SP"};
    eng::NodePath icon_injured{"HUDLayer/HUD/Base/NegativeStatsIcons/Injured"};
    eng::NodePath icon_poisoned{"HUDLayer/HUD/Base/NegativeStatsIcons/Poisoned"};
    eng::NodePath icon_cursed{"HUDLayer/HUD/Base/NegativeStatsIcons/Cursed"};
    eng::NodePath anim_blood_outline{"HUDLayer/HUD/AnimBloodOutline"};
    eng::NodePath tween_hp{"HUDLayer/HUD/TweenHPBar"};
    // The pause between a loss of hit points and the slide of the trailing bar.
    eng::NodePath timer_hp_tween{"HUDLayer/HUD/TimerStartHPTween"};
    // The delay before stamina begins to refill; timer_stamina below then gives the single ticks.
    eng::NodePath timer_start_stamina{"HUDLayer/HUD/TimerStartRecoverStamina"};
    eng::NodePath timer_stamina{"HUDLayer/HUD/TimerRecoverStamina"};
    eng::NodePath timer_mana{"HUDLayer/HUD/TimerRecoverMana"};
    eng::NodePath timer_poison{"HUDLayer/HUD/TimerReduceHPByPoison"};
    eng::NodePath timer_curse{"HUDLayer/HUD/TimerReduceMPByCurse"};
    eng::NodePath lbl_hp{"%LblHPQuick"};
    eng::NodePath lbl_mp{"%LblMPQuick"};
    eng::NodePath lbl_bl{"%LblBLQuick"};
    eng::NodePath lbl_set{"%LblSet"};
    eng::NodePath lbl_set_info{"%LblSetInfo"};
    eng::NodePath jade_box{"%HBxJadeKey"};
    eng::NodePath jade_label{"%LblJadeKeyInfo"};
    eng::NodePath blood_layout{"%AnimBloodLayout"};
    // While it runs, _on_LowHP_BloodLayoutAnim gives neither the heartbeat sound nor the
    // vibration.
    eng::NodePath timer_play_snd{"TimerPlaySnd"};
    eng::NodePath timer_remove_poison{"TimerRemovePoison"};
    eng::NodePath timer_remove_curse{"TimerRemoveCurse"};
    eng::NodePath timer_remove_injury{"TimerRemoveInjury"};
    eng::NodePath gauge_heat{"%ThermalBarHeat"};
    eng::NodePath gauge_cold{"%ThermalBarCold"};
    eng::NodePath gauge_underwater{"%ThermalBarUnderWater"};
    eng::NodePath icon{"Icon"};
    eng::NodePath ice_layout{"%TextureIceLayout"};
    eng::NodePath ice_stars{"%ParticlesIceStar"};
    eng::NodePath black_bars{"%ControlCinematicBlackBars"};
    eng::NodePath terror_anim{"%CtrlTerrorLayout/AnimationPlayer"};
    eng::NodePath area_title{"%AreaTitle"};
    eng::NodePath dramatic_title{"%DramaticTitle"};
    eng::NodePath achievement_notif{"%AchievementNotif"};
    eng::NodePath equip_tabs{"%EquipTabContainer"};
    eng::NodePath map_tabs{"%MapTabContainer"};
    eng::NodePath subweapon_icon{"%CurrentSubweaponSprite"};
    eng::NodePath crt_overlay{"%CRTVHSAdd"};
};

// Built at the first call and shared from then on, so the path texts are not parsed again in
// _process, which looks nodes up every frame.
const Paths& paths() {
    static const Paths p;
    return p;
}

// Can be null, so callers test it first. _continue_from_save, _revive and _leave_to_room do not:
// they rely on the test in _on_AnimationPlayerDeath_animation_finished.
VarsGlobal* vars() { return VarsGlobal::singleton(); }

// A whole number of the record, 0 when it is missing or of another kind (a damaged save).
int64_t record_int(const char* key) {
    VarsGlobal* v = vars();
    if (!v) return 0;
    const eng::Value value = v->game_data.get(key);
    if (value.type() == eng::ValueType::INT) return value.to_int();
    // A real is held within 1e15 either way, which fits an int64_t and is still exact in a double.
    // Infinity and NaN are refused here and end as 0.
    if (value.type() == eng::ValueType::REAL && std::isfinite(value.to_real()))
        return eng::truncate_to_int(std::clamp(value.to_real(), -1e15, 1e15));
    return 0;
}

bool record_flag(const char* key) {
    VarsGlobal* v = vars();
    const eng::Value value = v ? v->game_data.get(key) : eng::Value();
    // A stored true is the one thing that counts: a number 1 or a text reads as false, just like a
    // missing entry.
    return value.type() == eng::ValueType::BOOL && value.to_bool();
}

// Writes the record without redrawing anything; the caller decides whether to refresh one bar or
// the whole HUD.
void set_record(const char* key, const eng::Value& value) {
    if (VarsGlobal* v = vars()) v->game_data.set(key, value);
}

// The identifier of the current set in a per-set list, -1 when the entry is not one.
int64_t per_set(const char* key) {
    VarsGlobal* v = vars();
    if (!v) return -1;
    const eng::Value entry = v->game_data.get(key).to_array().get(v->get_current_set());
    // The -1 for a damaged or missing entry is also what callers read as "nothing selected", so
    // both cases take the same path.
    return entry.type() == eng::ValueType::INT ? entry.to_int() : -1;
}

// value x 100 / maximum, 0 for an empty maximum.
double percent(int64_t value, int64_t max) {
    return max > 0 ? FuncsNumbers::get_percentage(double(value), double(max)) : 0.0;
}

void set_range(eng::Range* bar, int64_t value, int64_t max) {
    if (!bar) return;
    // The maximum goes in before the value, so that a value of 140 is set against a new maximum of
    // 150 and not against an old one of 100. A negative maximum from the record becomes 0.
    bar->set_max(double(std::max<int64_t>(max, 0)));
    bar->set_value(double(value));
}

void set_opacity(eng::CanvasItem* item, double alpha) {
    if (!item) return;
    // The colour is read back first so that a change of opacity keeps the tint the item already
    // has.
    eng::Color c = item->get_modulate();
    c.a = alpha;
    item->set_modulate(c);
}

void set_shown(eng::Node* node, bool visible) {
    // A null node or one that is not drawn fails the cast and is skipped, which lets callers pass
    // the result of a lookup straight in.
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(visible);
}

void play(eng::AnimationPlayer* anim, const char* name) {
    // A scene without the player or without that animation is passed over, so a reduced scene
    // still runs the code around it.
    if (anim && anim->has_animation(name)) anim->play(name);
}

void play_sfx(const char* name) { FuncsRoom::play_sfx(name); }

void start_timer(eng::Timer* timer) {
    if (timer) timer->start();
}

void stop_timer(eng::Timer* timer) {
    if (timer) timer->stop();
}

// A missing timer counts as not running. pause_game and the heartbeat therefore work in a scene
// that lacks the timers which would hold them back.
bool running(const eng::Timer* timer) { return timer && !timer->is_stopped(); }

bool setting_bool(const char* section, const char* key, bool fallback) {
    Config* config = Config::singleton();
    // Without the settings service the fallback stands in for the stored value. A stored value of
    // another kind is not converted either: the last line gives the fallback again.
    const eng::Value v = config ? config->get_value(section, key, fallback) : eng::Value(fallback);
    return v.type() == eng::ValueType::BOOL ? v.to_bool() : fallback;
}


} // namespace

GameInterface::GameInterface() {
    set_name("GameInterface");
    // The interface must go on while the tree is paused, because _process reads the very keys that
    // move through the menu and close it.
    set_pause_mode(eng::PauseMode::PROCESS);
    // The control lies over the room, so it must not take mouse events meant for what is beneath
    // it.
    set_mouse_filter(MOUSE_FILTER_IGNORE);
}

// Publishes members under the names that scenes and by-name connections use. Handlers joined with
// a text, such as "_on_DialogStart", are found through this table, so renaming an entry cuts those
// links without a compile error. The braces at the end of an entry hold default arguments.
void GameInterface::bind_members(eng::ClassBinder<GameInterface>& b) {
    b.property("area_title", &GameInterface::area_title);
    b.property("reparent_scenario", &GameInterface::reparent_scenario);
    b.property("minimap_objects", &GameInterface::minimap_objects);
    b.property("minimap_color_objects", &GameInterface::minimap_color_objects);
    b.property("enabled_quicksave", &GameInterface::enabled_quicksave);
    b.property("dialogs_change_music", &GameInterface::dialogs_change_music);
    // Bound through the setter, so writing it from outside also shows or hides the HUD and the
    // cinematic bars.
    b.property("can_pause", &GameInterface::get_can_pause, &GameInterface::set_can_pause);
    b.property("can_use_carpatitia", &GameInterface::can_use_carpatitia);
    b.property("enabled_map", &GameInterface::enabled_map);
    b.property("screen_scaling", &GameInterface::screen_scaling);
    b.property("show_title", &GameInterface::show_title);
    b.property("first_entry_area", &GameInterface::first_entry_area);
    b.property("dialog_active", &GameInterface::dialog_active);
    b.property("changing_set", &GameInterface::changing_set);
    b.property("changing_subweapon", &GameInterface::changing_subweapon);
    b.property("can_use_carpatitia_death", &GameInterface::can_use_carpatitia_death);
    // Reading this one can do work: get_node2d_map goes through get_map_page, which builds the
    // pause pages when the map page is still a placeholder.
    b.property_readonly("Node2DMap", &GameInterface::get_node2d_map);
    b.property_readonly("ControMiniMap", &GameInterface::get_control_minimap);
    b.property_readonly("MapPointer", &GameInterface::get_map_pointer);
    b.property_readonly("TimerNoNegStatusPoison", &GameInterface::_get_no_poison_timer);
    b.property_readonly("TimerNoNegStatusCurse", &GameInterface::_get_no_curse_timer);
    b.property_readonly("TimerNoNegStatusInjury", &GameInterface::_get_no_injury_timer);

    b.method("update_hud_values", &GameInterface::update_hud_values, {eng::Value(true)});
    b.method("update_stamina_stats", &GameInterface::update_stamina_stats);
    b.method("update_set_info_quick", &GameInterface::update_set_info_quick);
    b.method("set_visible_hud_elements", &GameInterface::set_visible_hud_elements, {eng::Value(true)});
    b.method("set_visible_vgamepad", &GameInterface::set_visible_vgamepad, {eng::Value(true)});
    b.method("refresh_minimap_config", &GameInterface::refresh_minimap_config);
    b.method("apply_negative_status", &GameInterface::apply_negative_status, {eng::Value("NONE")});
    b.method("start_timers_negative_status", &GameInterface::start_timers_negative_status);
    b.method("on_terror_voduvez", &GameInterface::on_terror_voduvez);
    b.method("on_calm_voduvez", &GameInterface::on_calm_voduvez);
    b.method("update_sets_labels", &GameInterface::update_sets_labels);
    b.method("update_stats_pause", &GameInterface::update_stats_pause);
    b.method("update_equip_buttons", &GameInterface::update_equip_buttons);
    b.method("_on_EquipTabContainer_tab_changed", &GameInterface::_on_EquipTabContainer_tab_changed);
    b.method("_on_ButtonSwitchSet_set_changed", &GameInterface::_on_ButtonSwitchSet_set_changed);
    b.method("_on_QuickMenu_set_changed", &GameInterface::_on_QuickMenu_set_changed);
    // The default 0 stands for the equipment side of the menu; 1 is the map, and
    // _on_BtnReturn_pressed passes -1, which is neither.
    b.method("pause_game", &GameInterface::pause_game, {eng::Value(0)});
    b.method("_on_AudioHSlider_value_changed", &GameInterface::_on_AudioHSlider_value_changed);
    b.method("_on_BtnShowMinimap_value_changed", &GameInterface::_on_BtnShowMinimap_value_changed);
    b.method("_on_BtnVisibilityMinimap_value_changed", &GameInterface::_on_BtnVisibilityMinimap_value_changed);
    b.method("_on_BtnScreenFilter_value_changed", &GameInterface::_on_BtnScreenFilter_value_changed);
    b.method("_on_BtnExit_pressed", &GameInterface::_on_BtnExit_pressed);
    b.method("_on_BtnReturn_pressed", &GameInterface::_on_BtnReturn_pressed);
    b.method("_on_MapTabContainer_tab_changed", &GameInterface::_on_MapTabContainer_tab_changed);
    b.method("update_hud_switch_subweapon_icon", &GameInterface::update_hud_switch_subweapon_icon);
    b.method("switch_subweapon", &GameInterface::switch_subweapon, {eng::Value("next")});
    b.method("_select_new_tab", &GameInterface::_select_new_tab);
    b.method("check_if_can_use_carpatitia_death", &GameInterface::check_if_can_use_carpatitia_death);
    // The default false covers the animation ending by itself, where the signal brings a name
    // alone: that ending continues from the save and spends nothing.
    b.method("_on_AnimationPlayerDeath_animation_finished", &GameInterface::_on_AnimationPlayerDeath_animation_finished,
             {eng::Value(false)});
    b.method("_on_BtnContinueFromDeath_pressed", &GameInterface::_on_BtnContinueFromDeath_pressed);
    b.method("_on_BtnUseCarpatitiaDeath_pressed", &GameInterface::_on_BtnUseCarpatitiaDeath_pressed);
    b.method("update_vhs_setting", &GameInterface::update_vhs_setting);
    b.method("start_dialog", &GameInterface::start_dialog);
    b.method("show_circuit_desc", &GameInterface::show_circuit_desc);
    b.method("show_tuto_screen", &GameInterface::show_tuto_screen, {eng::Value(true)});
    b.method("show_boss_title", &GameInterface::show_boss_title);
    b.method("show_radial_lines", &GameInterface::show_radial_lines, {eng::Value(1.0)});
    b.method("get_center_visible", &GameInterface::get_center_visible);
    b.method("get_paper", &GameInterface::get_paper);
    b.method("get_pause_key", &GameInterface::get_pause_key);
    b.method("set_buff", &GameInterface::set_buff, {eng::Value(30.0)});
    b.method("is_buff_active", &GameInterface::is_buff_active);
    b.method("_check_timers_buff", &GameInterface::_check_timers_buff);
    b.method("_on_timer_buff_timeout", &GameInterface::_on_timer_buff_timeout);
    b.method("_on_Daguerro_canceled", &GameInterface::_on_Daguerro_canceled);
    b.method("_on_Daguerro_captured", &GameInterface::_on_Daguerro_captured);
    b.method("_add_fotograghy", &GameInterface::_add_fotograghy);
    b.method("_on_DialogStart", &GameInterface::_on_DialogStart);
    // The default true brings the HUD back after a dialogue started by start_dialog, whose end
    // signal does not say what to do with it.
    b.method("_on_DialogEnd", &GameInterface::_on_DialogEnd, {eng::Value(true)});
    b.method("_on_DialogSignal", &GameInterface::_on_DialogSignal);
    b.method("_on_quick_text_ended", &GameInterface::_on_quick_text_ended);
    b.method("_on_selected_item_inventory", &GameInterface::_on_selected_item_inventory);
    b.method("_on_select_item_inventory_closed", &GameInterface::_on_select_item_inventory_closed);
    b.method("_on_DramaticTitle_started", &GameInterface::_on_DramaticTitle_started);
    b.method("_on_DramaticTitle_ended", &GameInterface::_on_DramaticTitle_ended);
    b.method("show_flash", &GameInterface::show_flash, {eng::Value("flash"), eng::Value("c6c6c6"), eng::Value(1.0)});
    b.method("hide_blackrect", &GameInterface::hide_blackrect);
    b.method("show_notif_item_obtained", &GameInterface::show_notif_item_obtained, {eng::Value("Test"), eng::Value(0)});
    b.method("show_levelup_reached", &GameInterface::show_levelup_reached);
    b.method("show_levelup_message", &GameInterface::show_levelup_message);
    b.method("show_quick_enemy_info", &GameInterface::show_quick_enemy_info);
    b.method("show_quick_text", &GameInterface::show_quick_text, {eng::Value(-75.0)});
    b.method("show_select_item_inventory", &GameInterface::show_select_item_inventory,
             {eng::Value("GIVEOBJECT"), eng::Value(1)});
    b.method("_on_Player_dead", &GameInterface::_on_Player_dead);
    b.method("load_map_stage", &GameInterface::load_map_stage, {eng::Value(false)});
    b.method("_on_MainViewport_size_changed", &GameInterface::_on_MainViewport_size_changed);
    b.method("_on_GameInterface_tree_exiting", &GameInterface::_on_GameInterface_tree_exiting);
    b.method("_on_Tween_tween_completed", &GameInterface::_on_Tween_tween_completed);
    b.method("_on_gamepad_connection_changed", &GameInterface::_on_gamepad_connection_changed);
    b.method("_on_achievement_obtained", &GameInterface::_on_achievement_obtained);
    b.method("_on_TimerStartHPTween_timeout", &GameInterface::_on_TimerStartHPTween_timeout);
    b.method("_on_TimerStartRecoverStamina_timeout", &GameInterface::_on_TimerStartRecoverStamina_timeout);
    b.method("_on_TimerRecoverStamina_timeout", &GameInterface::_on_TimerRecoverStamina_timeout);
    b.method("_on_TimerRecoverMana_timeout", &GameInterface::_on_TimerRecoverMana_timeout);
    b.method("_on_TimerReduceHPByPoison_timeout", &GameInterface::_on_TimerReduceHPByPoison_timeout);
    b.method("_on_TimerReduceMPByCurse_timeout", &GameInterface::_on_TimerReduceMPByCurse_timeout);
    b.method("_on_TimerRemovePoison_timeout", &GameInterface::_on_TimerRemovePoison_timeout);
    b.method("_on_TimerRemoveCurse_timeout", &GameInterface::_on_TimerRemoveCurse_timeout);
    b.method("_on_TimerRemoveInjury_timeout", &GameInterface::_on_TimerRemoveInjury_timeout);
    b.method("_on_LowHP_BloodLayoutAnim", &GameInterface::_on_LowHP_BloodLayoutAnim);
    b.method("_on_ThermalBar_started", &GameInterface::_on_ThermalBar_started);
    b.method("_on_ThermalBar_value_changed", &GameInterface::_on_ThermalBar_value_changed);
    b.method("_on_ThermalBar_max_reached", &GameInterface::_on_ThermalBar_max_reached);
    b.method("_on_ThermalBar_stopped", &GameInterface::_on_ThermalBar_stopped);

    b.signal("dialog_started", {"dialog_name"});
    b.signal("dialog_ended", {"dialog_name"});
    b.signal("dialog_signal_emitted", {"dialog_name", "signal_name"});
    b.signal("quick_text_ended", {"txt"});
    for (const char* s : {"alloy_changed", "equip_changed", "set_changed", "hud_updated", "boss_orb_obtained",
                          "game_exited", "item_inventory_selected", "select_item_inventory_closed"})
        b.signal(s);
}

// Keeps what lies between the last slash and the first dot after it: "a/b/room_12.x.y" gives
// "room_12". A text with neither comes back whole.
std::string GameInterface::room_name_of(const std::string& path) {
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name cannot shorten the result.
    if (size_t dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

// The steps include their upper level: with the hat, level 5 still gives 1, level 10 gives 2,
// level 11 gives 4, level 30 gives 6 and level 31 gives 8. Without the hat it is 1 at any level.
int64_t GameInterface::mana_per_tick(bool witch_hat, int64_t level) {
    if (!witch_hat || level <= 5) return 1;
    if (level <= 10) return 2;
    if (level <= 20) return 4;
    if (level <= 30) return 6;
    return 8;
}

// Prefers the timer the scene brings, with its own period. One made here becomes a child, so the
// interface owns it and it goes when the interface does.
eng::Timer* GameInterface::_adopt_timer(const char* name) {
    if (auto* timer = get_node_as<eng::Timer>(name)) return timer;
    auto* timer = new eng::Timer();
    timer->set_name(name);
    // Set on timers made here alone: such a timer must fire once and then read as stopped, since
    // set_buff and _check_timers_buff judge by that. A timer from the scene keeps its own setting.
    timer->set_one_shot(true);
    add_child(timer);
    return timer;
}

eng::Node* GameInterface::_map_tab() const {
    // What comes back may be the real page or the placeholder in its place; callers tell them
    // apart with a cast.
    eng::Node* tabs = get_node_or_null(paths().map_tabs);
    return tabs ? tabs->get_node_or_null(MapPage::PAGE_NAME) : nullptr;
}
// Null while the placeholder is still there. Code that must not set off the building of the pages
// uses this instead of get_map_page.
MapPage* GameInterface::_built_map_page() const { return dynamic_cast<MapPage*>(_map_tab()); }
MapPage* GameInterface::get_map_page() const {
    // Asked for from outside, the pages are built (this changes nothing a caller can see).
    if (!_built_map_page()) const_cast<GameInterface*>(this)->build_pause_pages();
    return _built_map_page();
}
eng::Node* GameInterface::get_node2d_map() const {
    MapPage* page = get_map_page();
    return page ? page->get_node_map() : nullptr;
}
eng::Control* GameInterface::get_map_pointer() const {
    MapPage* page = get_map_page();
    return page ? page->get_map_pointer() : nullptr;
}
eng::Node* GameInterface::get_control_minimap() const { return get_node_or_null(paths().minimap_panel); }
// Null when the scene has no view, which _reparent_node, the window handler and get_center_visible
// each check for.
eng::Viewport* GameInterface::get_game_view() const { return get_node_as<eng::Viewport>(paths().view); }
eng::Node* GameInterface::_get_no_poison_timer() const { return TimerNoNegStatusPoison; }
eng::Node* GameInterface::_get_no_curse_timer() const { return TimerNoNegStatusCurse; }
eng::Node* GameInterface::_get_no_injury_timer() const { return TimerNoNegStatusInjury; }

// ---------------------------------------------------------------- entry

void GameInterface::_ready() {
    // The immunity timers are fields others hold: the scene sets their periods; made in code, the
    // interface still has them.
    TimerNoNegStatusPoison = _adopt_timer("TimerNoNegStatusPoison");
    TimerNoNegStatusCurse = _adopt_timer("TimerNoNegStatusCurse");
    TimerNoNegStatusInjury = _adopt_timer("TimerNoNegStatusInjury");
    for (const char* buff : BUFFS) {
        // The name is "TimerBuff" plus the buff, and _buff_timer puts the same name together
        // later, so the two must stay alike.
        eng::Timer* timer = _adopt_timer(eng::cat("TimerBuff", buff).c_str());
        // Made in code, a buff waits while the game is paused; the scene may say otherwise.
        if (!has_node(eng::NodePath(eng::cat("TimerBuff", buff))) || timer->get_pause_mode() == eng::PauseMode::INHERIT)
            timer->set_pause_mode(eng::PauseMode::STOP);
        // Copied into a string of its own because the callback holds it long after this loop has
        // ended.
        const std::string name = buff;
        timer->connect("timeout", eng::Callable::from_function(this, [this, name](std::span<const eng::Value>) {
                           _on_timer_buff_timeout(name);
                           return eng::Value();
                       }));
    }
    // The scene may have joined this handler by name already. Both forms are looked for, since a
    // second connection would run the leaving steps twice.
    const eng::Callable leave = eng::callable_mp(this, &GameInterface::_on_GameInterface_tree_exiting);
    if (!is_connected("tree_exiting", this, "_on_GameInterface_tree_exiting") && !is_connected("tree_exiting", leave))
        connect("tree_exiting", leave);
    // The task is not awaited: _ready returns while the rest of the entry goes on over later
    // frames, so the room must not count on the interface being ready at that point.
    _enter_room();
}

// The order matters. Cover, pauses and time scale come first, then the interface is registered,
// then the room is recorded, and after the wait come the statuses, the page locks and the fade.
// Steps that read the record, such as _record_visit, need _record_room done before them.
eng::Task GameInterface::_enter_room() {
    const Paths& p = paths();
    // 1 to 5: the overlays and the cover (the pages hide their buttons of other builds when built).
    set_visible_vgamepad();
    update_hud_switch_subweapon_icon();
    for (const char* hidden : {"%ControlStats", "%ControlChangeSet", "%CurrentSubweaponSprite"}) set_shown(get_node_or_null(hidden), false);
    update_sets_labels();
    // Shown before anything is built, so that the half-prepared room stays out of sight until
    // hide_blackrect at the end.
    set_shown(get_node_or_null(p.black_rect), true);
    // 6: a room starts in plain air at plain speed.
    if (Audio* audio = Audio::singleton()) audio->underwater_filter_enabled(false);
    eng::Engine::get().reset_time_scale();
    // 7, 8, 12, 14: the gauge, achievements, the window and gamepads.
    _connect_services();
    // 9: whatever paused the last room is over.
    if (GamePause* pause = GamePause::singleton()) pause->clear();
    // A direction still held on the touch stick when the room changed is let go unless a finger is
    // really there.
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
    for (const eng::NodePath* page : {&p.pause, &p.pause_equip, &p.pause_map}) set_shown(get_node_or_null(*page), false);
    // 10, 11: stamina refills from what the scene's bar shows; no trail yet.
    _on_TimerStartRecoverStamina_timeout();
    if (auto* damage = get_node_as<eng::Range>(p.hp_damage)) damage->set_value(0);
    _on_MainViewport_size_changed();
    // 13: from here on the room's objects reach the interface.
    if (VarsGlobal* v = vars()) v->GameInterface = this;
    _hand_minimap_objects();
    // Needs the room as parent, and goes on over the next frame, so the steps below run while the
    // scenario is still on its way into the view.
    if (reparent_scenario) _reparent_node();
    refresh_minimap_config();
    // Before load_map_stage and _record_visit, because the visit is noted under the "current_room"
    // written here.
    _record_room();
    load_map_stage();
    _record_visit();
    // Left alone when it already runs, so the time goes on across rooms instead of being started
    // again at each door.
    if (Stopwatch* sw = Stopwatch::singleton(); sw && !sw->is_active) sw->start();
    // Sets the flags and the record, no more; the title itself waits for the cover's fade to
    // complete.
    _schedule_area_title();
    // Without the trail: the bars are filled for the first time here, and that is no loss of hit
    // points to show.
    update_hud_values(false);
    update_vhs_setting();

    // 24: the placeholder sets the menu locks meanwhile.
    if (auto* ready = get_node_as<eng::Timer>(p.timer_ready)) {
        // Started before the wait, as a timer that is not running would give no timeout and the
        // cover would stay.
        ready->start();
        co_await eng::wait_signal(ready, "timeout");
    } else {
        for (int i = 0; i < READY_FRAMES_WITHOUT_TIMER; ++i) co_await eng::next_frame();
    }
    // Asked after the wait rather than before it, when the room has settled. The method is checked
    // for because the node may be of another kind.
    if (eng::Node* minimap = get_node_or_null(p.minimap); minimap && minimap->has_method("refresh_minimap_limits"))
        minimap->call("refresh_minimap_limits");
    // A status runs its full time again in every room it is carried into.
    start_timers_negative_status();
    _check_timers_buff();
    _apply_page_locks();
    _entered = true;
    update_hud_values();
    hide_blackrect();
}

void GameInterface::_connect_services() {
    const Paths& p = paths();
    if (ThermalBar* gauge = ThermalBar::singleton()) {
        // The bars take over the present value and maximum but stay hidden;
        // _on_ThermalBar_value_changed shows the one that matches the gauge's type.
        for (const eng::NodePath* bar : {&p.gauge_heat, &p.gauge_cold, &p.gauge_underwater}) {
            eng::Node* node = get_node_or_null(*bar);
            set_shown(node, false);
            if (node) set_shown(node->get_node_or_null(p.icon), false);
            if (auto* range = dynamic_cast<eng::Range*>(node)) set_range(range, gauge->value, gauge->max_value);
        }
        gauge->connect("started", eng::callable_mp(this, &GameInterface::_on_ThermalBar_started));
        gauge->connect("value_changed", eng::callable_mp(this, &GameInterface::_on_ThermalBar_value_changed));
        gauge->connect("max_reached", eng::callable_mp(this, &GameInterface::_on_ThermalBar_max_reached));
        gauge->connect("stopped", eng::callable_mp(this, &GameInterface::_on_ThermalBar_stopped));
    }
    if (Achievments* ach = Achievments::singleton())
        ach->connect("achievment_obtained", eng::callable_mp(this, &GameInterface::_on_achievement_obtained));
    // The root window is what changes size, and _on_MainViewport_size_changed works out the inner
    // view from it.
    if (auto* window = dynamic_cast<eng::Viewport*>(get_tree()->get_root()))
        window->connect("size_changed", eng::callable_mp(this, &GameInterface::_on_MainViewport_size_changed));
    if (Gamepad* pad = Gamepad::singleton())
        pad->connect("gamepad_connection_changed", eng::callable_mp(this, &GameInterface::_on_gamepad_connection_changed));
}

void GameInterface::_hand_minimap_objects() {
    eng::Node* minimap = get_node_or_null(paths().minimap);
    if (!minimap || !minimap->has_method("add_object")) return;
    // Entry i of the objects belongs with entry i of the colours. An object whose node is not
    // found is still handed over, as null, in its place in the order.
    for (size_t i = 0; i < minimap_objects.size(); ++i) {
        // Scenes write paths and colours as texts too; anything else counts as missing.
        const eng::Value entry = minimap_objects.get(int64_t(i));
        eng::Node* node = nullptr;
        if (entry.type() == eng::ValueType::NODE_PATH) node = get_node_or_null(entry.to_node_path());
        else if (entry.type() == eng::ValueType::STRING) node = get_node_or_null(eng::NodePath(entry.to_string()));
        const eng::Value colour = minimap_color_objects.get(int64_t(i));
        // White stands for no usable colour. It is set again after a failed parse because the
        // parser writes into the same variable.
        eng::Color shown(1, 1, 1, 1);
        if (colour.type() == eng::ValueType::COLOR) shown = colour.to_color();
        else if (colour.type() == eng::ValueType::STRING && !eng::Color::parse_html(colour.to_string(), shown))
            shown = eng::Color(1, 1, 1, 1);
        minimap->call("add_object", eng::Value(node), eng::Value(shown));
    }
}

void GameInterface::_record_room() {
    VarsGlobal* v = vars();
    eng::Node* room = get_parent();
    if (!v || !room) return;
    const std::string path = room->get_filename();
    if (path.empty()) return; // a room built in code has no file to come back to
    const std::string name = room_name_of(path);
    v->game_data.set("current_room", name);
    v->game_data.set("current_room_path", path);
    // A list of another kind is replaced by a new one, and a name already in it is not added
    // again, so going back and forth leaves one entry per room.
    const eng::Value old = v->game_data.get("visited_rooms");
    eng::Array visited = old.type() == eng::ValueType::ARRAY ? old.to_array() : eng::Array();
    if (!visited.has(name)) visited.push_back(name);
    v->game_data.set("visited_rooms", visited);
}

void GameInterface::_schedule_area_title() {
    VarsGlobal* v = vars();
    // Leaves when the room has no title or the same one as the last recorded, so moving between
    // rooms of one area announces it once.
    if (!v || area_title.empty() || area_title == v->game_data.get("current_area_title", "").to_string()) return;
    v->game_data.set("current_area_title", area_title);
    const eng::Value shown = v->game_data.get("visited_areas_title");
    // Decides the form: an area not yet in the visited list gets the full-screen title, a known
    // one the small banner. The list itself is extended when the title is shown.
    first_entry_area = !(shown.type() == eng::ValueType::ARRAY && shown.to_array().has(area_title));
    show_title = true;
}

void GameInterface::_apply_page_locks() {
    const Paths& p = paths();
    VarsGlobal* v = vars();
    // The map page is built now, behind the room's cover, so that it is ready long before the
    // menu first shows it (its map takes a few frames to lay out).
    _build_waiting_pages(MapPage::PAGE_NAME);
    if (!enabled_map) {
        // Runs after refresh_minimap_config, whose opacity it must replace. With alpha 0 both
        // nodes stay in the tree, so lookups of the map go on working.
        set_opacity(dynamic_cast<eng::CanvasItem*>(get_control_minimap()), 0.0);
        set_opacity(dynamic_cast<eng::CanvasItem*>(_map_tab()), 0.0);
    }
    if (!v) return;
    // Either of two things asks for the early build: the inventory being switched off, or this one
    // character, for whom a panel of the page is shown further down.
    const bool smol = v->current_player_char == "smol_voduvez";
    // These change the inventory page itself, so it is built now rather than at the first pause.
    if (v->inventory_disabled || smol) build_pause_pages();
    auto* equip = get_node_as<eng::TabContainer>(p.equip_tabs);
    // The page's own nodes are unique inside its scene only.
    eng::Node* inventory = equip ? equip->get_node_or_null(InventoryPage::PAGE_NAME) : nullptr;
    if (v->inventory_disabled) {
        // The first tab gets a new title because its item columns are hidden just below and the
        // status part is what remains.
        if (equip && equip->get_tab_count() > 0) equip->set_tab_title(0, eng::tr("STATS"));
        if (inventory) {
            set_shown(inventory->get_node_or_null("%VBxInventoryRSide"), false);
            set_shown(inventory->get_node_or_null("%ScrollContInvGrid"), false);
        }
    }
    if (smol && inventory) set_shown(inventory->get_node_or_null("%VBxSmolVoduvez"), true);
    // A page still waiting to be built goes as its stand-in.
    if (v->alchemy_equip_disabled && equip)
        for (const char* page : {"ALCHEMY", "EQUIP"})
            if (eng::Node* tab = equip->get_node_or_null(page)) tab->free();
}

// Moves the room's "GameScenario" into the inner view. It takes two steps with a frame between
// them, since the node has to be out of the room before another parent can take it.
eng::Task GameInterface::_reparent_node() {
    eng::Node* room = get_parent();
    eng::Node* scenario = room ? room->get_node_or_null("GameScenario") : nullptr;
    if (!scenario) co_return;
    refresh_minimap_config();
    // Held as a reference that is asked again after the wait: the scenario can be freed during
    // that frame, and a plain pointer would not show it.
    const eng::ObjectRef<eng::Node> sref(scenario);
    // Out of the room at the end of this frame, as the room finishes its ready steps.
    room->call_deferred("remove_child", eng::Value(scenario));
    co_await eng::next_frame();
    scenario = sref.get();
    eng::Viewport* view = get_game_view();
    // A scenario that still has a parent was not taken out, and adding it to a second one must not
    // be tried.
    if (!scenario || scenario->get_parent() || !view) co_return;
    // Marked first, so that leaving the view at the room's end clears the room's handle.
    scenario->set("reparented", true);
    view->add_child(scenario);
    eng::Node* player = FuncsRoom::player();
    if (player && player->has_signal("stats_changed")) {
        // Joined once, behind the check, because the same heroine may already be connected. Each
        // change of her stats then redraws the bars with the trail.
        const eng::Callable refresh = eng::callable_mp(this, &GameInterface::_on_player_stats_changed);
        if (!player->is_connected("stats_changed", refresh)) player->connect("stats_changed", refresh);
    }
}

void GameInterface::_on_player_stats_changed() { update_hud_values(true); }

void GameInterface::hide_blackrect() {
    const Paths& p = paths();
    auto* rect = get_node_as<eng::CanvasItem>(p.black_rect);
    auto* tween = get_node_as<eng::Tween>(p.tween);
    if (!rect || !tween) return;
    // A cover that is already clear, or a tween already at work, leaves the call without effect,
    // so a second call does not start the fade over.
    if (rect->get_modulate().a <= 0.0 || tween->is_active()) return;
    // When this ends, _on_Tween_tween_completed recognises the cover by object and property and
    // goes on to the area title.
    tween->interpolate_property(rect, "modulate:a", 1.0, 0.0, BLACK_FADE_TIME);
    tween->start();
}

void GameInterface::_on_Tween_tween_completed(eng::Object* object, const std::string& key) {
    // The search from position 0 is a test for the start of the text: "modulate:a" passes, another
    // property of the cover does not. With no title waiting nothing happens.
    if (!object || object != get_node_or_null(paths().black_rect) || key.rfind("modulate", 0) != 0 || !show_title) return;
    _show_area_title();
}

void GameInterface::_show_area_title() {
    VarsGlobal* v = vars();
    if (!v) return;
    const std::string key = v->game_data.get("current_area_title", "").to_string();
    std::string text = eng::tr(key);
    // A translation equal to its key means there is none, so the key itself is made presentable.
    if (text == key) text = eng::capitalize(key);
    if (first_entry_area) {
        // The area is noted as visited here, when its large title comes up, so later entries
        // choose the banner.
        eng::Value shown = v->game_data.get("visited_areas_title");
        eng::Array list = shown.type() == eng::ValueType::ARRAY ? shown.to_array() : eng::Array();
        if (!list.has(area_title)) list.push_back(area_title);
        v->game_data.set("visited_areas_title", list);
        // The full-screen title gives the pause back when it ends; without one the HUD stays.
        if (eng::Node* title = get_widget(paths().dramatic_title); title && title->has_method("show_title")) {
            // Taken away before the title starts; _on_DramaticTitle_ended is what gives it back.
            // The check on the widget comes first because without a title no end would come.
            set_can_pause(false);
            title->call("show_title", text);
        }
        return;
    }
    if (eng::Node* banner = get_widget(paths().area_title); banner && banner->has_method("play"))
        banner->call("play", text);
}

void GameInterface::_on_MainViewport_size_changed() {
    // Either the player's setting or the room's own screen_scaling is enough to turn this on.
    if (!setting_bool("video", "screen_scaling", false) && !screen_scaling) return;
    eng::Viewport* view = get_game_view();
    auto* window = get_tree() ? dynamic_cast<eng::Viewport*>(get_tree()->get_root()) : nullptr;
    if (!view || !window) return;
    const eng::Vector2 size = window->get_window_size();
    // A window without area, as when minimised, is left alone; the divisions below need both sides
    // to be at least 1.
    if (size.x < 1 || size.y < 1) return;
    view->set_size(size);
    // The frame is drawn at the window's size while the game keeps its logical coordinates. The
    // container is scaled the other way to match: a window twice the logical width gives a scale
    // of 0.5 across.
    view->set_size_override(true, eng::Vector2(VIEW_W, VIEW_H));
    view->set_size_override_stretch(true);
    // The frame comes at the window's size; the container still covers the logical view.
    if (auto* container = get_node_as<eng::Control>(paths().view_container))
        container->set_scale(eng::Vector2(VIEW_W / size.x, VIEW_H / size.y));
}

void GameInterface::_notification(int what) {
    Super::_notification(what);
    // A paused tree is left as it is: pause_game acts as a switch, and with the menu open on the
    // equipment the call would close it when the window loses focus.
    if (what != eng::NOTIFICATION_WM_FOCUS_OUT || !get_tree() || get_tree()->is_paused()) return;
    // A debug build does not pause here, so the game runs on while another window is in use.
    if (!Features::check("debug")) pause_game(0);
}

void GameInterface::_on_gamepad_connection_changed(bool connected) {
    // A pad lost while the menu is open must not close it under the player.
    if (!connected && !is_menu_open()) pause_game(0);
}

void GameInterface::_on_achievement_obtained(const std::string& id_ach) {
    // Without the banner the achievement goes to the log instead.
    if (eng::Node* notif = get_widget(paths().achievement_notif); notif && notif->has_method("show_notif"))
        notif->call("show_notif", id_ach);
    else eng::log_info(eng::cat("GameInterface: achievement ", id_ach));
}

void GameInterface::_on_GameInterface_tree_exiting() {
    // The seconds left go with her into the next room.
    _check_timers_buff();
    // Compared first because the next room's interface may have registered itself before this one
    // leaves, and its handle must not be wiped.
    if (VarsGlobal* v = vars(); v && v->GameInterface.get() == this) v->GameInterface = nullptr;
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ec_charging");
}

// ---------------------------------------------------------------- buffs

eng::Timer* GameInterface::_buff_timer(const std::string& buff) const {
    // Only the names in BUFFS are looked up, so an unknown text gives null instead of reaching
    // some other node through a path made up from it.
    for (const char* known : BUFFS)
        if (buff == known) return get_node_as<eng::Timer>(eng::NodePath(eng::cat("TimerBuff", buff)));
    return nullptr;
}

void GameInterface::set_buff(const std::string& buff, double timeactive) {
    eng::Timer* timer = _buff_timer(buff);
    // Written as "not above zero" so that NaN is refused along with zero and negative times.
    if (!timer || !(timeactive > 0.0)) {
        eng::log_debug(eng::cat("GameInterface: no buff \"", buff, "\" to start"));
        return;
    }
    // A running buff keeps its own end.
    if (!timer->is_stopped()) return;
    set_shown(get_node_or_null(eng::NodePath(eng::cat("%Lbl", buff, "Buff"))), true);
    timer->start(timeactive);
    // The full time is stored at the start, and _check_timers_buff later replaces it with what is
    // left.
    if (VarsGlobal* v = vars()) v->buffs.set(buff, timeactive);
}

bool GameInterface::is_buff_active(const std::string& buff) const { return running(_buff_timer(buff)); }

// Serves both ends of a room. On leaving, a running timer writes its remaining seconds; on
// entering, the stopped timer starts from them. A buff of 30 s with 12 s left goes out as 12 and
// runs 12 s in the next room.
void GameInterface::_check_timers_buff() {
    VarsGlobal* v = vars();
    if (!v) return;
    for (const char* buff : BUFFS) {
        const eng::Value left = v->buffs.get(buff, 0.0);
        // A whole number is taken as well as a real; any other kind counts as no time left, and
        // the buff is passed over.
        const double seconds = left.type() == eng::ValueType::REAL || left.type() == eng::ValueType::INT ? left.to_real() : 0.0;
        if (!(seconds > 0.0)) continue;
        eng::Timer* timer = _buff_timer(buff);
        if (!timer) continue;
        if (timer->is_stopped()) set_buff(buff, seconds);
        else v->buffs.set(buff, timer->get_time_left());
    }
}

void GameInterface::_on_timer_buff_timeout(const std::string& buff) {
    // The zero matters: the stored time is not counted down while the timer runs, so without this
    // _check_timers_buff would start the finished buff again.
    if (VarsGlobal* v = vars()) v->buffs.set(buff, 0.0);
    set_shown(get_node_or_null(eng::NodePath(eng::cat("%Lbl", buff, "Buff"))), false);
}

// ---------------------------------------------------------------- the photograph

bool GameInterface::open_daguerro() {
    // Made before the menu is closed, so that a failure returns false with the pause as it was.
    eng::Node* overlay = _make_widget(DAGUERRO_SCENE);
    if (!overlay) return false;
    _close_pause();
    overlay->connect("canceled", eng::callable_mp(this, &GameInterface::_on_Daguerro_canceled));
    overlay->connect("captured", eng::callable_mp(this, &GameInterface::_on_Daguerro_captured));
    // Added once the current calls are done. From then on pause_game refuses for as long as a node
    // is in the group "daguerro_overlay".
    call_deferred("add_child", overlay);
    return true;
}

void GameInterface::_on_Daguerro_canceled() {
    const int64_t plate = int64_t(GVar::INVENTORY_ITEM::DAGERROPLATE);
    // Gives one plate back, so whoever opens the overlay has to have taken one from the inventory
    // beforehand.
    ItemEffects::set_count(plate, ItemEffects::count_of(plate) + 1);
    play_sfx("ui_incorrect");
    FuncsRoom::notify(eng::tr("CAPTUREIMGCANCELED"));
}

void GameInterface::_on_Daguerro_captured(const eng::Array& captured_arr, eng::Vector2 position_photo_spawn) {
    show_flash();
    for (const char* sfx : {"skull_impact", "spell_shoot5", "ec_pasive_activate"}) play_sfx(sfx);
    // With nothing in the picture there is still a photograph, the plain one, and the birds of the
    // room are not disturbed.
    if (captured_arr.size() == 0) {
        _add_fotograghy(int64_t(GVar::INVENTORY_ITEM::FOTOGRAPHY), position_photo_spawn);
        return;
    }
    // Pairs each name the overlay can report with its own photograph. A new kind needs a line
    // here, since a name not in the table yields no pickup.
    static constexpr std::array<std::pair<const char*, GVar::INVENTORY_ITEM>, 5> BIRDS = {{
        {"guardabarranco", GVar::INVENTORY_ITEM::FOTOGRAPHY_A},
        {"quetzal", GVar::INVENTORY_ITEM::FOTOGRAPHY_B},
        {"torogoz", GVar::INVENTORY_ITEM::FOTOGRAPHY_C},
        {"guacamaya", GVar::INVENTORY_ITEM::FOTOGRAPHY_D},
        {"yiguiro", GVar::INVENTORY_ITEM::FOTOGRAPHY_E},
    }};
    // One pickup for each entry that matches: a list with the same bird twice drops two
    // photographs of it, all at the heroine's place.
    for (size_t i = 0; i < captured_arr.size(); ++i) {
        const std::string bird = captured_arr.get(i).to_string();
        for (const auto& [name, photo] : BIRDS)
            if (bird == name) _add_fotograghy(int64_t(photo), position_photo_spawn);
    }
    // Sends off the birds of the whole group, those outside the picture included, as long as they
    // have the method.
    for (eng::Node* bird : get_tree()->get_nodes_in_group("bird_object"))
        if (bird->has_method("fly")) bird->call("fly");
}

// The position is accepted but unnamed, as the pickup is put where the heroine stands.
void GameInterface::_add_fotograghy(int64_t itemid, eng::Vector2) {
    VarsGlobal* v = vars();
    eng::Node* room = v ? v->GameScenario.get() : nullptr;
    auto* her = v ? dynamic_cast<eng::Node2D*>(v->Player.get()) : nullptr;
    eng::Node* pickup = _make_widget(PHOTO_PICKUP_SCENE);
    if (!pickup) return;
    if (!room || !her) {
        eng::log_debug("GameInterface: no room or heroine for the photograph");
        // The pickup is not in the tree yet and nobody else owns it, so it has to be freed here
        // when there is nowhere to put it.
        pickup->free();
        return;
    }
    pickup->set("item", itemid);
    // A photograph may be taken more than once, so the pickup must appear even when the heroine
    // already has one.
    pickup->set("not_spawn_if_obtained", false);
    // She is where the photograph lands, whatever the overlay saw.
    if (auto* at = dynamic_cast<eng::Node2D*>(pickup)) at->set_global_position(her->get_global_position());
    room->call_deferred("add_child", pickup);
}

// ---------------------------------------------------------------- the HUD

void GameInterface::update_hud_values(bool start_hp_tween) {
    // Redraws the HUD from the record and emits hud_updated at the end, when the widgets agree.
    // The flag says whether the trailing bar should slide after the hit points. It also restarts
    // the mana period, so handlers that run on every tick redraw their own bar instead of calling
    // this.
    const Paths& p = paths();
    VarsGlobal* v = vars();
    if (!v) return;
    // 1: the set letter only once she can hold several sets.
    const bool sets = ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT));
    // The labels are filled before the set letter is shown, so an outdated letter does not appear.
    if (sets) update_sets_labels();
    set_shown(get_node_or_null(p.lbl_set), sets);

    // 2 to 6: hit points, the trail behind them and the warnings.
    const int64_t hp = record_int("player_hp_now"), hp_max = record_int("player_hp_max");
    auto* hp_bar = get_node_as<eng::Range>(p.hp);
    auto* damage = get_node_as<eng::Range>(p.hp_damage);
    auto* warning = get_node_as<eng::Range>(p.hp_warning);
    // Must come before the bar gets its new value: the trail takes over the old one. From 80 to 50
    // the trail stands at 80 while the bar drops to 50, and it slides down once the timer below
    // has run.
    if (damage && hp_bar) damage->set_value(hp_bar->get_value());
    set_range(hp_bar, hp, hp_max);
    set_range(warning, hp, hp_max);
    if (damage) damage->set_max(double(std::max<int64_t>(hp_max, 0)));
    const double hp_percent = percent(hp, hp_max);
    // An empty maximum gives 0 percent, which counts as low. With a maximum of 100 the warning is
    // there at 40 and gone at 41.
    set_shown(warning, hp_percent <= WARNING_PERCENT);
    // Strictly below the limit, unlike the warning. With the alert switched off, "RESET" is
    // played, which also ends a heartbeat that was running.
    play(get_node_as<eng::AnimationPlayer>(p.blood_layout),
         hp_percent < HEARTBEAT_PERCENT && setting_bool("gameplay", "low_health_alert", true) ? "heartbeat" : "RESET");
    // Starting it again at each such refresh puts the slide off, so a run of hits close together
    // gives one slide at the end.
    if (start_hp_tween) start_timer(get_node_as<eng::Timer>(p.timer_hp_tween));

    // 7 to 9: mana, blood and stamina.
    const int64_t mp = record_int("player_mp_now"), mp_max = record_int("player_mp_max");
    set_range(get_node_as<eng::Range>(p.mp), mp, mp_max);
    set_shown(get_node_or_null(p.mp_full), mp == mp_max);
    const int64_t bl = record_int("player_bl_now"), bl_max = record_int("player_bl_max");
    auto* blade = get_node_as<eng::Range>(p.blade);
    set_range(blade, bl, bl_max);
    set_opacity(blade, bl >= BLOOD_FULL_FROM ? 1.0 : BLOOD_DIM);
    // A full blade gets the outline, any other value hides it. The comparison is for equality, so
    // the record must not hold more than the maximum.
    play(get_node_as<eng::AnimationPlayer>(p.anim_blood_outline), bl == bl_max ? "show" : "hide");
    const int64_t sp = record_int("player_sp_now"), sp_max = record_int("player_sp_max");
    auto* sp_bar = get_node_as<eng::Range>(p.sp);
    set_range(sp_bar, sp, sp_max);
    set_opacity(sp_bar, percent(sp, sp_max) < STAMINA_LOW_PERCENT ? STAMINA_DIM : 1.0);

    // 10 to 12: the numbers, the set and the statuses.
    const std::pair<const eng::NodePath*, int64_t> quick[] = {{&p.lbl_hp, hp}, {&p.lbl_mp, mp}, {&p.lbl_bl, bl}};
    // Three digits at least: 7 is shown as 007, and 1200 keeps all four.
    for (const auto& [path, value] : quick)
        if (auto* label = get_node_as<eng::Label>(*path)) label->set_text(eng::format_text("%03d", {value}));
    update_set_info_quick();
    set_shown(get_node_or_null(p.icon_injured), record_flag("player_injured"));
    set_shown(get_node_or_null(p.icon_poisoned), record_flag("player_poisoned"));
    set_shown(get_node_or_null(p.icon_cursed), record_flag("player_cursed"));

    // 13: every refresh starts the mana's period again.
    start_timer(get_node_as<eng::Timer>(p.timer_mana));

    // 14: the child form counts the jade keys she carries.
    if (v->inventory_disabled) {
        const eng::Value count = v->game_data.get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::JADEKEY), 0);
        const int64_t keys = count.type() == eng::ValueType::INT ? count.to_int() : 0;
        // The box goes away with the last key; the label is then left with its old text, which
        // nobody sees.
        set_shown(get_node_or_null(p.jade_box), keys >= 1);
        if (auto* label = get_node_as<eng::Label>(p.jade_label); label && keys >= 1)
            label->set_text(eng::format_text("x %d", {keys}));
    }
    emit_signal("hud_updated");
}

void GameInterface::update_sets_labels() {
    VarsGlobal* v = vars();
    if (!v) return;
    const int64_t set = v->get_current_set(), n = VarsGlobal::SET_COUNT;
    // The neighbours wrap around. With four sets and set 0 in use, next is 1 (B) and previous is
    // (0 + 4 - 1) % 4 = 3 (D); adding n keeps the difference from going negative.
    const std::pair<const char*, int64_t> letters[] = {{"%LblSet", set}, {"%LblSetNext", (set + 1) % n}, {"%LblSetPrev", (set + n - 1) % n}};
    for (const auto& [path, index] : letters)
        if (auto* label = get_node_as<eng::Label>(path)) label->set_text(std::string(1, SET_LETTERS[index]));
    eng::Node* light = get_node_or_null("%LightSet");
    const eng::Color colour = ButtonSwitchSet::light_of(std::string(1, SET_LETTERS[set]));
    // A light has a colour of its own and is tried first; another drawn node in its place is
    // tinted instead.
    if (auto* l = dynamic_cast<eng::Light2D*>(light)) l->set_color(colour);
    else if (auto* item = dynamic_cast<eng::CanvasItem*>(light)) item->set_modulate(colour);
}

void GameInterface::update_set_info_quick() {
    auto* label = get_node_as<eng::Label>(paths().lbl_set_info);
    if (!label) return;
    const std::string none = "- - -";
    const int64_t alloy = per_set("player_ec_alloy_selected");
    // No selection leaves the name empty, and an identifier without a name does the same if none
    // is known; both are shown as dashes below. The translated title is looked up under the name
    // plus "_TITLE".
    const std::string alloy_name = alloy == -1 ? std::string() : GVar::name_of(GVar::Enum::ALLOYS, alloy);
    const int64_t action = per_set("player_ec_action_selected");
    const std::string action_name =
        action == -1 ? std::string() : ElementalCircuits::get_circuit_string(int64_t(GVar::EC_MODE::ACTION), action, true);
    label->set_text(eng::format_text("%s\n%s", {alloy_name.empty() ? none : eng::tr(alloy_name + "_TITLE"),
                                                 action_name.empty() ? none : action_name}));
}

void GameInterface::set_visible_hud_elements(bool val) {
    set_shown(get_node_or_null(paths().hud_layer), val);
    // The cinematic bars are the opposite of the HUD: showing one hides the other, so nothing else
    // has to switch them for a scene.
    set_shown(get_node_or_null(paths().black_bars), !val);
}

void GameInterface::set_can_pause(bool value) {
    _can_pause = value;
    // Forbidding the pause takes the HUD away as well. Code that wants just one of the two has to
    // call set_visible_hud_elements afterwards.
    set_visible_hud_elements(value);
}

void GameInterface::set_visible_vgamepad(bool val) {
    // The pad waits unbuilt while the touch settings keep it hidden (it would not show anyway).
    const bool build = val && Config::read_checked("touch_screen_btn", "visible", false).to_bool();
    // With build false the plain lookup is used, which can find the placeholder; switching its
    // visibility builds nothing.
    set_shown(build ? eng::InstancePlaceholder::built_at(this, paths().vgamepad) : get_node_or_null(paths().vgamepad), val);
}

void GameInterface::refresh_minimap_config() {
    Config* config = Config::singleton();
    const eng::Value v = config ? config->get_value("gameplay", "minimap_opacity", MINIMAP_OPACITY_DEFAULT)
                                : eng::Value(MINIMAP_OPACITY_DEFAULT);
    // Anything that is not a finite number falls back to the default, and the rest is held between
    // 0 and 1, so a setting of 3 gives a fully opaque map.
    const double opacity = v.is_num() && std::isfinite(v.to_real()) ? std::clamp(v.to_real(), 0.0, 1.0) : MINIMAP_OPACITY_DEFAULT;
    set_opacity(dynamic_cast<eng::CanvasItem*>(get_control_minimap()), opacity);
}

void GameInterface::update_stamina_stats() {
    const Paths& p = paths();
    // Stops the refill and starts its delay over. The ticks must stop as well as the delay, or
    // stamina would go on filling through the wait.
    stop_timer(get_node_as<eng::Timer>(p.timer_start_stamina));
    stop_timer(get_node_as<eng::Timer>(p.timer_stamina));
    start_timer(get_node_as<eng::Timer>(p.timer_start_stamina));
}

void GameInterface::_on_TimerStartRecoverStamina_timeout() {
    auto* sp = get_node_as<eng::Range>(paths().sp);
    // Compares what the bar shows, not the record, so the bar has to be up to date when the delay
    // ends.
    if (sp && sp->get_value() < sp->get_max()) start_timer(get_node_as<eng::Timer>(paths().timer_stamina));
}

void GameInterface::_on_TimerRecoverStamina_timeout() {
    VarsGlobal* v = vars();
    if (!v) return;
    int64_t sp = record_int("player_sp_now");
    const int64_t sp_max = record_int("player_sp_max");
    if (sp < sp_max) {
        // The boots' gain is larger than any usual maximum; the limit in the next line turns it
        // into a full bar in one tick. The plain gain works the same way: 98 of 100 becomes 100,
        // not 101.
        const int64_t gain = v->is_equipped(3, GVar::EQUIPMENT::VIGOR_BOOTS) ? STAMINA_VIGOR_TICK : STAMINA_PER_TICK;
        sp = std::min(sp + gain, sp_max);
        set_record("player_sp_now", sp);
        auto* bar = get_node_as<eng::Range>(paths().sp);
        // Just this bar is redrawn: a full refresh on each tick would keep restarting the mana
        // timer.
        set_range(bar, sp, sp_max);
        set_opacity(bar, percent(sp, sp_max) < STAMINA_LOW_PERCENT ? STAMINA_DIM_REGEN : 1.0);
    }
    // Outside the branch, so a tick that finds stamina already full stops the timer too.
    if (sp >= sp_max) stop_timer(get_node_as<eng::Timer>(paths().timer_stamina));
}

void GameInterface::_on_TimerRecoverMana_timeout() {
    VarsGlobal* v = vars();
    if (!v) return;
    int64_t mp = record_int("player_mp_now");
    const int64_t mp_max = record_int("player_mp_max");
    if (mp < mp_max) {
        // With the hat at level 12 a tick is worth 4, so 47 of 50 becomes 50 and not 51.
        mp = std::min(mp + mana_per_tick(v->is_equipped(1, GVar::EQUIPMENT::WITCH_HAT), record_int("lvl")), mp_max);
        set_record("player_mp_now", mp);
        // Redrawn by hand, since update_hud_values would restart the very timer that called this.
        set_range(get_node_as<eng::Range>(paths().mp), mp, mp_max);
        set_shown(get_node_or_null(paths().mp_full), mp == mp_max);
    }
    if (mp >= mp_max) stop_timer(get_node_as<eng::Timer>(paths().timer_mana));
}

void GameInterface::_on_TimerStartHPTween_timeout() {
    const Paths& p = paths();
    auto* tween = get_node_as<eng::Tween>(p.tween_hp);
    auto* damage = get_node_as<eng::Range>(p.hp_damage);
    auto* hp = get_node_as<eng::Range>(p.hp);
    if (!tween || !damage || !hp) return;
    // The target is read when the delay ends, not when the blow fell, so losses during the delay
    // are part of the same slide. It goes fast at first and slows towards the end.
    tween->interpolate_property(damage, "value", damage->get_value(), hp->get_value(), HP_TRAIL_TIME,
                                eng::Tween::TRANS_CUBIC, eng::Tween::EASE_OUT);
    tween->start();
}

// A cure stops a drain at once: the flag is read before anything is taken.
void GameInterface::_on_TimerReduceHPByPoison_timeout() {
    if (!record_flag("player_poisoned")) {
        stop_timer(get_node_as<eng::Timer>(paths().timer_poison));
        return;
    }
    // Nothing is taken at the last hit point, but the timer goes on: a heroine who heals while
    // poisoned starts losing again.
    if (record_int("player_hp_now") <= 1) return;
    eng::Node* player = FuncsRoom::player();
    // The loss goes through her hurt box rather than straight into the record. Without a player,
    // or without that method, the tick does nothing.
    auto* hurt_box = player ? player->get("HurtBox").to_object_as<eng::Node>() : nullptr;
    if (!hurt_box || !hurt_box->has_method("reduce_hp")) return;
    hurt_box->call("reduce_hp", eng::truncate_to_int(double(record_int("player_hp_max")) * POISON_SHARE));
    // Poison never kills.
    if (record_int("player_hp_now") <= 0) set_record("player_hp_now", int64_t(1));
    update_hud_values(true);
}

void GameInterface::_on_TimerReduceMPByCurse_timeout() {
    if (!record_flag("player_cursed")) {
        stop_timer(get_node_as<eng::Timer>(paths().timer_curse));
        return;
    }
    // For a maximum of 120 the share is 3.6 and the loss 3; below a maximum of 34 it is cut to 0.
    // The subtraction in the next line stops at 0 mana.
    const int64_t loss = eng::truncate_to_int(double(record_int("player_mp_max")) * CURSE_SHARE);
    set_record("player_mp_now", std::max<int64_t>(record_int("player_mp_now") - loss, 0));
    update_hud_values(false);
}

void GameInterface::apply_negative_status(const std::string& negative_status) {
    static const std::pair<const char*, const char*> statuses[] = {
        {"POISONED", "player_poisoned"}, {"CURSED", "player_cursed"}, {"INJURED", "player_injured"}};
    const char* key = nullptr;
    for (const auto& [name, record_key] : statuses)
        if (negative_status == name) key = record_key;
    VarsGlobal* v = vars();
    // An unknown name, a status she already has and the form without an inventory all end here.
    // The flag is not written by this method: the popup is told which status it stands for.
    if (!key || !v || record_flag(key) || v->inventory_disabled) return;
    auto* player = dynamic_cast<eng::Node*>(FuncsRoom::player());
    if (!player) return;
    int already = 0;
    for (const auto& [name, record_key] : statuses) already += record_flag(record_key) ? 1 : 0;
    // Loaded at the first status and kept, unlike the widgets of _make_widget. If it does not
    // load, the next call tries again.
    if (!_status_popup) _status_popup = eng::ResourceLoader::load_scene(STATUS_POPUP_SCENE);
    eng::Node* popup = _status_popup ? _status_popup->instance() : nullptr;
    if (!popup) return;
    popup->set("status", negative_status);
    player->add_child_deferred(popup);
    // Passed by identifier because the popup joins the heroine later and may be gone by the time
    // it is moved.
    _raise_status_popup(popup->get_instance_id(), POPUP_RISE + POPUP_RISE_PER_STATUS * already);
}

eng::Task GameInterface::_raise_status_popup(eng::ObjectID popup, double rise) {
    // One frame lets the deferred add happen first, so the shift is taken from the position the
    // popup has on the heroine. The y axis points down, hence the subtraction to raise it.
    co_await eng::next_frame();
    if (auto* node = dynamic_cast<eng::Node2D*>(eng::ObjectDB::get(popup)))
        node->set_position(node->get_position() - eng::Vector2(0, rise));
}

void GameInterface::start_timers_negative_status() {
    const Paths& p = paths();
    if (record_flag("player_poisoned")) {
        // The drain starts its period again at each call, while the timer that ends the status
        // starts only when stopped: calling this twice in a room does not make the poison last
        // longer.
        start_timer(get_node_as<eng::Timer>(p.timer_poison));
        if (auto* t = get_node_as<eng::Timer>(p.timer_remove_poison); t && t->is_stopped()) t->start();
    }
    if (record_flag("player_cursed")) {
        start_timer(get_node_as<eng::Timer>(p.timer_curse));
        if (auto* t = get_node_as<eng::Timer>(p.timer_remove_curse); t && t->is_stopped()) t->start();
    }
    if (record_flag("player_injured"))
        if (auto* t = get_node_as<eng::Timer>(p.timer_remove_injury); t && t->is_stopped()) t->start();
}

void GameInterface::_on_TimerRemovePoison_timeout() {
    // The drain timer is not touched here. Its next tick finds the flag cleared and stops itself
    // before taking anything; the curse works the same way.
    set_record("player_poisoned", false);
    update_hud_values(false);
}

void GameInterface::_on_TimerRemoveCurse_timeout() {
    set_record("player_cursed", false);
    update_hud_values(false);
}

void GameInterface::_on_TimerRemoveInjury_timeout() {
    set_record("player_injured", false);
    update_hud_values(false);
}

void GameInterface::_on_LowHP_BloodLayoutAnim() {
    // Skipped at zero hit points, so the heart does not beat on the death screen while the
    // low-health animation still plays.
    if (record_int("player_hp_now") <= 0 || running(get_node_as<eng::Timer>(paths().timer_play_snd))) return;
    play_sfx("heartbeat");
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, HEARTBEAT_WEAK, HEARTBEAT_STRONG, HEARTBEAT_SECS);
}

// ---------------------------------------------------------------- the gauge

namespace {

const eng::NodePath& gauge_path(const std::string& type) {
    const Paths& p = paths();
    if (type == "heat") return p.gauge_heat;
    if (type == "cold") return p.gauge_cold;
    // Any type other than the two above, an unknown one included, uses the underwater bar.
    return p.gauge_underwater;
}

} // namespace

// Empty because there is nothing to show yet: the first value_changed brings up the right bar.
void GameInterface::_on_ThermalBar_started(const std::string&) {}

void GameInterface::_on_ThermalBar_value_changed(int64_t val, const std::string& type) {
    ThermalBar* gauge = ThermalBar::singleton();
    if (!gauge) return;
    eng::Node* scenario = FuncsRoom::scenario();
    const std::string condition = scenario ? scenario->get("thermal_condition").to_string() : std::string("none");
    // A gauge that is falling, has reached 0 and is in a room with no condition of its own is
    // finished. Stopping it here leads to _on_ThermalBar_stopped, which hides the bars. A missing
    // scenario counts as "none".
    if (gauge->mode_stat == "minus" && gauge->value == 0 && condition == "none") {
        gauge->stop();
        return;
    }
    eng::Node* bar = get_node_or_null(gauge_path(type));
    set_shown(bar, true);
    if (auto* range = dynamic_cast<eng::Range*>(bar)) range->set_value(double(val));
    // While heat or cold is rising the whole HUD is redrawn, so numbers in the record that changed
    // meanwhile show at the same time.
    if (gauge->mode_stat == "add" && (type == "heat" || type == "cold")) update_hud_values(false);
    if (bar) set_shown(bar->get_node_or_null(paths().icon), gauge->max_reached);
    if (type == "cold") {
        // Tied to the flag on every change, so the ice and its stars go again as soon as the gauge
        // reports that it is below its maximum.
        set_shown(get_node_or_null(paths().ice_layout), gauge->max_reached);
        if (auto* stars = get_node_as<eng::CPUParticles2D>(paths().ice_stars)) stars->set_emitting(gauge->max_reached);
    }
}

void GameInterface::_on_ThermalBar_max_reached(const std::string& type) {
    if (eng::Node* bar = get_node_or_null(gauge_path(type))) set_shown(bar->get_node_or_null(paths().icon), true);
    if (type != "cold") return;
    // Here and not in the value handler, which sets the same picture repeatedly: the sound belongs
    // to the moment the maximum is reached.
    play_sfx("ec_ice_start2");
    set_shown(get_node_or_null(paths().ice_layout), true);
    if (auto* stars = get_node_as<eng::CPUParticles2D>(paths().ice_stars)) stars->set_emitting(true);
}

void GameInterface::_on_ThermalBar_stopped() {
    const Paths& p = paths();
    for (const eng::NodePath* path : {&p.gauge_heat, &p.gauge_cold, &p.gauge_underwater}) {
        eng::Node* bar = get_node_or_null(*path);
        set_shown(bar, false);
        if (bar) set_shown(bar->get_node_or_null(p.icon), false);
    }
}

void GameInterface::on_terror_voduvez() {
    Audio* audio = Audio::singleton();
    eng::Node* scenario = FuncsRoom::scenario();
    // Plays the room's own track again in its "high" form, but not when the music is off, which
    // this must not start. on_calm_voduvez is the way back, with "low".
    if (audio && scenario && audio->is_playing_music) audio->play_music(scenario->get("music").to_string(), "high");
    play(get_node_as<eng::AnimationPlayer>(paths().terror_anim), "show");
}

void GameInterface::on_calm_voduvez() {
    Audio* audio = Audio::singleton();
    eng::Node* scenario = FuncsRoom::scenario();
    if (audio && scenario && audio->is_playing_music) audio->play_music(scenario->get("music").to_string(), "low");
    play(get_node_as<eng::AnimationPlayer>(paths().terror_anim), "hide");
}

// ---------------------------------------------------------------- the pause menu's pages

namespace {

template <class Page>
Page* tab_page(const eng::Node* ui, const char* name) {
    eng::Node* tabs = ui->get_node_or_null(paths().equip_tabs);
    // Null while the tab still holds a placeholder, as the cast fails. Callers then do nothing,
    // and the page reads the record itself when it is shown.
    return tabs ? dynamic_cast<Page*>(tabs->get_node_or_null(name)) : nullptr;
}

// The first shown entry of a list that can take the focus: a slider row gives its slider.
void focus_first(eng::Node* list) {
    if (!list) return;
    for (eng::Node* entry : list->get_children()) {
        auto* control = dynamic_cast<eng::Control*>(entry);
        if (!control || !control->is_visible()) continue;
        // A disabled button is passed over, for example the quicksave entry when no save exists,
        // so the focus lands on something that can be pressed.
        if (auto* button = dynamic_cast<eng::BaseButton*>(control); button && button->is_disabled()) continue;
        if (control->get_focus_mode() == eng::Control::FOCUS_NONE)
            control = dynamic_cast<eng::Control*>(control->get_node_or_null("HSlider"));
        // A row that takes no focus and has no slider is skipped, and the search goes on. With no
        // fitting entry the focus stays where it was.
        if (!control) continue;
        control->grab_focus();
        return;
    }
}

} // namespace

void GameInterface::build_pause_pages() {
    if (_pages_built) return;
    // Set before the work, so a page that asks for the map while it is being built does not start
    // the whole thing again.
    _pages_built = true;
    _build_waiting_pages(nullptr);
    // After the building: the signals are joined to the real pages, and a placeholder would fail
    // the cast and be left out for good, since this runs once.
    _connect_pages();
    _prepare_options_page();
}

// With a name, builds the one page that has it; with null, all that still wait in both tab
// containers. A second call finds no placeholders and changes nothing.
void GameInterface::_build_waiting_pages(const char* only) {
    const Paths& p = paths();
    const bool map_waiting = dynamic_cast<eng::InstancePlaceholder*>(_map_tab());
    for (const eng::NodePath* tabs_path : {&p.equip_tabs, &p.map_tabs}) {
        eng::Node* tabs = get_node_or_null(*tabs_path);
        if (!tabs) continue;
        // The identifiers are collected first because creating a page replaces a child of the
        // container that is being walked through.
        std::vector<eng::ObjectID> waiting;
        for (eng::Node* child : tabs->get_children())
            if (dynamic_cast<eng::InstancePlaceholder*>(child) && (!only || child->get_name() == only))
                waiting.push_back(child->get_instance_id());
        // In their order, each where its stand-in stood: the tabs keep the scene's order.
        for (eng::ObjectID id : waiting)
            if (auto* waiting_page = eng::ObjectRef<eng::InstancePlaceholder>(id).get()) waiting_page->create_instance(true);
    }
    // Only when this very call turned the placeholder into the page: load_map_stage had nothing to
    // load into before, and a page that was there already has its map.
    if (map_waiting && _built_map_page()) load_map_stage();
}

eng::Task GameInterface::_record_visit() {
    // When the map page would: two frames on, once the minimap has its layers.
    co_await eng::next_frame();
    co_await eng::next_frame();
    VarsGlobal* v = vars();
    // Asked after the two frames, because _apply_page_locks may have built the page in the
    // meantime; both noting the visit is thereby avoided.
    if (!v || _built_map_page()) co_return; // the page records it itself
    auto* minimap = get_node_as<MiniMap>(paths().minimap);
    if (NodeMap* map = minimap ? minimap->get_node_map() : nullptr)
        map->record_visit(v->game_data.get("current_room", "").to_string());
}

void GameInterface::_connect_pages() {
    if (auto* equip = tab_page<EquipPage>(this, "EQUIP"))
        equip->connect("equip_changed", eng::callable_mp(this, &GameInterface::_on_page_equip_changed));
    if (auto* alchemy = tab_page<AlchemyPage>(this, AlchemyPage::PAGE_NAME)) {
        alchemy->connect("alloy_changed", eng::callable_mp(this, &GameInterface::_on_page_alloy_changed));
        alchemy->connect("set_changed", eng::callable_mp(this, &GameInterface::_on_page_set_changed));
    }
}

// This and the next two pass a page's signal on as the interface's own, so listeners in the room
// need not know whether the pages are built.
void GameInterface::_on_page_equip_changed() { emit_signal("equip_changed"); }
void GameInterface::_on_page_alloy_changed() { emit_signal("alloy_changed"); }
void GameInterface::_on_page_set_changed() { emit_signal("set_changed"); }

void GameInterface::update_stats_pause() {
    if (auto* inventory = tab_page<InventoryPage>(this, InventoryPage::PAGE_NAME))
        if (auto* panel = inventory->get_node_as<StatusPanel>("%StatusPanel")) panel->update_stats_pause();
}

void GameInterface::update_equip_buttons(int64_t type_select) {
    if (auto* equip = tab_page<EquipPage>(this, "EQUIP")) equip->update_equip_buttons(type_select);
}

void GameInterface::_on_EquipTabContainer_tab_changed(int64_t) {
    // The number in the signal is ignored and the container asked instead. _open_pause can
    // therefore call this by hand to refresh the page that stayed selected.
    auto* tabs = get_node_as<eng::TabContainer>(paths().equip_tabs);
    eng::Control* page = tabs ? tabs->get_current_tab_control() : nullptr;
    if (auto* equip = dynamic_cast<EquipPage*>(page)) equip->update_equip_buttons(equip->selected_type_equip);
    else if (auto* alchemy = dynamic_cast<AlchemyPage*>(page)) alchemy->refresh_page();
    else if (auto* inventory = dynamic_cast<InventoryPage*>(page)) inventory->update_inventory_grid();
    else if (page && page->get_name() == OPTIONS_PAGE) focus_first(page->get_node_or_null("%VBxOptionsBtn"));
    else if (page && page->get_name() == "EXIT") focus_first(page->get_node_or_null("VbxExitButtons"));
}

void GameInterface::_on_ButtonSwitchSet_set_changed(int64_t) {
    // Listeners are told first, then the letter, the shown page and the HUD follow. Pages out of
    // sight are not redrawn: they catch up when their tab is opened.
    emit_signal("set_changed");
    if (auto* button = get_node_as<ButtonSwitchSet>("%ButtonSwitchSetAlchemy")) button->refresh_letter();
    auto* tabs = get_node_as<eng::TabContainer>(paths().equip_tabs);
    eng::Control* page = tabs ? tabs->get_current_tab_control() : nullptr;
    if (auto* alchemy = dynamic_cast<AlchemyPage*>(page)) {
        alchemy->update_ui_circuit();
        alchemy->update_alchemy_buttons();
    } else if (auto* equip = dynamic_cast<EquipPage*>(page)) {
        equip->update_equip_buttons(equip->selected_type_equip);
    }
    update_hud_values(false);
}

// ---------------------------------------------------------------- pausing

namespace {

bool has_multiple_equipment() {
    return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT));
}

bool is_shown(const eng::Node* node) {
    auto* item = dynamic_cast<const eng::CanvasItem*>(node);
    return item && item->is_visible();
}


} // namespace

void GameInterface::_process(double) {
    const Paths& p = paths();
    DebugMenu* debug = DebugMenu::singleton();
    eng::Node* report = get_tree()->get_autoload("BugReport");
    // While text goes into the console or the bug report is up, keys belong to them, so none of
    // the checks below may see them.
    if ((debug && debug->using_console) || (report && report->get("visible").to_bool())) return;
    eng::Input& in = eng::Input::get();

    // The death choice takes the whole frame.
    if (record_int("player_hp_now") < 1 && _can_choose_carpatitia_death && can_use_carpatitia) {
        // Accept continues from the save and cancel spends the item. The same actions also drive
        // the menu, hence the return: nothing further may read them in this frame.
        if (in.is_action_just_pressed("ui_accept")) _on_BtnContinueFromDeath_pressed();
        else if (in.is_action_just_pressed("ui_cancel")) _on_BtnUseCarpatitiaDeath_pressed();
        return;
    }
    // The pause waits for the room's cover to be gone.
    auto* cover = get_node_as<eng::CanvasItem>(p.black_rect);
    if (!cover || cover->get_modulate().a <= 0.0) {
        // Start asks for the equipment side and select for the map. What happens when the menu is
        // open already is settled in pause_game.
        if (in.is_action_just_pressed("ui_start")) pause_game(0);
        else if (in.is_action_just_pressed("ui_select")) pause_game(1);
    }
    _handle_quick_set(in);
    if (is_shown(get_node_or_null(p.pause_map))) _handle_map_page(in);
    if (is_shown(get_node_or_null(p.pause_equip))) _handle_equip_page(in);
}

void GameInterface::_handle_quick_set(const eng::Input& in) {
    if (in.is_action_just_pressed("quickmenu") && _can_pause) {
        if (has_multiple_equipment()) {
            changing_set = true;
            set_shown(get_node_or_null("%ControlStats"), setting_bool("gameplay", "quickmenu_details", false));
            set_shown(get_node_or_null("%ControlChangeSet"), true);
            update_sets_labels();
        }
        // Set even when she has just one set, as the same key also opens the choice of subweapon.
        // changing_set is kept for several sets.
        changing_subweapon = true;
        update_set_info_quick();
    } else if (in.is_action_just_released("quickmenu")) {
        // Releasing the key is honoured even if pausing was forbidden while it was held; otherwise
        // the panel would stay on the screen.
        changing_set = false;
        changing_subweapon = false;
        for (const char* hidden : {"%ControlStats", "%ControlChangeSet", "%CurrentSubweaponSprite"})
            set_shown(get_node_or_null(hidden), false);
    }
    if (!changing_set) return;
    // Shoulder buttons only mean sets on a real gamepad while the touch pad is up.
    Gamepad* pad = Gamepad::singleton();
    const bool touch_pad = setting_bool("touch_screen_btn", "visible", false) || setting_bool("touch_screen_btn", "always_visible", false);
    if (touch_pad && !(pad && pad->is_controller_connected())) return;
    if (in.is_action_just_pressed("ui_focus_prev")) _change_set("prev");
    else if (in.is_action_just_pressed("ui_focus_next")) _change_set("next");
}

void GameInterface::_change_set(const std::string& dir) {
    auto* button = get_node_as<ButtonSwitchSet>("%ButtonSwitchSetAlchemy");
    if (!button) return;
    // The set may have changed elsewhere (the touch pad's set menu) since the switch last looked.
    button->refresh_letter();
    // The labels, the information and the signal are dealt with by the lines that follow, after
    // the record holds the new set.
    button->switch_set(dir, false);
    update_sets_labels();
    update_set_info_quick();
    emit_signal("set_changed");
}

void GameInterface::_handle_map_page(const eng::Input& in) {
    auto* tabs = get_node_as<eng::TabContainer>(paths().map_tabs);
    eng::Control* shown_page = tabs ? tabs->get_current_tab_control() : nullptr;
    // The page on top gets the keys first; after that the shoulder buttons change the tab,
    // whatever page it is.
    if (auto* map = dynamic_cast<MapPage*>(shown_page)) map->handle_keys(in);
    else if (auto* list = dynamic_cast<CollectionPage*>(shown_page)) list->handle_keys(in);
    if (in.is_action_just_pressed("ui_focus_prev")) _select_new_tab(tabs, "prev");
    else if (in.is_action_just_pressed("ui_focus_next")) _select_new_tab(tabs, "next");
}

void GameInterface::_handle_equip_page(const eng::Input& in) {
    auto* tabs = get_node_as<eng::TabContainer>(paths().equip_tabs);
    // The pages' own buttons are unique inside their scenes only: reach them through the pages.
    eng::Control* shown_page = tabs ? tabs->get_current_tab_control() : nullptr;
    if (auto* alchemy = dynamic_cast<AlchemyPage*>(shown_page)) {
        // Select reaches the alchemy page because pause_game(1) does nothing while the equipment
        // side is shown.
        if (in.is_action_just_pressed("ui_select") && has_multiple_equipment()) {
            if (auto* button = get_node_as<ButtonSwitchSet>("%ButtonSwitchSetAlchemy")) button->switch_set();
        } else if (in.is_action_just_pressed("ui_left")) {
            alchemy->_on_BtnPrevCircuitType_pressed();
        } else if (in.is_action_just_pressed("ui_right")) {
            alchemy->_on_BtnNextCircuitType_pressed();
        } else if (in.is_action_just_pressed("ui_accept")) {
            alchemy->_on_BtnEquipCircuit_pressed();
        }
    } else if (auto* equip = dynamic_cast<EquipPage*>(shown_page)) {
        if (in.is_action_just_pressed("ui_left")) equip->select_type_step(-1);
        else if (in.is_action_just_pressed("ui_right")) equip->select_type_step(1);
        else if (in.is_action_just_pressed("ui_accept")) equip->_on_BtnEquipItem_pressed();
        // Called on every frame the page is up, not at a press, so that the page can follow how
        // long a key is held.
        equip->hold_type_toggle();
    } else if (auto* inventory = dynamic_cast<InventoryPage*>(shown_page)) {
        if (in.is_action_just_pressed("ui_accept")) inventory->_on_BtnUseItemInventory_pressed();
    }
    if (in.is_action_just_pressed("ui_focus_prev")) _select_new_tab(tabs, "prev");
    else if (in.is_action_just_pressed("ui_focus_next")) _select_new_tab(tabs, "next");
}

void GameInterface::_select_new_tab(eng::TabContainer* TabCont, const std::string& direction) {
    // A missing container or any other word is ignored here, which leaves _step_tab with a
    // direction of exactly 1 or -1.
    if (!TabCont || (direction != "prev" && direction != "next")) return;
    _step_tab(TabCont->get_instance_id(), direction == "next" ? 1 : -1);
}

eng::Task GameInterface::_step_tab(eng::ObjectID tabs_id, int direction) {
    co_await eng::next_frame();
    // Looked up again after the frame, since the menu and its container can be gone by then.
    auto* tabs = dynamic_cast<eng::TabContainer*>(eng::ObjectDB::get(tabs_id));
    // Pages freed meanwhile have left the container and its count.
    const int count = tabs ? tabs->get_tab_count() : 0;
    if (count == 0) co_return;
    play_sfx("ui_big_btn_focused");
    // The remainder is made positive before it is used: with five tabs, one back from tab 0 is (-1
    // % 5 + 5) % 5 = 4. The count was checked above, so there is no division by zero.
    tabs->set_current_tab(((tabs->get_current_tab() + direction) % count + count) % count);
}

bool GameInterface::is_menu_open() const {
    GamePause* pause = GamePause::singleton();
    // Looked up without get_pause_key, which would add the node; if the menu was not opened yet
    // there is no key, and the answer is no.
    eng::Node* key = get_node_or_null(eng::NodePath("PauseKey_" + std::string(MENU_PAUSE_KEY)));
    return pause && key && pause->is_held_by(key);
}

// Opens the menu, or closes it when it is open. The checks run in order: refusals with a sound,
// silent refusals, another owner's pause, the wrong side for the button, the locked map. Nothing
// on the screen changes until all are passed.
void GameInterface::pause_game(int64_t what_show) {
    const Paths& p = paths();
    eng::SceneTree* tree = get_tree();
    if (!tree) return;
    DebugMenu* debug = DebugMenu::singleton();
    if ((debug && debug->using_console) || running(get_node_as<eng::Timer>(p.timer_loaded)) ||
        tree->get_node_count_in_group("daguerro_overlay") > 0) {
        play_sfx("ui_incorrect");
        return;
    }
    // At zero hit points, during a dialogue or while pausing is forbidden the request is dropped
    // without a sound.
    if (!_can_pause || record_int("player_hp_now") < 1 || dialog_active) return;
    // Another pauser's hold is its own to end: the menu neither opens over it nor lifts it.
    const bool open = is_menu_open();
    GamePause* pause = GamePause::singleton();
    if (!open && pause && pause->is_paused()) return;
    auto* equip = get_node_as<eng::CanvasItem>(p.pause_equip);
    auto* map = get_node_as<eng::CanvasItem>(p.pause_map);
    // An open menu closes with the button of its own side: start leaves the map alone, and select
    // leaves the equipment alone, where the alchemy page uses it. The value -1 matches neither
    // test and so closes both sides.
    if (open && ((what_show == 0 && is_shown(map)) || (what_show == 1 && is_shown(equip)))) return;
    VarsGlobal* v = vars();
    if (v && v->map_button_disabled && what_show == 1) {
        play_sfx("ui_incorrect");
        FuncsRoom::notify(eng::tr("NOTAVAILABLE"));
        return;
    }
    set_shown(equip, false);
    set_shown(map, false);
    if (auto* pad = dynamic_cast<VirtualGamepadSlot*>(get_node_or_null(p.vgamepad))) pad->stop_joystick();
    // A level-up notice keeps the menu from opening, but it does not keep an open one from
    // closing.
    if (open) _close_pause();
    else if (tree->get_node_count_in_group("levelup_notif") == 0) _open_pause(what_show);
}

void GameInterface::_open_pause(int64_t what_show) {
    const Paths& p = paths();
    // The pages are built at the first opening and not again, so the first one takes longer than
    // those after it.
    build_pause_pages();
    if (DebugMenu* debug = DebugMenu::singleton()) debug->set_layer(-1);
    set_shown(get_node_or_null(p.pause), true);
    // The same key node is given back in _close_pause; a hold under another node would not be
    // lifted there.
    if (GamePause* pause = GamePause::singleton()) pause->hold(get_pause_key(MENU_PAUSE_KEY));
    play_sfx("ui_accept");
    // Asked again at every opening: a save or a gauge may have changed since the last one.
    if (auto* quicksave = get_node_as<eng::BaseButton>("%BtnQuicksaveAndExit")) {
        VarsGlobal* v = vars();
        Savedata* saves = Savedata::singleton();
        ThermalBar* gauge = ThermalBar::singleton();
        // A quicksave needs a save that already exists in the chosen slot and stage; it is also
        // refused while the gauge is active or where the room does not allow it.
        const bool saved = v && saves && saves->game_exists(v->selected_slot, v->selected_stage);
        quicksave->set_disabled(!enabled_quicksave || !saved || (gauge && gauge->is_active()));
    }
    VarsGlobal* v = vars();
    if (has_multiple_equipment() && v && !v->alchemy_equip_disabled)
        if (auto* button = get_node_as<ButtonSwitchSet>("%ButtonSwitchSetAlchemy")) {
            button->show();
            // The letter is read again at each opening because the set can change during play
            // without this switch knowing.
            button->refresh_letter();
        }
    if (what_show == 0) {
        set_shown(get_node_or_null(p.pause_equip), true);
        update_stats_pause();
        // The container kept its tab while closed; that page is rebuilt from the record now.
        auto* tabs = get_node_as<eng::TabContainer>(p.equip_tabs);
        // Called by hand: the container kept its selected tab, so no change of tab would announce
        // itself.
        _on_EquipTabContainer_tab_changed(tabs ? tabs->get_current_tab() : 0);
    } else if (what_show == 1) {
        set_shown(get_node_or_null(p.pause_map), true);
        _on_MapTabContainer_tab_changed(0);
    }
    if (auto* echo = get_node_as<GamepadDpadEcho>("%GamepadDpadEcho")) echo->active = true;
}

// Undoes _open_pause and is also used by open_daguerro when the menu may not be open. Its steps
// therefore have to do no harm on a closed menu.
void GameInterface::_close_pause() {
    if (DebugMenu* debug = DebugMenu::singleton()) debug->set_layer(1);
    const Paths& p = paths();
    if (MapPage* map = _built_map_page()) map->hide_marker_menu();
    if (auto* echo = get_node_as<GamepadDpadEcho>("%GamepadDpadEcho")) echo->active = false;
    for (const eng::NodePath* page : {&p.pause, &p.pause_equip, &p.pause_map}) set_shown(get_node_or_null(*page), false);
    if (GamePause* pause = GamePause::singleton()) pause->release(get_pause_key(MENU_PAUSE_KEY));
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
    play_sfx("ui_cancel");
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ui_move_map");
    // The directions and shoulder buttons held in the menu are let go, so that the heroine does
    // not start walking from a press meant for a list.
    for (const char* action : {"ui_up", "ui_down", "ui_left", "ui_right", "ui_focus_prev", "ui_focus_next"})
        eng::Input::get().action_release(action);
}

void GameInterface::_on_QuickMenu_set_changed() { emit_signal("set_changed"); }

void GameInterface::_on_MapTabContainer_tab_changed(int64_t) {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ui_move_map");
    MapPage* map = _built_map_page();
    if (map) map->hide_marker_menu();
    auto* tabs = get_node_as<eng::TabContainer>(paths().map_tabs);
    eng::Control* page = tabs ? tabs->get_current_tab_control() : nullptr;
    if (map && page == map) map->refresh();
    else if (auto* list = dynamic_cast<CollectionPage*>(page)) list->refresh();
    else if (auto* bestiary = dynamic_cast<BestiaryPage*>(page)) bestiary->refresh_page();
    // The map's own actions need the map tab in front and the map allowed in this room. The other
    // row of hints is shown in the opposite case, so one of the two is up.
    const bool map_actions = map && page == map && enabled_map;
    if (map) map->set_actions_shown(map_actions);
    set_shown(get_node_or_null("%HBxMapActionsButtons2"), !map_actions);
}

void GameInterface::switch_subweapon(const std::string& dir) {
    VarsGlobal* v = vars();
    if (!v) return;
    // The list starts with -1, no subweapon, so that "none" is one of the stops of the round.
    // Entries that are not whole numbers are left out.
    eng::Array choices{eng::Value(int64_t(-1))};
    const eng::Value owned = v->game_data.get("player_ec_subweapon");
    if (owned.type() == eng::ValueType::ARRAY)
        for (const eng::Value& id : owned.to_array())
            if (id.type() == eng::ValueType::INT) choices.push_back(id);
    const eng::Value chosen = v->game_data.get("player_ec_subweapon_selected").to_array().get(0);
    int64_t at = -1;
    for (int64_t i = 0; i < int64_t(choices.size()) && chosen.type() == eng::ValueType::INT; ++i)
        if (choices.get(i).to_int() == chosen.to_int()) at = i;
    const int64_t count = int64_t(choices.size());
    // With 3 and 5 owned the choices are -1, 3, 5: next from 5 is (2 + 1) % 3 = 0, no subweapon,
    // and prev from -1 is 5. A selection no longer owned starts again at the first choice.
    const int64_t next = at < 0 ? 0 : ((at + (dir == "prev" ? -1 : 1)) % count + count) % count;
    const eng::Value id = choices.get(next);
    eng::Array per_set;
    // The same subweapon goes into every set, which is why the icon below and the search above can
    // read entry 0. The list hides the helper function of the same name in this method.
    for (int set = 0; set < VarsGlobal::SET_COUNT; ++set) per_set.push_back(id);
    v->game_data.set("player_ec_subweapon_selected", per_set);
    update_hud_switch_subweapon_icon();
}

void GameInterface::update_hud_switch_subweapon_icon() {
    auto* icon = get_node_as<eng::Sprite>(paths().subweapon_icon);
    VarsGlobal* v = vars();
    if (!icon || !v) return;
    const eng::Value chosen = v->game_data.get("player_ec_subweapon_selected").to_array().get(0);
    const int64_t id = chosen.type() == eng::ValueType::INT ? chosen.to_int() : -1;
    // The frame number is the identifier. None, a negative one or one at or past
    // NO_SUBWEAPON_FRAME all show the frame kept for no subweapon.
    icon->set_frame(int(id >= 0 && id < NO_SUBWEAPON_FRAME ? id : NO_SUBWEAPON_FRAME));
}

void GameInterface::update_vhs_setting() {
    ScreenFilter* filter = ScreenFilter::singleton();
    set_shown(get_node_or_null(paths().crt_overlay), filter && filter->vhs_add);
}

// ---------------------------------------------------------------- the OPTIONS and EXIT pages

namespace {

eng::Label* volume_label(const eng::Node* options, const std::string& key) {
    return options ? options->get_node_as<eng::Label>(eng::NodePath("%HBox_" + key + "/LblNum")) : nullptr;
}

void show_percent(eng::Label* label, double value) {
    if (label) label->set_text(eng::format_text("%d", {int64_t(std::lround(value))}));
}

} // namespace

eng::Node* GameInterface::_options_page() const {
    eng::Node* tabs = get_node_or_null(paths().equip_tabs);
    eng::Node* page = tabs ? tabs->get_node_or_null(OPTIONS_PAGE) : nullptr;
    // A page that is still a placeholder is given as null, because its buttons and sliders do not
    // exist yet; callers simply skip their work.
    return dynamic_cast<eng::InstancePlaceholder*>(page) ? nullptr : page;
}

void GameInterface::_prepare_options_page() {
    eng::Node* options = _options_page();
    if (!options) return;
    // The page's buttons of other builds.
    const bool mobile = Features::check("mobile");
    if (mobile) set_shown(options->get_node_or_null("%BtnScreenFilter"), false);
    if (Features::check("switch") || Features::check("xbox") || Features::check("ps"))
        set_shown(options->get_node_or_null("%BtnFPSLimit"), false);
    set_shown(options->get_node_or_null("%BtnPlayerJumpFloaty"), mobile);
    // Joined by name, so these texts have to match the entries in bind_members. The buttons send
    // their section and key along, which is how one storing function serves them all.
    static constexpr std::array<std::pair<const char*, const char*>, 3> TOLD = {{
        {"%BtnShowMinimap", "_on_BtnShowMinimap_value_changed"},
        {"%BtnVisibilityMinimap", "_on_BtnVisibilityMinimap_value_changed"},
        {"%BtnScreenFilter", "_on_BtnScreenFilter_value_changed"},
    }};
    for (const auto& [button, method] : TOLD)
        if (eng::Node* node = options->get_node_or_null(button)) node->connect("value_changed", eng::Callable(this, method));
    _set_volume_sliders();
}

void GameInterface::_set_volume_sliders() {
    Config* config = Config::singleton();
    eng::Node* options = _options_page();
    if (!options) return;
    for (const char* key : VOLUME_KEYS) {
        auto* slider = options->get_node_as<eng::Range>(eng::NodePath("%HBox_" + std::string(key) + "/HSlider"));
        if (!slider) continue;
        const eng::Value stored = config ? config->get_value("audio", key, VOLUME_DEFAULT) : eng::Value(VOLUME_DEFAULT);
        const double fraction = stored.is_num() && std::isfinite(stored.to_real()) ? std::clamp(stored.to_real(), 0.0, 1.0)
                                                                                  : VOLUME_DEFAULT;
        const std::string bound = key;
        // The name at the end identifies the callback: it is what lets is_connected and disconnect
        // recognise the one made on an earlier run, as a new lambda is created each time.
        const eng::Callable changed = eng::Callable::from_function(
            this,
            [this, bound](std::span<const eng::Value> args) {
                if (!args.empty() && args[0].is_num()) _on_AudioHSlider_value_changed(args[0].to_real(), bound);
                return eng::Value();
            },
            "GameInterface.volume." + bound);
        // Set first, connected after: setting it from the settings must store nothing.
        if (slider->is_connected("value_changed", changed)) slider->disconnect("value_changed", changed);
        slider->set_value(fraction * VOLUME_PERCENT);
        show_percent(volume_label(options, key), slider->get_value());
        slider->connect("value_changed", changed);
    }
}

void GameInterface::_on_AudioHSlider_value_changed(double value, const std::string& key) {
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0, VOLUME_PERCENT);
    if (Config* config = Config::singleton()) config->set_value("audio", key, value);
    show_percent(volume_label(_options_page(), key), value);
    play_sfx("ui_changed_value");
}

void GameInterface::_store_option(const std::string& section, const std::string& key, const eng::Value& value) {
    // A button in the scene that lacks its section or key has nowhere to store the value; that is
    // logged and the settings stay as they are.
    if (section.empty() || key.empty()) {
        eng::log_debug("GameInterface: an option button without its setting changed");
        return;
    }
    if (Config* config = Config::singleton()) config->set_value(section, key, value);
}

void GameInterface::_on_BtnShowMinimap_value_changed(const std::string&, bool, const eng::Value& value, const std::string& section,
                                                     const std::string& key) {
    // Stored before the refresh, since refresh_minimap_config reads the opacity from the settings
    // and not from this call.
    _store_option(section, key, value);
    refresh_minimap_config();
}

void GameInterface::_on_BtnVisibilityMinimap_value_changed(const std::string&, bool, const eng::Value& value,
                                                           const std::string& section, const std::string& key) {
    _store_option(section, key, value);
    refresh_minimap_config();
}

void GameInterface::_on_BtnScreenFilter_value_changed(const std::string&, bool, const eng::Value& value, const std::string& section,
                                                      const std::string& key) {
    _store_option(section, key, value);
    update_vhs_setting();
}

void GameInterface::_on_BtnExit_pressed(bool quicksave) {
    play_sfx("ui_cancel");
    VarsGlobal* v = vars();
    if (!v) return;
    if (quicksave) {
        Savedata* saves = Savedata::singleton();
        const eng::Value name = v->game_data.get("save_name", "");
        // Three outcomes are told apart: no save service, a save name in the record that is not a
        // text, and the result of the save itself. Anything but OK stops the exit below.
        const eng::Error e = !saves ? eng::Error::ERR_UNCONFIGURED
                             : !name.is_string()
                                 ? eng::Error::ERR_INVALID_DATA
                                 : saves->save_game(v->selected_slot, v->selected_stage, name.to_string(), true);
        if (e != eng::Error::OK) {
            // Nothing is lost: the menu stays open over the paused game.
            if (Notification* notif = Notification::singleton())
                notif->show_notif(eng::cat("Error with quicksave: ", int64_t(e)));
            return;
        }
    } else {
        eng::log_debug("salir sin guardar cambios");
    }
    // Only now that the play-through is left: a failed save keeps the spell running.
    v->erase_flag(LASTING_SPELL_FLAG, LASTING_SPELL_FLAG_TYPE);
    if (Audio* audio = Audio::singleton()) {
        audio->set_enabled_reverb(false);
        audio->underwater_filter_enabled(false);
    }
    // The slow motion's claim is given up before the time scale is reset, so that nothing is left
    // to hold the main menu at the death's pace when leaving from there.
    _death_slow.reset();
    eng::Engine::get().reset_time_scale();
    if (ThermalBar* gauge = ThermalBar::singleton()) gauge->stop();
    if (Stopwatch* sw = Stopwatch::singleton()) sw->stop();
    // Lifts every hold at once, the menu's own included; the next screen would otherwise start in
    // a paused tree.
    if (GamePause* pause = GamePause::singleton()) pause->clear();
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
    // Sent while the room still stands, before the change of scene.
    emit_signal("game_exited");
    SceneChanger* changer = SceneChanger::singleton();
    if (!changer || !changer->change_scene(MAIN_MENU_SCENE))
        eng::log_error(eng::cat("GameInterface: the main menu (", MAIN_MENU_SCENE, ") does not open"));
}

// The -1 belongs to neither side, so pause_game goes past its test for the wrong button and closes
// whichever side is open.
void GameInterface::_on_BtnReturn_pressed() { pause_game(-1); }

// ---------------------------------------------------------------- stand-ins of later pages

void GameInterface::load_map_stage(bool nocache) {
    MapPage* page = _built_map_page(); // a page still waiting loads its map when it is built
    if (auto* map = page ? page->get_node_map() : nullptr) map->load_stage_map(nocache);
}

void GameInterface::show_flash(const std::string& anim, const std::string& clr, double speedplay) {
    auto* flash = get_node_as<eng::ColorRect>(paths().flash_rect);
    auto* player = get_node_as<eng::AnimationPlayer>(paths().flash_anim);
    if (!flash || !player) return;
    eng::Color colour;
    // A text that is no colour does not cancel the flash: it is logged and the default is used. A
    // missing animation does cancel it, after the colour has been set.
    if (!eng::Color::parse_html(clr, colour)) {
        eng::log_debug(eng::cat("GameInterface: no colour in \"", clr, "\", the flash stays grey"));
        colour = eng::Color::html(FLASH_DEFAULT);
    }
    flash->set_frame_color(colour);
    if (!player->has_animation(anim)) {
        eng::log_debug(eng::cat("GameInterface: no flash named ", anim));
        return;
    }
    player->set_speed_scale(speedplay > 0 ? speedplay : 1.0);
    // Stopped first so that a flash of the same name that is still running begins anew.
    player->stop();
    player->play(anim);
}

// Null when the scene does not load or cannot be instanced. What comes back is outside the tree
// and belongs to the caller, who must add it somewhere or free it.
eng::Node* GameInterface::_make_widget(const char* path) {
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
    eng::Node* node = scene ? scene->instance() : nullptr;
    if (!node) eng::log_debug(eng::cat("GameInterface: cannot make ", path));
    return node;
}

void GameInterface::show_notif_item_obtained(const std::string& txt, int64_t paneltype) {
    eng::Node* column = get_node_or_null(paths().notif_column);
    eng::Node* notice = column ? _make_widget(QUICK_NOTIF_SCENE) : nullptr;
    if (!notice) return;
    notice->set("text", txt);
    notice->set("panel_type", paneltype);
    if (paneltype == 1) notice->add_to_group(ENEMY_DEATH_PANEL);
    // Any new notice clears the death panels still in this column, whatever its own type, and a
    // new death panel spares itself by the first test. Each is freed at once, so the column has
    // room before the notice goes in.
    for (eng::Node* shown : get_tree()->get_nodes_in_group(ENEMY_DEATH_PANEL))
        if (shown != notice && shown->get_parent() == column) shown->free();
    column->add_child(notice);
}

void GameInterface::show_levelup_reached() {
    // A new level changes what the bars must show; they are redrawn without a trail, as no hit
    // points were lost.
    update_hud_values(false);
    if (eng::Node* notice = _make_widget(LEVELUP_FULL_SCENE)) add_child_deferred(notice);
}

void GameInterface::show_levelup_message(const std::string& txt) {
    if (eng::Node* banner = get_widget(paths().levelup_message); banner && banner->has_method("show_title"))
        banner->call("show_title", txt);
    update_hud_values(false);
}

void GameInterface::show_boss_title(const std::string& boss_txt) {
    if (eng::Node* banner = get_widget(paths().boss_title); banner && banner->has_method("show_title"))
        banner->call("show_title", boss_txt);
}

void GameInterface::show_radial_lines(double time_show) {
    eng::Node* lines = _make_widget(RADIAL_LINES_SCENE);
    if (!lines) return;
    // Given before the node enters the tree, so the value is there when its own start-up runs.
    lines->set("time_show", time_show);
    add_child(lines);
}

// One small child node per owner stands for that owner's hold. The same name gives the same node,
// so hold and release match without anyone keeping a pointer, and "dialog", "title", "picker" and
// "menu" do not end each other's pause.
eng::Node* GameInterface::get_pause_key(const std::string& owner) {
    const std::string name = "PauseKey_" + owner;
    if (eng::Node* key = get_node_or_null(eng::NodePath(name))) return key;
    auto* key = new eng::Node();
    key->set_name(name);
    add_child(key);
    return key;
}

namespace {
void hold_pause(eng::Node* key) {
    if (GamePause* pause = GamePause::singleton()) pause->hold(key);
}
void release_pause(eng::Node* key) {
    if (GamePause* pause = GamePause::singleton()) pause->release(key);
}
} // namespace

void GameInterface::start_dialog(const std::string& timeline) {
    eng::DialogueNode* node = eng::DialogueNode::start(timeline);
    if (!node) return;
    // By name, so that the end takes its default of showing the HUD again.
    node->connect("timeline_start", this, "_on_DialogStart");
    node->connect("timeline_end", this, "_on_DialogEnd");
    // The timeline is bound as an extra argument behind the signal's own, which is why
    // _on_DialogSignal takes the signal name first and the dialogue second.
    node->connect("dialogue_signal", this, "_on_DialogSignal", eng::Array{eng::Value(timeline)});
    // Added after the three connections: a start announced on entering the tree is then heard.
    add_child(node);
}

void GameInterface::_on_DialogStart(const std::string& name) {
    dialog_active = true;
    set_visible_hud_elements(false);
    if (dialogs_change_music) {
        Audio* audio = Audio::singleton();
        MusicTrack* track = audio && audio->current_music() != "silence" ? audio->get_music(audio->current_music()) : nullptr;
        // Remembered so that _on_DialogEnd can put it back. With silence or no known track there
        // is no style to read, and "high" is kept.
        _music_style_at_dialog = track ? track->get_style() : "high";
        if (audio) audio->change_music_style("low");
    }
    hold_pause(get_pause_key("dialog"));
    // Sent last, when the HUD is hidden and the game is held, so that listeners find the
    // dialogue's state complete.
    emit_signal("dialog_started", name);
}

void GameInterface::_on_DialogEnd(const std::string& name, bool chang_hud_v) {
    dialog_active = false;
    // A caller may pass false to keep the HUD hidden, for instance when another scene without it
    // follows.
    if (chang_hud_v) set_visible_hud_elements(true);
    if (dialogs_change_music)
        if (Audio* audio = Audio::singleton()) audio->change_music_style(_music_style_at_dialog);
    _end_dialog(name);
}

// Takes the name by value, because the caller's text may be gone while this waits. The signal goes
// out after the pause is lifted, so listeners can act in a running game.
eng::Task GameInterface::_end_dialog(std::string name) {
    for (int i = 0; i < DIALOG_END_FRAMES; ++i) co_await eng::next_frame();
    release_pause(get_pause_key("dialog"));
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
    emit_signal("dialog_ended", name);
}

void GameInterface::_on_DialogSignal(const std::string& signal_name, const std::string& dialog_name) {
    // The order is turned round here: listeners get the dialogue first and then the signal, as
    // declared in bind_members.
    emit_signal("dialog_signal_emitted", dialog_name, signal_name);
}

// A tutorial screen is treated as a dialogue: its start and end run the same handlers, with the
// name bound to them. It is returned unstarted, so that the caller's start comes after both
// connections.
eng::Node* GameInterface::_open_tutorial(const std::string& name, bool chang_hud_v) {
    eng::Node* screen = _make_widget(TUTORIAL_SCENE);
    if (!screen) return nullptr;
    add_child(screen);
    screen->connect("started", this, "_on_DialogStart", eng::Array{eng::Value(name)});
    screen->connect("ended", this, "_on_DialogEnd", eng::Array{eng::Value(name), eng::Value(chang_hud_v)});
    return screen;
}

void GameInterface::show_tuto_screen(int64_t what, bool chang_hud_v) {
    if (eng::Node* screen = _open_tutorial(eng::cat("tuto_", what), chang_hud_v)) screen->call("start", what);
}

void GameInterface::show_circuit_desc(int64_t circuit, int64_t type) {
    if (eng::Node* screen = _open_tutorial("tuto_circuit", true)) screen->call("start_circuit_message", circuit, type);
}

void GameInterface::_on_DramaticTitle_started() {
    set_can_pause(false);
    // A hold separate from the dialogue's and the menu's. _on_DramaticTitle_ended must follow with
    // the same key, or the game stays paused.
    hold_pause(get_pause_key("title"));
}

void GameInterface::_on_DramaticTitle_ended() {
    set_can_pause(true);
    release_pause(get_pause_key("title"));
    if (Gamepad* pad = Gamepad::singleton()) pad->release_joystick_if_not_pressed();
}

void GameInterface::show_select_item_inventory(int64_t inv_id, const std::string& txt, int64_t qty) {
    _pick_item(inv_id, txt, qty);
}

// Holds the game, takes the pause and the heroine's input away, then waits before the picker
// appears. The text is taken by value because it is needed again after the wait.
eng::Task GameInterface::_pick_item(int64_t inv_id, std::string txt, int64_t qty) {
    hold_pause(get_pause_key("picker"));
    set_can_pause(false);
    FuncsRoom::call_player("set_enabled_input", {false});
    FuncsRoom::call_player("stop_move");
    co_await eng::wait(PICKER_DELAY);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(PICKER_SCENE);
    eng::Node* picker = scene ? scene->instance() : nullptr;
    if (!picker) {
        // Without its screen nothing can be handed over: the request ends as a cancel.
        eng::log_error(eng::cat("GameInterface: the item picker ", PICKER_SCENE, " does not load"));
        // Runs the ordinary closing, which returns the pause, the input and the hold taken above;
        // a plain return would leave the heroine stuck.
        _on_select_item_inventory_closed();
        co_return;
    }
    // The three values go in before the picker is added, and the signals are joined before it too,
    // so it starts complete.
    picker->set("correct_item", inv_id);
    picker->set("qty_decrease", qty);
    picker->set("text_msg", txt);
    picker->connect("item_selected", this, "_on_selected_item_inventory");
    picker->connect("closed", this, "_on_select_item_inventory_closed");
    add_child_deferred(picker);
}

void GameInterface::_on_selected_item_inventory(int64_t) {
    // Gives up the hold alone. The right to pause and the heroine's input come back in
    // _on_select_item_inventory_closed.
    release_pause(get_pause_key("picker"));
    emit_signal("item_inventory_selected");
}

void GameInterface::_on_select_item_inventory_closed() {
    set_can_pause(true);
    release_pause(get_pause_key("picker"));
    FuncsRoom::call_player("set_enabled_input", {true});
    emit_signal("select_item_inventory_closed");
}

void GameInterface::show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax) {
    const Paths& p = paths();
    auto* anim = get_node_as<eng::AnimationPlayer>(p.enemy_info_anim);
    if (anim) {
        // The panel is put back to its first state before it is filled, so that hitting a second
        // enemy while it fades shows it in full again.
        anim->stop();
        if (anim->has_animation("RESET")) anim->play("RESET");
    }
    const eng::Value name = enemy_data.get("name", "");
    if (auto* label = get_node_as<eng::Label>(p.enemy_info_name))
        label->set_text(name.type() == eng::ValueType::STRING ? eng::tr(name.to_string()) : std::string());
    if (auto* bar = get_node_as<eng::Range>(p.enemy_info_bar)) set_range(bar, double(hpnow), double(hpmax));
    BestiaryPage::fill_attr_icons(get_node_or_null(p.enemy_info_attrs), enemy_data);
    if (anim && anim->has_animation("show")) anim->play("show");
}

void GameInterface::show_quick_text(const std::string& txt, eng::Node* where_node, double offset_y) {
    // The node may be on its way out or gone already; a bubble hung on it would vanish with it, so
    // none is made.
    if (!where_node || !eng::is_instance_valid(where_node) || where_node->is_queued_for_deletion()) return;
    eng::Node* bubble = _make_widget(QUICK_TEXT_SCENE);
    if (!bubble) return;
    bubble->set("text", eng::tr(txt));
    bubble->set("rect_position", eng::Vector2(0, offset_y));
    // The untranslated text is what comes back in quick_text_ended, so a listener can compare it
    // with what it passed in, in any language.
    bubble->connect("text_ended", this, "_on_quick_text_ended", eng::Array{eng::Value(txt)});
    where_node->add_child(bubble);
}

void GameInterface::_on_quick_text_ended(const std::string& txt) { emit_signal("quick_text_ended", txt); }

eng::Vector2 GameInterface::get_center_visible() const {
    eng::Viewport* view = get_game_view();
    // Without a view the middle of the logical screen is the best answer.
    if (!view) return {VIEW_W / 2, VIEW_H / 2};
    const eng::Rect2 rect = view->get_visible_rect();
    // The inverse of the canvas transform turns the view's corner into room coordinates; half the
    // logical size is then added. A corner at (300, 100) gives 300 + VIEW_W / 2 across.
    const eng::Vector2 corner = view->get_canvas_transform().affine_inverse().xform(rect.position);
    return corner + eng::Vector2(VIEW_W / 2, VIEW_H / 2);
}

void GameInterface::get_paper(int64_t paperid) {
    VarsGlobal* v = vars();
    if (!v) return;
    // The name decides whether the note exists: an identifier without one is logged and nothing is
    // recorded.
    const std::string name = GVar::name_of(GVar::Enum::NOTES, paperid);
    if (name.empty()) {
        eng::log_debug(eng::cat("GameInterface: no note ", paperid));
        return;
    }
    eng::Value owned = v->game_data.get("player_notes");
    // A missing or damaged list is replaced in the record before it is used, so the test for the
    // note below works on a real list.
    if (owned.type() != eng::ValueType::ARRAY) {
        owned = eng::Array();
        v->game_data.set("player_notes", owned);
    }
    // A note she already has gives no sound, no notice and no second entry.
    if (owned.to_array().has(paperid)) return;
    play_sfx("paper_get");
    owned.to_array().push_back(paperid);
    if (Notification* notif = Notification::singleton())
        notif->show_notif(eng::cat(eng::tr("FINDINGS"), ": ", eng::tr(name + "_TITLE")));
}

// ---------------------------------------------------------------- death and revival

void GameInterface::ReleaseClaim::operator()(eng::TimeScaleOwner* owner) const { eng::delete_object(owner); }

void GameInterface::_on_Player_dead() {
    // A death counts once per room, however often it is reported; the flag is not cleared because
    // both ways on lead to another scene.
    if (_dead) return;
    _dead = true;
    // Nothing that paused or talked before the death outlives it.
    dialog_active = false;
    if (GamePause* pause = GamePause::singleton()) pause->clear();
    for (eng::Node* dialogue : get_tree()->get_nodes_in_group(eng::DialogueNode::GROUP)) {
        // Cut off before they are freed: a dialogue that announces its end while going away would
        // run _on_DialogEnd and bring the HUD back over the death screen.
        for (const char* s : {"timeline_start", "timeline_end", "dialogue_signal"})
            for (const eng::Connection& c : dialogue->get_signal_connection_list(s))
                if (c.callable.get_object() == this) dialogue->disconnect(s, c.callable);
        dialogue->queue_free();
    }
    // The slow motion lasts as long as this object is held; it is given up when the death
    // animation ends or the player leaves to the main menu.
    _death_slow.reset(new eng::TimeScaleOwner(DEATH_TIME_SCALE));
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    update_hud_values(true);
    play_sfx("death_gingle");
    // Built before the animation is played, as the player and the label below may be part of what
    // the placeholder brings.
    eng::Node* screen = _death_screen();
    play(get_node_as<eng::AnimationPlayer>("%AnimationPlayerDeath"), "show");
    if (auto* deaths = screen ? screen->get_node_as<eng::Label>("%LblDeaths") : nullptr) {
        const bool counted = setting_bool("gameplay", "show_death_counter", false);
        deaths->set_visible(counted);
        // The count before this death.
        if (counted) deaths->set_text(eng::format_text("%d", {record_int("total_deaths")}));
    }
    // Counted after the label has been filled, which is what makes the number shown the one before
    // this death.
    if (Savedata* saves = Savedata::singleton()) saves->increase_death_counter();
}

void GameInterface::check_if_can_use_carpatitia_death() {
    VarsGlobal* v = vars();
    // The form without an inventory gets no offer, and the death goes straight on to its end.
    if (!v || v->inventory_disabled) return;
    const eng::Value held = v->game_data.get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::CARPATITIA), 0);
    const bool enough = held.type() == eng::ValueType::INT && held.to_int() >= REVIVAL_CARPATITIA;
    const bool saved = !v->game_data.get("last_save_room_used", "").to_string().empty();
    eng::Node* scenario = FuncsRoom::scenario();
    const bool boss = scenario && scenario->get("boss_battle_active").to_bool();
    // Everything has to agree: enough of the item, a room to come back to, no boss fight, and both
    // permissions of the room. If one fails the animation simply runs out and the save is loaded.
    if (!enough || !saved || boss || !can_use_carpatitia_death || !can_use_carpatitia) return;
    eng::Node* screen = _death_screen();
    if (!screen) return;
    // At the lowest difficulty _revive takes nothing, so the button and its explanation get texts
    // of their own.
    if (record_int("difficulty_base") == 0) {
        if (auto* button = screen->get_node_as<eng::Button>("%BtnUseCarpatitiaDeath")) button->set_text(eng::tr("REVIVE"));
        if (auto* about = screen->get_node_as<eng::Label>("%LblAboutCarpatitiaDeath")) about->set_text(eng::tr("ABOUT_REVIVE"));
    }
    _can_choose_carpatitia_death = true;
    set_shown(screen->get_node_or_null("%ControlUseCarpatitia"), true);
    // The choice can be made with a pad or keys at once; the button for continuing has the focus,
    // so a hasty press spends nothing.
    if (auto* button = screen->get_node_as<eng::Control>("%ControlUseCarpatitia/BtnContinueFromDeath")) button->grab_focus();
    // Held where it is: the end waits for her choice.
    if (auto* anim = get_node_as<eng::AnimationPlayer>("%AnimationPlayerDeath")) anim->stop(false);
}

eng::Node* GameInterface::get_widget(const eng::NodePath& path) {
    // Returns the node at the path, built if it was still waiting. The function handed over joins
    // the signals of a widget that is built now; the dramatic title is the only one that needs it,
    // to pause and resume the game.
    return eng::InstancePlaceholder::built_at(this, path, [&](eng::Node* widget) {
        if (path != paths().dramatic_title) return;
        widget->connect("started", eng::Callable(this, "_on_DramaticTitle_started"));
        widget->connect("ended", eng::Callable(this, "_on_DramaticTitle_ended"));
    });
}

eng::Node* GameInterface::_death_screen() {
    // Only a death shows it: built then, with its two choices joined to the interface.
    return eng::InstancePlaceholder::built_at(this, DEATH_SCREEN, [this](eng::Node* screen) {
        for (const auto& [button, method] : {std::pair{"%ControlUseCarpatitia/BtnContinueFromDeath", "_on_BtnContinueFromDeath_pressed"},
                                             std::pair{"%BtnUseCarpatitiaDeath", "_on_BtnUseCarpatitiaDeath_pressed"}})
            if (eng::Node* node = screen->get_node_or_null(button)) node->connect("pressed", eng::Callable(this, method));
    });
}

// Both buttons end the death as the animation's own end would, by passing its name; the second
// value is the only difference.
void GameInterface::_on_BtnContinueFromDeath_pressed() { _on_AnimationPlayerDeath_animation_finished("show", false); }

void GameInterface::_on_BtnUseCarpatitiaDeath_pressed() { _on_AnimationPlayerDeath_animation_finished("show", true); }

void GameInterface::_on_AnimationPlayerDeath_animation_finished(const std::string& anim_name, bool use_carpatitia) {
    // Lets one ending through: a button, a key read in _process and the animation can all report
    // it, and the first to arrive decides.
    if (anim_name != "show" || !_dead || _death_ended) return;
    _death_ended = true;
    VarsGlobal* v = vars();
    if (!v) return;
    if (v->inventory_disabled) use_carpatitia = false;
    // Normal speed returns before the next scene is chosen, whichever way it goes.
    _death_slow.reset();
    if (Audio* audio = Audio::singleton()) audio->underwater_filter_enabled(false);
    // Forgets through which door she came in, because she will not enter the next room by one.
    v->current_room_changer.clear();
    // Back to the character in the record, in case another one was being played when she died.
    v->current_player_char = v->game_data.get("character", "voduvez").to_string();
    if (record_int("difficulty_base") == 0) {
        // The statue she comes back to restocks her when she carries nothing to heal with.
        static constexpr GVar::INVENTORY_ITEM HEALING[] = {GVar::INVENTORY_ITEM::POTION_HEALTH, GVar::INVENTORY_ITEM::BEER,
                                                            GVar::INVENTORY_ITEM::CHIKEN_LEG, GVar::INVENTORY_ITEM::MELONPAN,
                                                            GVar::INVENTORY_ITEM::PAN};
        const eng::Dictionary inventory = v->game_data.get("player_inventory").to_dictionary();
        bool carries = false;
        for (GVar::INVENTORY_ITEM item : HEALING) {
            const eng::Value n = inventory.get(int64_t(item), 0);
            // One item of any listed kind is enough. An entry that is not a whole number counts as
            // none.
            carries = carries || (n.type() == eng::ValueType::INT && n.to_int() > 0);
        }
        v->respawned_savestatue_no_hp_item = !carries;
    }
    Savedata* saves = Savedata::singleton();
    // Without a save there is nothing to continue from, and a revival is not tried either; both
    // lead to the list of slots.
    if (!saves || !saves->game_exists(v->selected_slot, v->selected_stage)) {
        _leave_to_save_slots();
        return;
    }
    // The room's permission is asked again here, as the key and the button can come without
    // check_if_can_use_carpatitia_death having agreed.
    if (use_carpatitia && can_use_carpatitia) _revive();
    else _continue_from_save();
}

void GameInterface::_continue_from_save() {
    VarsGlobal* v = vars();
    Savedata* saves = Savedata::singleton();
    play_sfx("ui_player_reborn");
    // Emptied before loading, so that nothing from the lost run remains beside what the save
    // brings. If the load then fails, the player is sent to the slots and does not go on with an
    // empty record.
    v->reset_data();
    if (const eng::Error e = saves->load_game(v->selected_slot, v->selected_stage); e != eng::Error::OK) {
        eng::log_warning(eng::cat("GameInterface: the save to continue from does not load: ", eng::error_name(e)));
        FuncsRoom::notify(eng::tr("LOADERROR_CONTINUE"));
        _leave_to_save_slots();
        return;
    }
    // Read after the load, so this is the room of the save and not the one she died in.
    _leave_to_room("current_room_path");
}

// Keeps the present record, unlike _continue_from_save: progress since the last save stays, and
// the price is the item and a return to the last save room with few hit points.
void GameInterface::_revive() {
    VarsGlobal* v = vars();
    play_sfx("ui_carpatitia_death_use");
    for (const char* status : {"player_injured", "player_poisoned", "player_cursed"}) v->game_data.set(status, false);
    v->game_data.set("player_hp_now", REVIVAL_HP);
    if (record_int("difficulty_base") > 0) {
        eng::Value inventory = v->game_data.get("player_inventory");
        if (inventory.type() == eng::ValueType::DICTIONARY) {
            const int64_t key = int64_t(GVar::INVENTORY_ITEM::CARPATITIA);
            const eng::Value held = inventory.to_dictionary().get(key, 0);
            const int64_t n = held.type() == eng::ValueType::INT ? held.to_int() : 0;
            // Three held leave one. The floor at 0 covers a record that holds fewer than the
            // price.
            inventory.to_dictionary().set(key, std::max<int64_t>(n - REVIVAL_CARPATITIA, 0));
        }
    }
    if (ThermalBar* gauge = ThermalBar::singleton()) gauge->restore_to_zero();
    _leave_to_room("last_save_room_used");
}

void GameInterface::_leave_to_room(const char* key) {
    VarsGlobal* v = vars();
    std::string why;
    // The path comes out of the saved record, so it is checked against the stage before it is
    // opened, and the reason for a refusal goes into the log.
    if (!VarsGlobal::check_room_path(v->game_data, key, v->selected_stage, &why)) {
        eng::log_warning(eng::cat("GameInterface: no way back after the death: ", why));
        _leave_to_save_slots();
        return;
    }
    SceneChanger* changer = SceneChanger::singleton();
    // A room that passes the check can still fail to open; the slots are the way out in that case
    // as well.
    if (!changer || !changer->change_scene(v->game_data.get(key).to_string())) {
        eng::log_warning(eng::cat("GameInterface: the room of ", key, " does not open"));
        _leave_to_save_slots();
    }
}

// The last resort of every path after a death. If even this scene does not open, it is logged and
// the death screen stays.
void GameInterface::_leave_to_save_slots() {
    SceneChanger* changer = SceneChanger::singleton();
    if (!changer || !changer->change_scene(SAVE_SLOTS_SCENE))
        eng::log_error(eng::cat("GameInterface: the save slots (", SAVE_SLOTS_SCENE, ") do not open"));
}


// Ties the class to the script path that scenes name, so the text has to stay as the scenes write
// it.
ENG_REGISTER_SCRIPT(GameInterface, "src/ui/game_interface");

} // namespace qv
