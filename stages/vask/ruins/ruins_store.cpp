/*
 * Runs a shop visit: a request holds the player and turns the keeper, a coroutine plays the
 * greeting and opens the store panel, and the panel's closed handler ends the visit. _shopping
 * marks the time between request and closing.
 */
#include "stages/vask/ruins/ruins_store.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/npc/npc.hpp"
#include "src/ui/store_interface.hpp"

namespace qv {

void RuinsStore::bind_members(eng::ClassBinder<RuinsStore>& b) {
    b.property("shopkeeper", &RuinsStore::shopkeeper);
    b.property("greeting", &RuinsStore::greeting);
    b.method("_on_InteractShopkeeper_interact_requested", &RuinsStore::_on_InteractShopkeeper_interact_requested);
    b.method("_on_StoreInterface_closed", &RuinsStore::_on_StoreInterface_closed);
}

void RuinsStore::_on_InteractShopkeeper_interact_requested() {
    auto* store = get_node_as<StoreInterface>("StoreInterface");
    // The panel must exist before the player is held, because only its closed handler releases
    // her. A repeated request during a visit is dropped silently.
    if (_shopping || !store) {
        if (!store) eng::log_error(eng::cat(get_name(), ": no StoreInterface to open"));
        return;
    }
    _shopping = true;
    FuncsRoom::hold_player();
    if (eng::Node* scenario = FuncsRoom::scenario(); scenario && !shopkeeper.empty())
        if (auto* keeper = scenario->get_node_as<NPC>(eng::NodePath(shopkeeper))) keeper->facing_to_player();
    _greet_then_open();
}

eng::Task RuinsStore::_greet_then_open() {
    eng::Node* ui = FuncsRoom::interface_node();
    // With no greeting, or no interface able to show it, the panel opens without a wait.
    if (!greeting.empty() && ui && ui->has_method("start_dialog")) {
        ui->call("start_dialog", greeting);
        co_await eng::wait_signal(ui, "dialog_ended");
    }
    if (auto* store = get_node_as<StoreInterface>("StoreInterface")) store->open();
}

void RuinsStore::_on_StoreInterface_closed() {
    // A closing outside a visit must not release a hold that this room did not take.
    if (!_shopping) return;
    _shopping = false;
    FuncsRoom::release_player();
}

ENG_REGISTER_SCRIPT(RuinsStore, "stages/vask/ruins/ruins_store");

} // namespace qv
