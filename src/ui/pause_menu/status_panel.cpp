/*
 * Writes the player's figures from the game record into labels and bars in one pass and keeps no
 * copy of them between calls. Values are read through checks that replace a missing or wrongly
 * typed one, so an incomplete record still draws. Nodes are looked up one by one, and an absent
 * one is skipped without stopping the rest.
 */
#include "src/ui/pause_menu/status_panel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

// Nothing is converted: a stored real 12.0 gives 0, not 12.
int64_t whole(const eng::Dictionary& record, const char* key) {
    const eng::Value v = record.get(key);
    return v.type() == eng::ValueType::INT ? v.to_int() : 0;
}

bool flag(const eng::Dictionary& record, const char* key) {
    const eng::Value v = record.get(key);
    return v.type() == eng::ValueType::BOOL && v.to_bool();
}

} // namespace

void StatusPanel::bind_members(eng::ClassBinder<StatusPanel>& b) {
    b.method("update_stats_pause", &StatusPanel::update_stats_pause);
}

// Two digits are the least width and not a limit: 1, 2 and 5 read "01:02:05", while 120 hours show
// in full.
std::string StatusPanel::play_time_text(double seconds) {
    const eng::Dictionary t = Stopwatch::get_friendly_time(seconds);
    return eng::format_text("%s: %02d:%02d:%02d", {eng::tr("TIME"), t.get("hours").to_int(), t.get("minutes").to_int(),
                                                     t.get("seconds").to_int()});
}

// Names follow the order of the table: injured and cursed give "( ! ) INJURED, CURSED." with both
// keys translated. With no status set the text is empty, and update_stats_pause hides the label on
// that.
std::string StatusPanel::status_line(bool injured, bool poisoned, bool cursed) {
    std::string names;
    const std::pair<bool, const char*> statuses[] = {{injured, "INJURED"}, {poisoned, "POISONED"}, {cursed, "CURSED"}};
    for (const auto& [set, key] : statuses) {
        if (!set) continue;
        if (!names.empty()) names += ", ";
        names += eng::tr(key);
    }
    return names.empty() ? std::string() : eng::format_text("( ! ) %s.", {names});
}

void StatusPanel::update_stats_pause() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without the record the panel keeps whatever it showed last.
    if (!vars) return;
    const eng::Dictionary& record = vars->game_data;
    struct Vital {
        const char* label;
        const char* bar;
        const char* now;
        const char* max;
    };
    for (const Vital& v : {Vital{"%LblStatsHP", "%InvProgressHP", "player_hp_now", "player_hp_max"},
                           Vital{"%LblStatsMP", "%InvProgressMP", "player_mp_now", "player_mp_max"},
                           Vital{"%LblStatsBL", "%InvProgressBL", "player_bl_now", "player_bl_max"}}) {
        const int64_t now = whole(record, v.now), max = whole(record, v.max);
        if (auto* label = get_node_as<eng::Label>(v.label)) label->set_text(eng::format_text("%03d/%03d", {now, max}));
        if (auto* bar = get_node_as<eng::Range>(v.bar)) {
            // The limit goes in before the value, so the value meets the new range and not the one
            // from the previous call. A negative maximum becomes 0 for the bar, while the label
            // prints it as stored.
            bar->set_max(double(std::max<int64_t>(max, 0)));
            bar->set_value(double(now));
        }
    }
    if (auto* label = get_node_as<eng::Label>("%LblLVL")) label->set_text(eng::format_text("LVL %02d", {whole(record, "lvl")}));
    if (auto* label = get_node_as<eng::Label>("%LblExpNow")) label->set_text(eng::cat(whole(record, "exp")));
    if (auto* label = get_node_as<eng::Label>("%LblExpToNext")) label->set_text(eng::cat(vars->get_exp_next()));

    const eng::Value stored = record.get("millis_elapsed");
    // Integers and reals are both accepted; a NaN or an infinity counts as 0, so it cannot spoil
    // the sum.
    double seconds = stored.is_num() && std::isfinite(stored.to_real()) ? stored.to_real() : 0.0;
    // The stopwatch's share is added to the stored one. Whatever the names say, both are summed
    // and passed on as seconds without scaling, so a change of unit has to cover both.
    if (Stopwatch* watch = Stopwatch::singleton()) seconds += watch->millis_elapsed;
    if (auto* label = get_node_as<eng::Label>("%LblStatsTIME")) label->set_text(play_time_text(seconds));
    if (auto* label = get_node_as<eng::Label>("%LblStatsMONEY"))
        label->set_text(eng::format_text("C$ %06d", {whole(record, "player_money")}));

    if (auto* label = get_node_as<eng::Label>("%LblNegativeStatus")) {
        const std::string line =
            status_line(flag(record, "player_injured"), flag(record, "player_poisoned"), flag(record, "player_cursed"));
        label->set_text(line);
        label->set_visible(!line.empty());
    }
}

ENG_REGISTER_SCRIPT(StatusPanel, "src/ui/pause_menu/status_panel");

} // namespace qv
