#include "src/ui/game_interface.hpp"

#include "engine/core/log.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
constexpr double PICKER_DELAY = 0.8; // s before the picker would open
} // namespace

void GameInterface::bind_members(eng::ClassBinder<GameInterface>& b) {
    b.property("reparent_scenario", &GameInterface::reparent_scenario);
    b.property("enabled_map", &GameInterface::enabled_map);
    b.property("enabled_quicksave", &GameInterface::enabled_quicksave);
    b.property("first_entry_area", &GameInterface::first_entry_area);
    b.property("changing_subweapon", &GameInterface::changing_subweapon);
    b.property("minimap_objects", &GameInterface::minimap_objects);
    b.property("can_pause", &GameInterface::get_can_pause, &GameInterface::set_can_pause);
    b.method("show_flash", &GameInterface::show_flash, {eng::Value("flash"), eng::Value("c6c6c6"), eng::Value(1.0)});
    b.method("hide_blackrect", &GameInterface::hide_blackrect);
    b.method("update_hud_values", &GameInterface::update_hud_values, {eng::Value(true)});
    b.method("update_stamina_stats", &GameInterface::update_stamina_stats);
    b.method("set_visible_vgamepad", &GameInterface::set_visible_vgamepad, {eng::Value(true)});
    b.method("show_notif_item_obtained", &GameInterface::show_notif_item_obtained, {eng::Value("Test"), eng::Value(0)});
    b.method("show_levelup_reached", &GameInterface::show_levelup_reached);
    b.method("show_levelup_message", &GameInterface::show_levelup_message);
    b.method("start_dialog", &GameInterface::start_dialog);
    b.method("show_select_item_inventory", &GameInterface::show_select_item_inventory,
             {eng::Value("GIVEOBJECT"), eng::Value(1)});
    b.method("show_quick_enemy_info", &GameInterface::show_quick_enemy_info);
    b.method("show_quick_text", &GameInterface::show_quick_text, {eng::Value(-75.0)});
    b.method("show_circuit_desc", &GameInterface::show_circuit_desc);
    b.method("apply_negative_status", &GameInterface::apply_negative_status, {eng::Value("NONE")});
    b.method("start_timers_negative_status", &GameInterface::start_timers_negative_status);
    for (const char* s : {"alloy_changed", "set_changed", "equip_changed", "dialog_started", "boss_orb_obtained",
                          "item_inventory_selected", "select_item_inventory_closed"})
        b.signal(s);
    b.signal("dialog_ended", {"dialog_name"});
    b.signal("quick_text_ended", {"txt"});
}

std::string GameInterface::room_name_of(const std::string& path) {
    std::string name = path;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (size_t dot = name.find('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

void GameInterface::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars) vars->GameInterface = this;
    if (Achievments* ach = Achievments::singleton())
        ach->connect("achievment_obtained", eng::callable_mp(this, &GameInterface::_on_achievment_obtained));
    if (Stopwatch* sw = Stopwatch::singleton(); sw && !sw->is_active) sw->start();
    _record_room();
    if (reparent_scenario) _move_scenario();
}

void GameInterface::_exit_tree() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->GameInterface.get() == this) vars->GameInterface = nullptr;
}

void GameInterface::_record_room() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* room = get_parent();
    if (!vars || !room) return;
    std::string path = room->get_filename();
    if (path.empty()) return; // a room built in code has no file to come back to
    const std::string name = room_name_of(path);
    vars->game_data.set("current_room", name);
    vars->game_data.set("current_room_path", path);
    eng::Array visited = vars->game_data.get("visited_rooms", eng::Array()).to_array();
    if (!visited.has(name)) visited.push_back(name);
    vars->game_data.set("visited_rooms", visited);
}

eng::Task GameInterface::_move_scenario() {
    eng::Node* room = get_parent();
    eng::Node* scenario = room ? room->get_node_or_null("GameScenario") : nullptr;
    auto* view = get_node_as<eng::Viewport>("ViewportContainer/Viewport");
    if (!scenario || !view) {
        eng::log_error("GameInterface: reparent_scenario needs a sibling GameScenario and ViewportContainer/Viewport");
        co_return;
    }
    eng::ObjectID sid = scenario->get_instance_id();
    // Out of the room's tree first, as the room finishes its ready steps; then into the view.
    co_await eng::next_frame();
    scenario = dynamic_cast<eng::Node*>(eng::ObjectDB::get(sid));
    if (!scenario || !scenario->get_parent()) co_return;
    scenario->get_parent()->remove_child(scenario);
    co_await eng::next_frame();
    scenario = dynamic_cast<eng::Node*>(eng::ObjectDB::get(sid));
    if (!scenario) co_return;
    scenario->set("reparented", true);
    view->add_child(scenario);
}

