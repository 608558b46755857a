/*
 * Takes one calavera fruit from the heroine when she touches a statue and records the tribute as a
 * flag. Once enough such flags exist, the completion flag is set and a coroutine plays the voice's
 * dialogue while she is held.
 */
#include "src/game_objects/statues/area2d_ixquic.hpp"

#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
constexpr double VOICE_DELAY = 1.0; // s before the voice speaks
} // namespace

void Area2DIxquic::bind_members(eng::ClassBinder<Area2DIxquic>& b) { b.property("ide", &Area2DIxquic::ide); }

void Area2DIxquic::_ready() { connect("area_entered", eng::callable_mp(this, &Area2DIxquic::_on_area_entered)); }

// The total is counted from the saved flags on each call, so there is no separate counter to keep
// in step.
int64_t Area2DIxquic::tributes_given() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return 0;
    int64_t count = 0;
    for (const eng::Value& flag : vars->game_data.get("flags", eng::Array()).to_array())
        if (const std::string* text = flag.as_string(); text && text->starts_with(FLAG_PREFIX)) ++count;
    return count;
}

void Area2DIxquic::_on_area_entered(eng::Node* area) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || !FuncsRoom::is_player_part(area)) return;
    const std::string flag = FLAG_PREFIX + ide;
    // One tribute per `ide`: statues sharing an `ide` would share the flag too.
    if (vars->has_flag(flag)) return;
    eng::DialogueVariables::get().set_variable("quenvar_night", vars->has_flag("quenvar_night") ? 1 : 0);

    eng::Value& slot = vars->game_data[eng::Value("player_inventory")];
    if (!slot.as_dictionary()) return;
    eng::Dictionary inventory = slot.to_dictionary();
    const int64_t fruit = int64_t(GVar::INVENTORY_ITEM::CALAVERAFRUIT);
    const int64_t held = inventory.get(fruit, 0).to_int();
    // Without fruit no flag is set, so she can come back with one later.
    if (held < 1) return;
    inventory.set(fruit, held - 1);
    FuncsRoom::call_interface("show_flash");
    FuncsRoom::play_sfx("ui_item_use");
    // Must precede the count below, so that this tribute is included.
    vars->add_flag(flag);

    // The voice speaks for the set once, however many statues there are.
    if (vars->has_flag(COMPLETED_FLAG) || tributes_given() < TRIBUTES_NEEDED) return;
    // Set before the voice starts, so a later tribute cannot start it again.
    vars->add_flag(COMPLETED_FLAG);
    _voice();
}

eng::Task Area2DIxquic::_voice() {
    FuncsRoom::hold_player();
    co_await eng::wait(VOICE_DELAY);
    eng::Node* ui = FuncsRoom::interface_node();
    // Without a usable interface the dialogue is skipped, yet the release below is still reached.
    if (ui && ui->has_method("start_dialog")) {
        ui->call("start_dialog", VOICE_TIMELINE);
        co_await eng::wait_signal(ui, "dialog_ended");
    }
    FuncsRoom::release_player();
}

ENG_REGISTER_SCRIPT(Area2DIxquic, "src/game_objects/statues/area2d_ixquic");

} // namespace qv
