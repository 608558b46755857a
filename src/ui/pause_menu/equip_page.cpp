/*
 * Lists the owned pieces for one slot type, previews their effect on three statistics and puts the
 * chosen one on. `update_equip_buttons` sets `selected_type_equip`, and the comparison, the
 * toggles and the wearing step all read the slot from there. Focus on an entry leads to
 * `_draw_comparison`, while a press writes the focused entry into the record and then emits
 * `equip_changed`. Throughout, -1 stands for nothing worn and is also the identifier of the NONE
 * entry.
 */
#include "src/ui/pause_menu/equip_page.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"

namespace qv {

namespace {

constexpr const char* EQUIPMENT_TABLE = "equipment_objects";
const eng::Color STAT_RAISED = eng::Color::html("#87f0fa"); // equipment adds to the base
const eng::Color STAT_PLAIN = eng::Color::html("#ffffff");

// Reads a cell as a whole number. An absent column or a cell of another type gives the fallback,
// so an empty row counts as 0 for each statistic.
int64_t whole(const eng::Dictionary& row, const char* column, int64_t fallback = 0) {
    const eng::Value v = row.get(column);
    return v.type() == eng::ValueType::INT ? v.to_int() : fallback;
}

} // namespace

eng::Dictionary EquipPage::row_of(int64_t item) {
    const std::string name = GVar::name_of(GVar::Enum::EQUIPMENT, item);
    // -1 is tested by itself so that an empty slot, which is normal, returns without a log line;
    // other unknown numbers are reported.
    if (item == -1 || name.empty()) {
        if (item != -1) eng::log_error(eng::cat("EquipPage: ", item, " is no equipment"));
        return {};
    }
    CSVDBLoader* tables = CSVDBLoader::singleton();
    // The table is keyed by the piece's name, not its number, hence the lookup through `GVar`
    // above. With no loader the value is nil and takes the same error path as a missing row.
    const eng::Value row = tables ? tables->get_db(EQUIPMENT_TABLE).get(name) : eng::Value();
    if (row.type() != eng::ValueType::DICTIONARY) {
        eng::log_error(eng::cat("EquipPage: ", EQUIPMENT_TABLE, " has no row ", name));
        return {};
    }
    return row.to_dictionary();
}

void EquipPage::bind_members(eng::ClassBinder<EquipPage>& b) {
    b.property("selected_type_equip", &EquipPage::selected_type_equip);
    b.method("update_equip_buttons", &EquipPage::update_equip_buttons);
    b.method("select_type_step", &EquipPage::select_type_step);
    b.method("hold_type_toggle", &EquipPage::hold_type_toggle);
    b.method("_on_BtnEquipType_pressed", &EquipPage::_on_BtnEquipType_pressed);
    b.method("_on_BtnEquipItem_focus_entered", &EquipPage::_on_BtnEquipItem_focus_entered);
    b.method("_on_BtnEquipItem_pressed", &EquipPage::_on_BtnEquipItem_pressed);
    b.signal("equip_changed");
}

ListPage* EquipPage::get_list() const { return get_node_as<ListPage>("%ScrollContainerEquipBtns"); }

void EquipPage::update_equip_buttons(int64_t type_select) {
    VarsGlobal* vars = VarsGlobal::singleton();
    ListPage* list = get_list();
    if (!vars || !list) return;
    // Checked before anything is stored, so `selected_type_equip` isn't changed to a number that
    // would index past the four titles or name a slot that doesn't exist.
    if (type_select < 0 || type_select >= SLOT_TYPES) {
        eng::log_error(eng::cat("EquipPage: slot type ", type_select, " does not exist"));
        return;
    }
    selected_type_equip = type_select;
    if (auto* title = get_node_as<eng::Label>("%LblEquipTypeTitle")) title->set_text(selectable_type_equips[size_t(type_select)]);

    std::vector<ListPage::Item> items;
    // NONE goes in ahead of the owned pieces, whatever the slot. The list thus has an entry even
    // when nothing fits, and choosing it is how a piece is taken off.
    items.push_back({-1, eng::tr("NONE")});
    const eng::Value owned_value = vars->game_data.get("player_equip_items");
    const eng::Array owned = owned_value.to_array();
    // Holds the identifiers already dealt with. Starting it with -1 keeps a stray -1 in the record
    // from adding a second NONE: 5, 5, -1, 9 leaves just 5 and 9 to look up.
    std::vector<int64_t> listed{-1};
    for (const eng::Value& v : owned) {
        if (v.type() != eng::ValueType::INT) {
            eng::log_error(eng::cat("EquipPage: player_equip_items holds ", v, ", which is no identifier"));
            continue;
        }
        const int64_t item = v.to_int();
        if (std::find(listed.begin(), listed.end(), item) != listed.end()) continue;
        // Noted before the row is looked up, so a repeated identifier without a row is reported
        // once per rebuild.
        listed.push_back(item);
        const eng::Dictionary row = row_of(item);
        // The fallback -1 can equal no slot type, since those run from 0 to 3; a row without a
        // proper type is therefore listed under none of them.
        if (row.empty() || whole(row, "type", -1) != type_select) continue;
        items.push_back({item, eng::tr(GVar::name_of(GVar::Enum::EQUIPMENT, item) + "_TITLE")});
    }
    // The worn piece goes along with the entries; when nothing is worn its -1 matches the NONE
    // entry.
    list->rebuild(items, vars->get_equipped(int(type_select)));
}

void EquipPage::select_type_step(int64_t step) {
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. From slot 0 a step of -1 gives -1, then 3; from slot 3 a step of 1
    // gives 4, then 0.
    const int64_t next = ((selected_type_equip + step) % SLOT_TYPES + SLOT_TYPES) % SLOT_TYPES;
    update_equip_buttons(next);
}

void EquipPage::hold_type_toggle() {
    // Sets all four toggles rather than the changed one, so a toggle the player's own click has
    // altered is also put back to match the slot shown.
    for (int64_t t = 0; t < SLOT_TYPES; ++t)
        if (auto* toggle = get_node_as<eng::BaseButton>(eng::cat("%BtnEquipType", t)))
            toggle->set_pressed_no_signal(t == selected_type_equip);
}

void EquipPage::_on_BtnEquipType_pressed(int64_t type_select) { update_equip_buttons(type_select); }

void EquipPage::_on_BtnEquipItem_focus_entered(int64_t item_id) {
    FuncsRoom::play_sfx("ui_changed_value");
    auto* desc = get_node_as<eng::Label>("%LblEquipItemDesc");
    auto* icon = get_node_as<eng::Sprite>("%SpriteItemEquipIcon");
    // NONE gets an empty name without a lookup and so shares the branch for unknown identifiers:
    // no text and no icon.
    const std::string name = item_id == -1 ? std::string() : GVar::name_of(GVar::Enum::EQUIPMENT, item_id);
    if (name.empty()) {
        if (desc) desc->set_text("");
        if (icon) icon->set_visible(false);
    } else {
        if (desc) desc->set_text(name + "_DESC");
        if (icon) {
            icon->set_frame(int(item_id));
            icon->set_visible(true);
        }
    }
    // Runs for NONE too, so the preview shows what taking the piece off would cost.
    _draw_comparison(item_id);
}

void EquipPage::_draw_comparison(int64_t candidate) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t worn = vars->get_equipped(int(selected_type_equip));
    // Both rows are fetched once, outside the loop, as they are the same for each statistic and a
    // bad identifier would otherwise be logged three times.
    const eng::Dictionary worn_row = row_of(worn);
    const eng::Dictionary candidate_row = row_of(candidate);
    for (const Stat& stat : STATS) {
        const char* s = stat.key;
        // The first call gives the statistic as it now stands, the second the base without
        // equipment. The colour below depends on the difference between them.
        const int64_t total = vars->get_stat(s), base = vars->get_stat(s, 0);
        if (auto* label = get_node_as<eng::Label>(eng::cat("%Lbl_", s))) {
            label->set_text(eng::format_text("%s: %s", {stat.shown, total}));
            label->add_color_override("font_color", total > base ? STAT_RAISED : STAT_PLAIN);
        }
        auto* preview = get_node_as<eng::Label>(eng::cat("%LblEquipStat_", s));
        auto* buff = get_node_as<eng::Sprite>(eng::cat("%BuffIcon_", s));
        int64_t after = total;
        const bool shown = !(candidate == worn || (candidate == -1 && worn == -1));
        // Takes the worn piece out of the total and puts the candidate in. With a total of 12, a
        // worn piece giving 3 and a candidate giving 5, the result is 14 and HIGHER; for NONE it
        // is 9 and LOWER.
        if (shown) after = total - whole(worn_row, s) + whole(candidate_row, s);
        const BuffFrame frame = !shown || after == total ? BuffFrame::UNCHANGED
                                : after > total         ? BuffFrame::HIGHER
                                                        : BuffFrame::LOWER;
        // A different piece that leaves this statistic equal looks the same as the worn one: blank
        // preview and the UNCHANGED frame.
        if (preview) preview->set_text(frame == BuffFrame::UNCHANGED ? std::string() : eng::cat(after));
        if (buff) buff->set_frame(int(frame));
    }
}

void EquipPage::_on_BtnEquipItem_pressed() {
    VarsGlobal* vars = VarsGlobal::singleton();
    ListPage* list = get_list();
    if (!vars || !list) return;
    const std::optional<int64_t> item = list->focused_id();
    if (!item) return; // the focus is on no entry: nothing to wear
    FuncsRoom::play_sfx("ui_success");
    // The key ends in the slot number, as in "player_equip_2". Nothing is stored back afterwards,
    // so the writes reach the record through the array this call hands out.
    eng::Array slots = vars->get_set_list(eng::cat("player_equip_", selected_type_equip));
    for (int i = 0; i < VarsGlobal::SET_COUNT; ++i) slots.set(i, *item);
    // Comes after the slots are filled, as do the refocus and the signal, so code that runs on
    // either one reads the new piece.
    list->set_marked(*item);
    list->refocus();
    emit_signal("equip_changed");
}

ENG_REGISTER_SCRIPT(EquipPage, "src/ui/pause_menu/equip_page");

} // namespace qv
