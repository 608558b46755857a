/*
 * Logs the calls made to the interface and carries out the few effects that tests can observe: HUD
 * flags, tree pauses, an open dialogue, a quick text and an item picker. Each of the last three is
 * opened by a show or start call and stays open until the matching finish, select or close call,
 * which resets the state first and emits its signal last. An empty name or an item of -1 marks
 * them as closed. Outside a tree the pause steps are skipped, while the fields, the log and the
 * signals still work.
 */
#include "tests/support/fake_game_interface.hpp"

#include "engine/scene/canvas_item.hpp"
#include "engine/scene/scene_tree.hpp"

namespace qv::test {

namespace {

// The timer becomes a child of `parent`, which then owns it, so the pointers the interface keeps
// need no delete of their own. It is left stopped.
eng::Timer* add_one_shot_timer(eng::Node* parent, const char* name) {
    auto* timer = new eng::Timer();
    timer->set_name(name);
    timer->set_one_shot(true);
    timer->set_wait_time(1.0);
    parent->add_child(timer);
    return timer;
}

} // namespace

ENG_REGISTER_CLASS(FakeGameInterface);

FakeGameInterface::FakeGameInterface() {
    set_name("GameInterface");
    TimerNoNegStatusPoison = add_one_shot_timer(this, "TimerNoNegStatusPoison");
    TimerNoNegStatusCurse = add_one_shot_timer(this, "TimerNoNegStatusCurse");
    TimerNoNegStatusInjury = add_one_shot_timer(this, "TimerNoNegStatusInjury");
}

// Calls by name can't see C++ default arguments, so they are repeated here and must match the
// header. A list fills the last parameters: {-75.0} is the `offset_y` of show_quick_text, whose
// first two arguments stay required.
void FakeGameInterface::bind_members(eng::ClassBinder<FakeGameInterface>& b) {
    b.property("reparent_scenario", &FakeGameInterface::reparent_scenario);
    // Bound through the setter, so a write by name also moves the HUD and the black bars and
    // leaves a log entry, unlike the plain fields around it.
    b.property("can_pause", &FakeGameInterface::get_can_pause, &FakeGameInterface::set_can_pause);
    b.property("enabled_map", &FakeGameInterface::enabled_map);
    b.property("enabled_quicksave", &FakeGameInterface::enabled_quicksave);
    b.property("first_entry_area", &FakeGameInterface::first_entry_area);
    b.property("changing_subweapon", &FakeGameInterface::changing_subweapon);
    b.property("minimap_objects", &FakeGameInterface::minimap_objects);

    b.signal("alloy_changed");
    b.signal("set_changed");
    b.signal("hud_updated");
    b.signal("equip_changed");
    b.signal("dialog_started", {"dialog_name"});
    b.signal("dialog_ended", {"dialog_name"});
    b.signal("boss_orb_obtained");
    b.signal("quick_text_ended", {"txt"});
    b.signal("item_inventory_selected");
    b.signal("select_item_inventory_closed");

    b.method("start_dialog", &FakeGameInterface::start_dialog);
    b.method("show_flash", &FakeGameInterface::show_flash, {"flash", "c6c6c6", 1.0});
    b.method("hide_blackrect", &FakeGameInterface::hide_blackrect);
    b.method("update_hud_values", &FakeGameInterface::update_hud_values, {true});
    b.method("update_stamina_stats", &FakeGameInterface::update_stamina_stats);
    b.method("set_visible_vgamepad", &FakeGameInterface::set_visible_vgamepad, {true});
    b.method("update_set_info_quick", &FakeGameInterface::update_set_info_quick);
    b.method("update_sets_labels", &FakeGameInterface::update_sets_labels);
    b.method("show_quick_text", &FakeGameInterface::show_quick_text, {-75.0});
    b.method("show_notif_item_obtained", &FakeGameInterface::show_notif_item_obtained, {"Test", 0});
    b.method("show_levelup_reached", &FakeGameInterface::show_levelup_reached);
    b.method("show_levelup_message", &FakeGameInterface::show_levelup_message);
    b.method("show_quick_enemy_info", &FakeGameInterface::show_quick_enemy_info);
    b.method("show_circuit_desc", &FakeGameInterface::show_circuit_desc);
    b.method("show_select_item_inventory", &FakeGameInterface::show_select_item_inventory, {"GIVEOBJECT", 1});
    b.method("apply_negative_status", &FakeGameInterface::apply_negative_status, {"NONE"});
    b.method("start_timers_negative_status", &FakeGameInterface::start_timers_negative_status);
    b.method("_on_Player_dead", &FakeGameInterface::_on_Player_dead);
    b.method("on_terror_voduvez", &FakeGameInterface::on_terror_voduvez);
    b.method("on_calm_voduvez", &FakeGameInterface::on_calm_voduvez);
}

// Null outside a tree or when the root has no VarsGlobal, so callers must check the result.
eng::Node* FakeGameInterface::_vars_global() const {
    eng::SceneTree* tree = get_tree();
    return tree ? tree->get_root()->get_node_or_null(eng::NodePath("VarsGlobal")) : nullptr;
}

void FakeGameInterface::_ready() {
    if (eng::Node* vars = _vars_global()) vars->set("GameInterface", eng::Value(this));
}

void FakeGameInterface::_exit_tree() {
    eng::Node* vars = _vars_global();
    // The handle is cleared only while it still points here: if another interface has registered
    // itself in the meantime, its entry must survive this one's exit.
    if (vars && vars->get("GameInterface").to_object() == this) vars->set("GameInterface", eng::Value());
}

void FakeGameInterface::set_can_pause(bool value) {
    _can_pause = value;
    hud_visible = value;
    black_bars_visible = !value;
    log.record("set_can_pause", {value});
}

// Shared by start_dialog and show_circuit_desc. Handlers of `dialog_started` run before the tree
// is paused, with `open_dialog` already set. `can_pause` is left alone, because finish_dialog
// reads it to decide whether the HUD comes back.
void FakeGameInterface::_begin_dialog(const std::string& name) {
    open_dialog = name;
    hud_visible = false;
    emit_signal("dialog_started", name);
    if (get_tree()) get_tree()->set_pause(true);
}

void FakeGameInterface::start_dialog(const std::string& timeline) {
    log.record("start_dialog", {timeline});
    _begin_dialog(timeline);
}

bool FakeGameInterface::finish_dialog() {
    if (open_dialog.empty()) return false;
    // The name is moved out and the field cleared before the signal, so a handler of
    // `dialog_ended` may start the next dialogue without it being wiped here.
    std::string name = std::move(open_dialog);
    open_dialog.clear();
    // With `can_pause` false the HUD stays hidden after the dialogue, as it was before.
    hud_visible = _can_pause;
    // The tree must run again before the signal: if a handler opens another dialogue, its pause
    // then comes last and holds.
    if (get_tree()) get_tree()->set_pause(false);
    emit_signal("dialog_ended", name);
    return true;
}

void FakeGameInterface::show_flash(const std::string& anim, const std::string& clr, double speedplay) {
    log.record("show_flash", {anim, clr, speedplay});
}

void FakeGameInterface::hide_blackrect() { log.record("hide_blackrect"); }

void FakeGameInterface::update_hud_values(bool start_hp_tween) { log.record("update_hud_values", {start_hp_tween}); }

void FakeGameInterface::update_stamina_stats() { log.record("update_stamina_stats"); }

void FakeGameInterface::set_visible_vgamepad(bool val) {
    vgamepad_visible = val;
    log.record("set_visible_vgamepad", {val});
    // The field and the log are updated even when there is no such child or it can't be shown or
    // hidden.
    if (auto* pad = dynamic_cast<eng::CanvasItem*>(get_node_or_null("VirtualGamepad"))) pad->set_visible(val);
}

void FakeGameInterface::show_quick_text(const std::string& txt, eng::Node* where_node, double offset_y) {
    log.record("show_quick_text", {txt, eng::Value(where_node), offset_y});
    // Without a node to hang on, the call is just logged, and a text already showing stays.
    if (!where_node) return;
    // One text shows at a time. The old one ends here with its own `quick_text_ended`, before the
    // new bubble exists.
    finish_quick_text();
    auto* bubble = new eng::Node();
    bubble->set_name("QuickText");
    bubble->add_to_group("quick_text");
    where_node->add_child(bubble);
    // Kept as an id and not a pointer, since the bubble belongs to `where_node` and may be freed
    // along with it.
    _quick_text_node = bubble->get_instance_id();
    open_quick_text = txt;
}

bool FakeGameInterface::finish_quick_text() {
    if (open_quick_text.empty()) return false;
    std::string txt = std::move(open_quick_text);
    open_quick_text.clear();
    // The lookup finds nothing if the bubble has gone with its parent; the signal is still
    // emitted.
    if (auto* bubble = dynamic_cast<eng::Node*>(eng::ObjectDB::get(_quick_text_node))) bubble->free();
    _quick_text_node = eng::ObjectID();
    emit_signal("quick_text_ended", txt);
    return true;
}

void FakeGameInterface::show_notif_item_obtained(const std::string& txt, int64_t paneltype) {
    log.record("show_notif_item_obtained", {txt, paneltype});
}

void FakeGameInterface::show_levelup_reached() { log.record("show_levelup_reached"); }

void FakeGameInterface::show_levelup_message(const std::string& txt) { log.record("show_levelup_message", {txt}); }

void FakeGameInterface::show_quick_enemy_info(const eng::Dictionary& enemy_data, int64_t hpnow, int64_t hpmax) {
    log.record("show_quick_enemy_info", {enemy_data, hpnow, hpmax});
}

// The tutorial runs as a dialogue, so finish_dialog() ends it and reports "tuto_circuit" whatever
// the circuit.
void FakeGameInterface::show_circuit_desc(int64_t circuit, int64_t type) {
    log.record("show_circuit_desc", {circuit, type});
    _begin_dialog("tuto_circuit");
}

void FakeGameInterface::show_select_item_inventory(int64_t inv_id, const std::string& txt, int64_t qty) {
    log.record("show_select_item_inventory", {inv_id, txt, qty});
    offered_item = inv_id;
    offered_qty = qty;
    // This goes through the setter, so a "set_can_pause" entry follows the picker's own in `log`.
    set_can_pause(false);
    if (get_tree()) get_tree()->set_pause(true);
}

// Unlike close_item_picker, this leaves `can_pause` false and the HUD hidden; whoever handles the
// choice has to turn it back on. `offered_qty` keeps its last value.
bool FakeGameInterface::select_item() {
    if (offered_item < 0) return false;
    offered_item = -1;
    if (get_tree()) get_tree()->set_pause(false);
    emit_signal("item_inventory_selected");
    return true;
}

bool FakeGameInterface::close_item_picker() {
    if (offered_item < 0) return false;
    offered_item = -1;
    set_can_pause(true);
    if (get_tree()) get_tree()->set_pause(false);
    emit_signal("select_item_inventory_closed");
    return true;
}

void FakeGameInterface::apply_negative_status(const std::string& negative_status) {
    log.record("apply_negative_status", {negative_status});
}

// Just the call is noted: the three timers are not started by it.
void FakeGameInterface::start_timers_negative_status() { log.record("start_timers_negative_status"); }

void FakeGameInterface::_on_Player_dead() { log.record("_on_Player_dead"); }

void FakeGameInterface::on_terror_voduvez() { log.record("on_terror_voduvez"); }

void FakeGameInterface::on_calm_voduvez() { log.record("on_calm_voduvez"); }

} // namespace qv::test
