/*
 * Fills the labels of one save slot button from the stored game. All the work is in refresh, which
 * runs once from _ready and again whenever a script calls it. It first settles _empty_slot by
 * asking Savedata, and only for a slot that exists does it read the resume and spread it over the
 * labels.
 */
#include "src/ui_elements/button_savegame.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

constexpr const char* UNREADABLE_NAME = "???";

} // namespace

void ButtonSavegame::bind_members(eng::ClassBinder<ButtonSavegame>& b) {
    b.property("save_slot", &ButtonSavegame::save_slot);
    b.property_readonly("empty_slot", &ButtonSavegame::is_empty_slot);
    b.method("refresh", &ButtonSavegame::refresh);
}

void ButtonSavegame::_ready() { refresh(); }

void ButtonSavegame::refresh() {
    Savedata* saves = Savedata::singleton();
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string stage = vars ? vars->selected_stage : std::string("vask");
    // Without a Savedata singleton the slot counts as empty. That is what allows saves to be used
    // unchecked further down, where _empty_slot is false.
    _empty_slot = !saves || !saves->game_exists(save_slot, stage, false);
    auto* name = get_node_as<eng::Label>("LblName");
    auto* area = get_node_as<eng::Label>("LblScenarioName");
    auto* time = get_node_as<eng::Label>("LblTime");
    auto* percent = get_node_as<eng::Label>("LblPercent");
    // Whatever the save holds is shown as written, never looked up as a translation key.
    for (eng::Label* l : {name, area, time, percent})
        if (l) l->set_translate(false);
    const eng::Dictionary resume = _empty_slot ? eng::Dictionary() : saves->get_game_resume(save_slot, stage);
    // An empty slot and an unreadable save share this branch, but _empty_slot stays false for the
    // second, so is_empty_slot still tells them apart.
    if (_empty_slot || resume.empty()) {
        // A save that cannot be read is still there: choosing it tells why it does not load.
        if (name) name->set_text(_empty_slot ? eng::tr("NEW_GAME") : std::string(UNREADABLE_NAME));
        if (area) area->hide();
        if (time) time->hide();
        if (percent) percent->set_text(eng::format_text("%d %% ", {int64_t(0)}));
        return;
    }
    if (name) name->set_text(resume.get("save_name").to_string());
    if (time) {
        time->set_text(eng::format_text("%s: %s", {eng::tr("TIME"), Stopwatch::get_friendly_text_time(resume.get("millis_elapsed").to_real())}));
        // Undoes the hide of an earlier refresh that found the slot empty.
        time->show();
    }
    if (area) {
        const std::string title = resume.get("scenario_name").to_string();
        area->set_text(eng::format_text("- %s -", {title}));
        // An empty title would otherwise leave two bare dashes on the button.
        area->set_visible(!title.empty());
    }
    const double seen = vars ? vars->get_map_percentage(resume.get("total_visited_tiles").to_int()) : 0.0;
    if (percent) percent->set_text(eng::format_text("%.2f %% ", {seen}));
}

ENG_REGISTER_SCRIPT(ButtonSavegame, "src/ui_elements/button_savegame");

} // namespace qv
