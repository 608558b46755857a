/*
 * Opening, listing and closing are coroutines that wait on the "show" animation or on a frame, and
 * two flags keep input in step with them. While active is false, keys only earn the refusal sound;
 * once _done is set, the screen has its answer and ignores input for good. Focus in the list sets
 * selected_item, and the select handler checks that against the request, lowers the count, emits
 * item_selected and closes. Cancelling goes straight to the closing step without touching the
 * inventory.
 */
#include "src/ui_elements/select_inventory_item.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"

namespace qv {

namespace {

constexpr const char* SHOW = "show";

// A missing entry or one that isn't an integer counts as 0, so it fails the quantity check instead
// of being converted.
int64_t count_of(const eng::Dictionary& inventory, int64_t item) {
    const eng::Value v = inventory.get(item, 0);
    return v.type() == eng::ValueType::INT ? v.to_int() : 0;
}

} // namespace

void SelectInventoryItem::bind_members(eng::ClassBinder<SelectInventoryItem>& b) {
    b.property("text_msg", &SelectInventoryItem::text_msg);
    b.property("correct_item", &SelectInventoryItem::correct_item);
    b.property("qty_decrease", &SelectInventoryItem::qty_decrease);
    b.property("selected_item", &SelectInventoryItem::selected_item);
    b.property("active", &SelectInventoryItem::active);
    b.method("open", &SelectInventoryItem::open);
    b.method("list_items", &SelectInventoryItem::list_items);
    b.method("close", &SelectInventoryItem::close, {eng::Value(true)});
    b.method("_on_BtnSelect_pressed", &SelectInventoryItem::_on_BtnSelect_pressed);
    b.method("_on_BtnCancel_pressed", &SelectInventoryItem::_on_BtnCancel_pressed);
    b.method("_on_item_focused", &SelectInventoryItem::_on_item_focused);
    b.signal("item_selected", {"item_id"});
    b.signal("opened");
    b.signal("closed");
}

ListPage* SelectInventoryItem::_list() const { return get_node_as<ListPage>("%ScrollItems"); }

// With no globals, or a record that isn't a dictionary, the result is an empty dictionary, and the
// screen then shows its empty message.
eng::Dictionary SelectInventoryItem::_inventory() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    const eng::Value inv = vars ? vars->game_data.get("player_inventory") : eng::Value();
    return inv.as_dictionary() ? inv.to_dictionary() : eng::Dictionary();
}

void SelectInventoryItem::_ready() {
    set_pause_mode(eng::PauseMode::PROCESS);
    if (ListPage* list = _list()) list->connect("entry_focused", this, "_on_item_focused");
    if (auto* b = get_node_as<eng::Button>("%BtnSelect")) b->connect("pressed", this, "_on_BtnSelect_pressed");
    if (auto* b = get_node_as<eng::Button>("%BtnCancel")) b->connect("pressed", this, "_on_BtnCancel_pressed");
    if (auto* msg = get_node_as<eng::Label>("%LblMsg")) msg->set_text(text_msg.empty() ? std::string() : eng::tr(text_msg));
    // Comes after the connections, so the focus signals raised by the first listing reach
    // _on_item_focused.
    open();
}

eng::Task SelectInventoryItem::_open() {
    FuncsRoom::play_sfx("ui_accept");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(SHOW)) {
        anim->play(SHOW);
        // Listing waits for the animation to end; active is still false until then, so early key
        // presses are refused.
        co_await eng::wait_signal(anim, "animation_finished");
    }
    co_await _list_items();
    emit_signal("opened");
}

// Can run again through list_items, so it first resets what an earlier listing left: the
// selection, the empty message and, further down, the select button's disabled state. active stays
// false until the new entries are in place, which keeps a press from acting on a half-built list.
eng::Task SelectInventoryItem::_list_items() {
    active = false;
    selected_item = -1;
    ListPage* list = _list();
    if (list) list->set_visible(false);
    if (auto* empty = get_node_as<eng::Label>("%LblEmpty")) empty->set_visible(false);
    std::vector<ListPage::Item> items;
    for (const auto& [key, value] : _inventory()) {
        // Only whole-number entries of known items count; anything else in the record is skipped.
        if (key.type() != eng::ValueType::INT || value.type() != eng::ValueType::INT || value.to_int() <= 0) continue;
        const std::string name = GVar::name_of(GVar::Enum::INVENTORY_ITEM, key.to_int());
        if (name.empty()) {
            eng::log_debug(eng::cat("SelectInventoryItem: unknown item ", key.to_int(), " skipped"));
            continue;
        }
        items.push_back({key.to_int(), ""}); // an icon; the focused one's name shows below
    }
    if (list) list->rebuild(items, std::nullopt, false);
    co_await eng::next_frame();
    auto* select = get_node_as<eng::Button>("%BtnSelect");
    if (items.empty()) {
        if (auto* empty = get_node_as<eng::Label>("%LblEmpty")) {
            empty->set_text(eng::tr("EMPTY_INVENTORY"));
            empty->set_visible(true);
        }
        if (select) select->set_disabled(true);
    } else if (select) {
        select->set_disabled(false);
    }
    if (list) list->set_visible(true);
    // The list focused its first entry on that frame while hidden: give it the focus now.
    if (list && list->entry_count() > 0) {
        if (eng::BaseButton* first = list->button_at(0)) first->grab_focus();
    }
    active = true;
}