void GameInterface::set_can_pause(bool value) {
    _can_pause = value;
    if (auto* hud = get_node_as<eng::CanvasItem>("HUD")) hud->set_visible(value);
    if (auto* bars = get_node_as<eng::CanvasItem>("CinematicBars")) bars->set_visible(!value);
}

void GameInterface::show_flash(const std::string& anim, const std::string& clr, double speedplay) {
    auto* flash = get_node_as<eng::ColorRect>("FlashRect");
    if (!flash) return;
    flash->set_frame_color(eng::Color::html(clr));
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (!tween) return;
    // Only the plain flash is authored: a quick white-out that fades.
    (void)anim;
    tween->interpolate_property(flash, "modulate:a", 1.0, 0.0, 0.4 / (speedplay > 0 ? speedplay : 1.0));
    tween->start();
}

void GameInterface::hide_blackrect() {
    auto* rect = get_node_as<eng::CanvasItem>("BlackRect");
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (!rect || !tween) return;
    if (rect->get_modulate().a <= 0.0 || tween->is_active()) return;
    tween->interpolate_property(rect, "modulate:a", 1.0, 0.0, 0.2);
    tween->start();
}

void GameInterface::update_hud_values(bool) {}
void GameInterface::update_stamina_stats() {}

void GameInterface::set_visible_vgamepad(bool val) {
    if (auto* pad = get_node_as<eng::CanvasItem>("VirtualGamepad")) pad->set_visible(val);
}

void GameInterface::show_notif_item_obtained(const std::string& txt, int64_t) {
    eng::log_info(eng::cat("GameInterface: ", txt));
}

void GameInterface::show_levelup_reached() { eng::log_info("GameInterface: a level was reached"); }

void GameInterface::show_levelup_message(const std::string& txt) {
    eng::log_info(eng::cat("GameInterface: ", eng::format_text("- %s -", {txt})));
    update_hud_values(false);
}

void GameInterface::start_dialog(const std::string& timeline) { _run_dialog(timeline); }

eng::Task GameInterface::_run_dialog(std::string timeline) {
    // No dialogue box yet: the timeline is only named, and ends as soon as anyone can wait for it.
    eng::log_info(eng::cat("GameInterface: dialogue ", timeline));
    emit_signal("dialog_started");
    co_await eng::next_frame();
    emit_signal("dialog_ended", timeline);
}

void GameInterface::show_select_item_inventory(int64_t inv_id, const std::string&, int64_t qty) {
    _pick_item(inv_id, qty);
}

eng::Task GameInterface::_pick_item(int64_t inv_id, int64_t qty) {
    get_tree()->set_pause(true);
    set_can_pause(false);
    FuncsRoom::call_player("set_enabled_input", {false});
    FuncsRoom::call_player("stop_move");
    co_await eng::wait(PICKER_DELAY);
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Value inventory = vars ? vars->game_data.get("player_inventory") : eng::Value();
    const int64_t held = inventory.as_dictionary() ? inventory.to_dictionary().get(inv_id, 0).to_int() : 0;
    if (qty > 0 && held >= qty) {
        inventory.to_dictionary().set(inv_id, held - qty);
        get_tree()->set_pause(false);
        emit_signal("item_inventory_selected");
        co_return;
    }
    FuncsRoom::play_sfx("ui_incorrect");
    FuncsRoom::notify(eng::tr("QTY_INSUF"));
    set_can_pause(true);
    get_tree()->set_pause(false);
    FuncsRoom::call_player("set_enabled_input", {true});
    emit_signal("select_item_inventory_closed");
}

void GameInterface::show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax) {
    eng::log_debug(eng::cat("GameInterface: ", enemy_data.get("name", "").to_string(), " ", hpnow, "/", hpmax));
}

void GameInterface::show_quick_text(const std::string& txt, eng::Node*, double) {
    eng::log_info(eng::cat("GameInterface: ", txt));
}

void GameInterface::show_circuit_desc(int64_t circuit, int64_t type) {
    eng::log_info(eng::cat("GameInterface: circuit ", ElementalCircuits::get_circuit_string(type, circuit)));
}

void GameInterface::apply_negative_status(const std::string& negative_status) {
    eng::log_info(eng::cat("GameInterface: status ", negative_status));
}

void GameInterface::_on_achievment_obtained(const eng::Value& id) {
    eng::log_info(eng::cat("GameInterface: achievement ", id.to_string()));
}

ENG_REGISTER_SCRIPT(GameInterface, "src/ui/game_interface");

} // namespace qv
