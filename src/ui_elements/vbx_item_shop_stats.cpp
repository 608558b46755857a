/*
 * Fills the three stat labels of a shop item with the values the heroine would have if she wore
 * it. update_data reads equip_ide, finds the item's row and the row of what the same slot holds in
 * the current set, and works out each stat from the two. Nothing refreshes by itself: call
 * update_data after changing equip_ide.
 */
#include "src/ui_elements/vbx_item_shop_stats.hpp"

#include <cctype>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/equip_page.hpp"

namespace qv {

namespace {

const eng::Color STAT_RAISED = eng::Color::html("5efbff");
const eng::Color STAT_PLAIN = eng::Color::html("ffffff");

// Table cells that are not integers count as the fallback, so a blank stat adds nothing.
int64_t whole(const eng::Value& v, int64_t fallback = 0) { return v.type() == eng::ValueType::INT ? v.to_int() : fallback; }

} // namespace

void VbxItemShopStats::bind_members(eng::ClassBinder<VbxItemShopStats>& b) {
    b.property("equip_ide", &VbxItemShopStats::equip_ide);
    b.method("update_data", &VbxItemShopStats::update_data);
}

void VbxItemShopStats::update_data() {
    auto* stats = get_node_as<eng::CanvasItem>("HBxStats");
    if (!stats) return;
    if (equip_ide == -1) {
        // Made transparent, not set invisible, so the row keeps its place in the layout.
        stats->set_modulate(eng::Color(1, 1, 1, 0));
        return;
    }
    stats->set_modulate(eng::Color(1, 1, 1, 1));
    const eng::Dictionary row = EquipPage::row_of(equip_ide);
    if (row.empty()) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t slot = whole(row.get("type"), -1);
    // A type outside the known slots has no worn item to look up.
    const int64_t worn = slot >= 0 && slot < EquipPage::SLOT_TYPES ? vars->get_set_choice("player_equip_" + std::to_string(slot)) : -1;
    const eng::Dictionary worn_row = EquipPage::row_of(worn);
    for (const char* name : {"ATK", "DEF", "INT"}) {
        auto* label = stats->get_node_as<eng::Label>(name);
        if (!label) continue;
        std::string stat = name;
        // Labels are named in capitals and table columns in small letters: "ATK" reads "atk". The
        // cast is needed because tolower is undefined for negative char values.
        for (char& c : stat) c = char(std::tolower(static_cast<unsigned char>(c)));
        const int64_t own = whole(row.get(stat));
        int64_t value = vars->get_stat(stat);
        // The worn item's share comes off before the new one goes on: a stat of 30 with 5 from the
        // worn item and 8 from the new one shows 33. An empty worn row takes nothing off.
        if (!worn_row.empty()) value -= whole(worn_row.get(stat));
        value += own;
        label->set_text(eng::format_text("%s:%d", {std::string(name), value}));
        label->set_modulate(vars->get_stat(stat, 0) + own >= vars->get_stat(stat) ? STAT_RAISED : STAT_PLAIN);
    }
}

ENG_REGISTER_SCRIPT(VbxItemShopStats, "src/ui_elements/vbx_item_shop_stats");

} // namespace qv
