/*
 * Records a picked-up treasure under its item number, announces it and checks whether the set is
 * now complete. The record is a dictionary whose keys say what has been owned and whose values say
 * whether it was sold. _owned only reads it, while _take creates it when needed and ends in
 * _finish on each path.
 */
#include "src/game_objects/treasure_object.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

// Every treasure but the fragrance, which the game gives away.
using T = GVar::TREASURES;
constexpr T THE_SET[] = {T::AHUIZOTES_PENDANT, T::CLOCKPOCKET, T::DEMON_SKULL,     T::DIRIANCOPILLI, T::ELISIASTAFF,
                         T::EVAMASK,           T::GIANTBATWING, T::GOLEMHELMET,    T::HATHAIRDECO,   T::ISAACSCY,
                         T::MEDALLIONQUENVAR,  T::RINGWIFE,     T::ROYALMEDAL,     T::RUBY,          T::SHEALCOINS,
                         T::TALEBOOK,          T::WATERSWORD};

eng::Dictionary treasures_of(eng::Dictionary& record) {
    // Creates the slot, or replaces one that isn't a dictionary, so the caller always gets one to
    // write into.
    eng::Value& slot = record[eng::Value("player_treasures")];
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    return slot.to_dictionary();
}

} // namespace

void TreasureObject::bind_members(eng::ClassBinder<TreasureObject>& b) { b.property("item", &TreasureObject::item); }

// Looks at keys, not values, so a treasure since sold still counts towards the set.
bool TreasureObject::has_every_treasure(const eng::Dictionary& owned) {
    for (T t : THE_SET)
        if (!owned.has(int64_t(t))) return false;
    return true;
}

bool TreasureObject::_owned() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    const eng::Value owned = vars->game_data.get("player_treasures");
    // A missing record means not owned; nothing is created by asking.
    return owned.as_dictionary() && owned.as_dictionary()->has(item);
}

void TreasureObject::_take() {
    _play_pickup_sound();
    VarsGlobal* vars = VarsGlobal::singleton();
    // The pickup still finishes without play-through data, with nothing recorded.
    if (!vars) return _finish();
    eng::Dictionary owned = treasures_of(vars->game_data);
    owned.set(item, false); // owned, not sold
    if (eng::Node* ui = vars->GameInterface.get())
        ui->call("show_notif_item_obtained", eng::format_text("%s: %s", {eng::tr("TREASURE"), _title()}));
    // Comes after the entry is set, so the treasure just taken counts: with the other 16 recorded,
    // this one makes 17 and earns the achievement.
    if (has_every_treasure(owned))
        if (Achievments* ach = Achievments::singleton()) ach->obtain_ach(ALL_TREASURES_ACH);
    _finish();
}

ENG_REGISTER_SCRIPT(TreasureObject, "src/game_objects/treasure_object");

} // namespace qv
