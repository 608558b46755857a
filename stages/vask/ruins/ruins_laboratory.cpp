/*
 * Runs one bench session at a time, from an interact request to _give_room_back. The request holds
 * the player and starts a coroutine, which plays one of two dialogues and then either gives the
 * room back itself or opens the crafting panel and leaves that to the closed handler. _talking
 * spans the whole session, waits included, and _made_something carries the panel's report over to
 * the closing step.
 */
#include "stages/vask/ruins/ruins_laboratory.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/crafting_interface.hpp"

namespace qv {

namespace {
constexpr double BENCH_WAIT = 0.5; // s between stepping up to the bench and her first line
} // namespace

void RuinsLaboratory::bind_members(eng::ClassBinder<RuinsLaboratory>& b) {
    b.method("_on_InteractableArea2DIndicator_interact_requested",
             &RuinsLaboratory::_on_InteractableArea2DIndicator_interact_requested);
    b.method("_on_CraftingInterface_transmutation_made", &RuinsLaboratory::_on_CraftingInterface_transmutation_made);
    b.method("_on_CraftingInterface_closed", &RuinsLaboratory::_on_CraftingInterface_closed);
}

bool RuinsLaboratory::has_sulfuric_acid() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    const eng::Value inv = vars->game_data.get("player_inventory");
    if (!inv.as_dictionary()) return false;
    const eng::Value acid = inv.to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::ACIDSULFUR));
    if (acid.type() != eng::ValueType::INT) return false;
    // A count of 0 still passes once the flag is set.
    return acid.to_int() > 0 || vars->has_flag(UNLOCKED_FLAG);
}

void RuinsLaboratory::_on_InteractableArea2DIndicator_interact_requested() {
    if (_talking) return;
    _talking = true;
    FuncsRoom::hold_player();
    _use_bench();
}

eng::Task RuinsLaboratory::_use_bench() {
    // Read once, before the waits, so the dialogue and the panel follow the same answer.
    const bool acid = has_sulfuric_acid();
    if (acid)
        if (VarsGlobal* vars = VarsGlobal::singleton()) vars->add_flag(UNLOCKED_FLAG);
    co_await eng::wait(BENCH_WAIT);
    if (eng::Node* ui = FuncsRoom::interface_node(); ui && ui->has_method("start_dialog")) {
        ui->call("start_dialog", acid ? ACID_DIALOG : NO_ACID_DIALOG);
        co_await eng::wait_signal(ui, "dialog_ended");
    }
    auto* panel = get_node_as<CraftingInterface>("CraftingInterface");
    // No panel opens on this path, so no closed signal would follow: without this release the
    // player would stay held and _talking would block the bench.
    if (!acid || !panel) {
        co_await eng::next_frame();
        _give_room_back();
        co_return;
    }
    panel->open();
}

void RuinsLaboratory::_on_CraftingInterface_transmutation_made(int64_t, const std::string&) { _made_something = true; }

void RuinsLaboratory::_on_CraftingInterface_closed() { _give_room_back(); }

void RuinsLaboratory::_give_room_back() {
    FuncsRoom::release_player();
    _talking = false;
    Achievments* ach = Achievments::singleton();
    // _made_something stays set after a closing, so the unlocked check keeps later closings from
    // granting it again.
    if (_made_something && ach && !ach->is_ach_unlocked(ACHIEVEMENT)) ach->obtain_ach(ACHIEVEMENT);
}

ENG_REGISTER_SCRIPT(RuinsLaboratory, "stages/vask/ruins/ruins_laboratory");

} // namespace qv
