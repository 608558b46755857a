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

namespace qv {

namespace {

constexpr const char* EQUIPMENT_TABLE = "equipment_objects";
constexpr int64_t SLOT_TYPES = 4;
const eng::Color STAT_RAISED = eng::Color::html("5efbff");
const eng::Color STAT_PLAIN = eng::Color::html("ffffff");

eng::Dictionary row_of(int64_t item) {
    const std::string name = GVar::name_of(GVar::Enum::EQUIPMENT, item);
    CSVDBLoader* tables = CSVDBLoader::singleton();
    const eng::Value row = tables && !name.empty() ? tables->get_db(EQUIPMENT_TABLE).get(name) : eng::Value();
    return row.type() == eng::ValueType::DICTIONARY ? row.to_dictionary() : eng::Dictionary();
}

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
        stats->set_modulate(eng::Color(1, 1, 1, 0));
        return;
    }
    stats->set_modulate(eng::Color(1, 1, 1, 1));
    const eng::Dictionary row = row_of(equip_ide);
    if (row.empty()) {
        eng::log_error(eng::cat("VbxItemShopStats: no row of ", EQUIPMENT_TABLE, " for ", equip_ide));
        return;
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t slot = whole(row.get("type"), -1);
    int64_t worn = -1;
    if (slot >= 0 && slot < SLOT_TYPES) {
        const eng::Value sets = vars->game_data.get("player_equip_" + std::to_string(slot));
        const int64_t set = whole(vars->game_data.get("player_current_set"));
        if (sets.type() == eng::ValueType::ARRAY && set >= 0 && size_t(set) < sets.to_array().size())
            worn = whole(sets.to_array()[size_t(set)], -1);
    }
    const eng::Dictionary worn_row = GVar::is_valid(GVar::Enum::EQUIPMENT, worn) ? row_of(worn) : eng::Dictionary();
    for (const char* name : {"ATK", "DEF", "INT"}) {
        auto* label = stats->get_node_as<eng::Label>(name);
        if (!label) continue;
        std::string stat = name;
        for (char& c : stat) c = char(std::tolower(static_cast<unsigned char>(c)));
        const int64_t own = whole(row.get(stat));
        int64_t value = vars->get_stat(stat);
        if (!worn_row.empty()) value -= whole(worn_row.get(stat));
        value += own;
        label->set_text(eng::format_text("%s:%d", {std::string(name), value}));
        label->set_modulate(vars->get_stat(stat, 0) + own >= vars->get_stat(stat) ? STAT_RAISED : STAT_PLAIN);
    }
}

ENG_REGISTER_SCRIPT(VbxItemShopStats, "src/ui_elements/vbx_item_shop_stats");

} // namespace qv