// The item's name is the stem of its translation keys: an item named KEY would show KEY_TITLE and
// KEY_DESC. An id with no name clears both labels, so the previous item's text doesn't linger.
void SelectInventoryItem::_on_item_focused(int64_t id) {
    FuncsRoom::play_sfx("ui_btn_focused");
    selected_item = id;
    const std::string name = GVar::name_of(GVar::Enum::INVENTORY_ITEM, id);
    if (auto* title = get_node_as<eng::Label>("%LblTitle")) title->set_text(name.empty() ? std::string() : eng::tr(name + "_TITLE"));
    if (auto* desc = get_node_as<eng::Label>("%LblDesc")) desc->set_text(name.empty() ? std::string() : eng::tr(name + "_DESC"));
}

void SelectInventoryItem::_process(double) {
    if (_done) return;
    eng::Input& in = eng::Input::get();
    const bool accept = in.is_action_just_pressed("ui_accept");
    const bool cancel = in.is_action_just_pressed("ui_cancel");
    if (!active) {
        if (accept || cancel) FuncsRoom::play_sfx("ui_incorrect");
        return;
    }
    // Accept is tested first, so it wins when both actions land on the same frame. A disabled
    // select button, as with an empty inventory, only gives the refusal sound.
    if (accept) {
        auto* select = get_node_as<eng::Button>("%BtnSelect");
        if (!select || select->is_disabled()) FuncsRoom::play_sfx("ui_incorrect");
        else _on_BtnSelect_pressed();
    } else if (cancel) {
        _on_BtnCancel_pressed();
    }
}

// Nothing sets _done back to false, so even if a later listing turns active on again, the handlers
// still refuse.
void SelectInventoryItem::_finish_input() {
    _done = true;
    active = false;
    if (ListPage* list = _list()) list->set_visible(false);
    for (const char* name : {"%BtnSelect", "%BtnCancel"})
        if (auto* b = get_node_as<eng::Button>(name)) b->set_disabled(true);
}

// Reached both from the button's signal and from the key poll in _process. The guard lets only the
// first successful call through, so one press can't take the items twice.
void SelectInventoryItem::_on_BtnSelect_pressed() {
    if (!active || _done) return;
    // The test for a negative id matters when correct_item is left at its default of -1: no
    // selection would otherwise match it.
    if (selected_item < 0 || selected_item != correct_item) {
        FuncsRoom::play_sfx("ui_incorrect");
        return;
    }
    eng::Dictionary inventory = _inventory();
    const int64_t held = count_of(inventory, selected_item);
    // A quantity below 1 is refused too, since subtracting a negative one would add items: 3 held
    // less -2 would give 5.
    if (held < qty_decrease || qty_decrease < 1) {
        FuncsRoom::play_sfx("ui_incorrect");
        FuncsRoom::notify(eng::tr("QTY_INSUF"));
        return;
    }
    // Input is shut before item_selected goes out, so a listener that causes another press finds
    // the request already settled.
    _finish_input();
    FuncsRoom::play_sfx("ui_success");
    // With 3 held and 2 asked for, 1 remains. Giving the last one leaves an entry of 0, which
    // _list_items skips.
    inventory.set(selected_item, held - qty_decrease);
    emit_signal("item_selected", selected_item);
    // The success sound has just played, so the closing sound is left out.
    close(false);
}

void SelectInventoryItem::_on_BtnCancel_pressed() {
    if (!active || _done) return;
    _finish_input();
    FuncsRoom::play_sfx("ui_cancel");
    close();
}

eng::Task SelectInventoryItem::_close(bool play_snd) {
    // Set here as well because close is also bound for outside callers, who don't go through
    // _finish_input.
    active = false;
    _done = true;
    if (play_snd) FuncsRoom::play_sfx("ui_cancel");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(SHOW)) {
        anim->play_backwards(SHOW);
        co_await eng::wait_signal(anim, "animation_finished");
    }
    // Sent before the node is queued for freeing, so listeners can still read its properties.
    emit_signal("closed");
    queue_free();
}

ENG_REGISTER_SCRIPT(SelectInventoryItem, "src/ui_elements/select_inventory_item");

} // namespace qv
