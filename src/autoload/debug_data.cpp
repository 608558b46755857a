/*
 * Fills the game record with a well-equipped character for debug runs and then moves the window to
 * another display. The values go straight into VarsGlobal's game_data, except the circuits, which
 * are granted through ElementalCircuits, so both singletons have to exist before this node starts.
 * Lists and tables inside the record are edited through shared handles, with no write-back step.
 * The window is placed a frame later, and only if the record was filled.
 */
#include "src/autoload/debug_data.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/scene/await.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

using Action = GVar::EC_ACTION;
using Ability = GVar::EC_ABILITY;
using Key = GVar::KEYS_OBJECTS;
using Alloy = GVar::ALLOYS;

constexpr int64_t ITEM_STOCK = 99;

// Written over whatever the record holds. Each "now" value equals its "max", so the character
// starts full.
const std::pair<const char*, int64_t> STATS[] = {
    {"player_atk", 20},     {"player_def", 10},     {"player_int", 25},     {"player_hp_now", 120},
    {"player_hp_max", 120}, {"player_mp_now", 200}, {"player_mp_max", 200}, {"player_sp_now", 200},
    {"player_sp_max", 200}, {"player_bl_max", 700}, {"player_bl_now", 700}, {"player_money", 1000},
    {"lvl", 255},           {"exp", 0},
};

const Action ACTIONS[] = {
    Action::FERRUM_STELLA,   Action::RAPIS_MOTUS,      Action::PYRO_PROIECTUM, Action::RUBRUS_DRACO,
    Action::AETHERIS_GLADIO, Action::FERRUM_ASCIA,     Action::CONGELATIO,     Action::SANGRI_IMPALIA,
    Action::CONTRARIUS_GRAVITAS, Action::PLUVIA_SANGRI, Action::ELECTRO_SPHAERA, Action::FRIGUS_PILAR,
    Action::DISSOLVIO_RADIUM, Action::LUX_PILAR,       Action::AQUA_FLUERE,
};

const Ability ABILITIES[] = {
    Ability::WHIP_CRUSH, Ability::SLIDE,      Ability::CHAINED_ATTACK, Ability::SWING,
    Ability::DOUBLE_JUMP, Ability::AIR_KICK,  Ability::WHIP_SPIN,      Ability::BLOOD_CONTROL,
    Ability::DODGE,      Ability::AERIAL_DASH, Ability::MULTIPLE_EQUIPMENT, Ability::WALL_SLIDE,
};

// MEDALLION_FE stays out: the last medallion is what the debug run still has to find.
const Key KEYS[] = {
    Key::MEDALLION_CL, Key::MEDALLION_H, Key::MEDALLION_N, Key::MEDALLION_O,
    Key::MEDALLION_S,  Key::MEDALLION_SI, Key::SKULLKEY,   Key::DAGUERROTYPE,
};

const Alloy ALLOYS[] = {Alloy::C, Alloy::P, Alloy::MG, Alloy::AG, Alloy::N, Alloy::O, Alloy::XE, Alloy::H};

// The record's lists and tables are shared by reference; a key holding something else is
// replaced so that a hand-edited record cannot make the debug start fail.
eng::Array list_at(eng::Dictionary& data, const char* key) {
    const eng::Value* v = data.find(key);
    if (v && v->type() == eng::ValueType::ARRAY) return v->to_array();
    eng::Array fresh;
    // The record and the returned handle share this one array, so what the caller appends
    // afterwards lands in the record.
    data.set(key, fresh);
    return fresh;
}

// The counterpart of list_at for dictionaries: a missing key or a value of another type becomes a
// new, empty table already linked into the record.
eng::Dictionary table_at(eng::Dictionary& data, const char* key) {
    const eng::Value* v = data.find(key);
    if (v && v->type() == eng::ValueType::DICTIONARY) return v->to_dictionary();
    eng::Dictionary fresh;
    data.set(key, fresh);
    return fresh;
}

} // namespace

ENG_REGISTER_CLASS(DebugData);

DebugData* DebugData::create() { return Features::check("debug") ? new DebugData() : nullptr; }

void DebugData::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || !fill(*vars)) return;
    _place_window();
}

bool DebugData::fill(VarsGlobal& vars) {
    // Tested here as well as in create(), because fill is public and static and can be called
    // without a node.
    if (!Features::check("debug")) return false;
    eng::Dictionary& data = vars.game_data;
    for (const auto& [key, value] : STATS) data.set(key, value);

    eng::Array equip = list_at(data, "player_equip_items");
    // count - 1: every member but NONE.
    const int64_t equipment = int64_t(GVar::count(GVar::Enum::EQUIPMENT)) - 1;
    // Ids are appended to what the list already holds. A count of 40 would add the ids 0 to 38.
    for (int64_t e = 0; e < equipment; ++e) equip.push_back(e);

    eng::Dictionary inventory = table_at(data, "player_inventory");
    // Inventory keys are the item's number as int64_t and the value is the amount. set overwrites,
    // so an amount already there becomes 99 and is not added to.
    inventory.set(int64_t(GVar::INVENTORY_ITEM::DAGERROPLATE), ITEM_STOCK);
    inventory.set(int64_t(GVar::INVENTORY_ITEM::CALAVERAFRUIT), ITEM_STOCK);

    if (ElementalCircuits* circuits = ElementalCircuits::singleton()) {
        // Granted through obtain rather than written into the record here; the first argument
        // tells actions from abilities.
        for (Action a : ACTIONS) circuits->obtain(int64_t(GVar::EC_MODE::ACTION), int64_t(a));
        for (Ability a : ABILITIES) circuits->obtain(int64_t(GVar::EC_MODE::ABILITY), int64_t(a));
    } else {
        // Missing circuits do not fail the fill: keys and alloys still follow and the result is
        // true.
        eng::log_error("DebugData: no ElementalCircuits singleton; the debug start has no circuits");
    }

    eng::Array keys = list_at(data, "player_key_objects");
    for (Key k : KEYS) keys.push_back(int64_t(k));

    eng::Dictionary alloys = table_at(data, "player_ec_alloy");
    for (Alloy a : ALLOYS) alloys.set(int64_t(a), int64_t(1));
    return true;
}

// Config is looked up after the wait, so no pointer is carried across the frame. Without a Config
// the window stays where it is.
eng::Task DebugData::_place_window() {
    co_await eng::next_frame();
    Config* config = Config::singleton();
    if (!config) co_return;
    // The screen is chosen before maximizing, so that the window fills the display it was moved
    // to.
    config->display().set_current_screen(WINDOW_SCREEN);
    config->display().set_maximized(true);
}

} // namespace qv
