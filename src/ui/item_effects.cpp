/*
 * Turns the use of an inventory item into its effect on the player's record, driven by a table
 * with one row per item. A use looks up the row, checks the count and the row's refusal, runs the
 * effect, then goes through _finish_use, which writes the new count and refreshes the interface.
 * Health, mana and status live in VarsGlobal's game_data, so those effects work without an
 * interface, while buffs and the photograph need one. The teleport and the candies are coroutines
 * that outlive the call, so they carry the interface's id instead of its pointer and pay for the
 * item after their wait.
 */
#include "src/ui/item_effects.hpp"

#include <algorithm>
#include <array>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {
namespace {

constexpr double TELEPORT_WAIT = 0.5;      // s, from the closed menu to the teleport
constexpr double TELEPORT_INVINCIBLE = 10; // s
// Shorter than CANDY_INVINCIBLE on purpose of the effect: control comes back after 0.5 s and about
// 2.5 s of invincibility are left.
constexpr double CANDY_WAIT = 0.5;         // s, until she moves again
constexpr double CANDY_INVINCIBLE = 3;     // s
constexpr double CANDY_PRICE_BUY = 1.0;

using I = GVar::INVENTORY_ITEM;
using E = ItemEffects::Effect;
using R = ItemEffects::Refusal;

// Widens the enum to the type of Row::item, so that the table can also hold -1, which stands for
// no item.
constexpr int64_t id(I item) { return int64_t(item); }

// clang-format off
const std::array<ItemEffects::Row, 26> ROWS = {{
    // item                      effect            refused when       amount  buff   quick s  tint      quick amount
    {id(I::POTION_HEALTH),       E::HEAL_SHARE,    R::HP_FULL,        0.40,   "",    3.5,     "006aff", 0.33},
    {id(I::SUPERPOTIONHEALTH),   E::HEAL_FULL,     R::HP_FULL,        0,      "",    0,       "",       0},
    {id(I::MELONPAN),            E::HEAL_FULL,     R::HP_FULL,        0,      "",    0,       "",       0},
    {id(I::PAN),                 E::HEAL,          R::HP_FULL,        25,     "",    0,       "",       0},
    {id(I::CHIKEN_LEG),          E::HEAL,          R::HP_FULL,        40,     "",    0,       "",       0},
    {id(I::BEER),                E::HEAL,          R::HP_FULL,        60,     "",    0,       "",       0},
    {id(I::ROTTEN_CHIKEN_LEG),   E::HP_TO_ONE,     R::NEVER,          0,      "",    0,       "",       0},
    {id(I::STINKING_FLESH),      E::HP_TO_ONE,     R::NEVER,          0,      "",    0,       "",       0},
    {id(I::CALAVERAFRUIT),       E::HP_TO_ONE,     R::NEVER,          0,      "",    0,       "",       0},
    {id(I::POTION_MANA),         E::MANA,          R::MP_FULL,        30,     "",    0,       "",       0},
    {id(I::SUPERPOTIONMANA),     E::MANA_FULL,     R::MP_FULL,        0,      "",    0,       "",       0},
    {id(I::POTION_POISON),       E::CURE_POISON,   R::NOT_POISONED,   0,      "",    0.9,     "ff1ef1", 0},
    {id(I::POTION_CURSE),        E::CURE_CURSE,    R::NOT_CURSED,     0,      "",    3,       "1effd0", 0},
    {id(I::FIRST_AID_KIT),       E::CURE_INJURY,   R::NOT_INJURED,    0,      "",    3,       "ff1e1e", 0},
    {id(I::CHICHA),              E::CURE_ALL,      R::NO_STATUS,      0,      "",    0,       "",       0},
    {id(I::GALLOPINTO),          E::BUFF,          R::BUFF_ON,        30,     "ATK", 0,       "",       0},
    {id(I::NACATAMAL),           E::BUFF,          R::BUFF_ON,        30,     "DEF", 0,       "",       0},
    {id(I::VIGORON),             E::BUFF,          R::BUFF_ON,        30,     "INT", 0,       "",       0},
    {id(I::PINOL),               E::BUFF,          R::BUFF_ON,        60,     "LCK", 0,       "",       0},
    {id(I::COFEE),               E::WARM_UP,       R::NOT_COLD,       0,      "",    0,       "",       0},
    {id(I::DIZZY_MEDICINE),      E::CLEAR_DIZZY,   R::NEVER,          0,      "",    0,       "",       0},
    {id(I::CARPATITIA),          E::TELEPORT,      R::NO_TELEPORT,    0,      "",    0,       "",       0},
    {id(I::CANDYDIFF),           E::CANDY,         R::NEVER,          0,      "",    0,       "",       0},
    {id(I::CANDYDIFFB),          E::CANDY,         R::NEVER,          1,      "",    0,       "",       0},
    {id(I::DAGERROPLATE),        E::PHOTOGRAPH,    R::NO_CAMERA,      0,      "",    0,       "",       0},
    {-1,                         E::NONE,          R::ALWAYS,         0,      "",    0,       "",       0},
}};
// clang-format on

VarsGlobal* vars() { return VarsGlobal::singleton(); }

// Reads as 0 when there is no VarsGlobal, the key is missing or the value is not an INT; a float
// is not converted. Checks built on it must allow for that: with no health recorded, now and max
// are both 0 and the hero counts as full.
int64_t record_int(const char* key) {
    VarsGlobal* v = vars();
    const eng::Value value = v ? v->game_data.get(key) : eng::Value();
    return value.type() == eng::ValueType::INT ? value.to_int() : 0;
}

// Strict like record_int: only a stored BOOL true counts, so an INT 1 reads as false.
bool record_flag(const char* key) {
    VarsGlobal* v = vars();
    const eng::Value value = v ? v->game_data.get(key) : eng::Value();
    return value.type() == eng::ValueType::BOOL && value.to_bool();
}

// Does nothing without VarsGlobal, which lets effects run without each one checking for it.
void set_record(const char* key, const eng::Value& value) {
    if (VarsGlobal* v = vars()) v->game_data.set(key, value);
}

// A gain stops at the maximum; a value already above it is left alone.
void gain(const char* now_key, const char* max_key, int64_t amount) {
    // With 90 of 100 and a gain of 25, min(115, 100) gives 100. With 120 of 100, min(145, 100)
    // gives 100 and the outer max keeps 120, so healing never lowers a value.
    const int64_t now = record_int(now_key), max = record_int(max_key);
    set_record(now_key, std::max(now, std::min(now + amount, max)));
}

// The interface's timers are null until its scene provides them, so a cure then works without the
// immunity that follows it.
void start_immunity(eng::Timer* timer) {
    if (timer) timer->start();
}

// Gives null when the object is gone or is not a GameInterface. Coroutines must call it again
// after each wait, because the interface can be freed while they are suspended.
GameInterface* ui_of(eng::ObjectID id) { return dynamic_cast<GameInterface*>(eng::ObjectDB::get(id)); }

// Null outside a room, or when the current scenario is of another class; callers have to check.
GScenario* scenario() {
    VarsGlobal* v = vars();
    return v ? dynamic_cast<GScenario*>(v->GameScenario.get()) : nullptr;
}

// She stops where she stands, cannot be hurt for a while and does not read input.
void hold_heroine(double invincible) {
    // Input stays off until something switches it on again, as _candy does after its wait.
    eng::Node* her = FuncsRoom::player();
    if (!her) return;
    her->call("set_enabled_input", false);
    eng::Value velocity = her->get("velocity");
    if (velocity.type() == eng::ValueType::VECTOR2) {
        eng::Vector2 v = velocity.to_vector2();
        // Only the horizontal part is cleared; the vertical speed is kept, so a fall goes on.
        v.x = 0;
        her->set("velocity", v);
    }
    her->call("invencibility", invincible, false);
}

// True as soon as one condition fails: she must stand on a floor, be alive, have a save room
// recorded, be out of a boss battle and be in a place that allows the item. A heroine without
// is_on_floor is refused too. A missing scenario or interface merely skips its own condition.
bool teleport_refused(const GameInterface* ui) {
    VarsGlobal* v = vars();
    eng::Node* her = FuncsRoom::player();
    if (!v || !her || !her->has_method("is_on_floor") || !her->call("is_on_floor").to_bool()) return true;
    if (record_int("player_hp_now") <= 0) return true;
    const eng::Value room = v->game_data.get("last_save_room_used");
    if (room.type() != eng::ValueType::STRING || room.to_string().empty()) return true;
    if (GScenario* s = scenario(); s && s->boss_battle_active) return true;
    if (ui && !ui->can_use_carpatitia) return true;
    return v->map_button_disabled;
}

// An entry counts only when it is stored as an INT equal to the key object's id; entries of other
// types are passed over.
bool owns_camera() {
    VarsGlobal* v = vars();
    if (!v) return false;
    const eng::Array keys = v->game_data.get("player_key_objects").to_array();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys.get(i).type() == eng::ValueType::INT && keys.get(i).to_int() == int64_t(GVar::KEYS_OBJECTS::DAGUERROTYPE))
            return true;
    return false;
}

} // namespace

// An item without a row gets the last one, whose refusal is ALWAYS, so it is turned down like any
// refused item. That row must stay at the end of the table. The reference points into a static
// table and stays valid.
const ItemEffects::Row& ItemEffects::row(int64_t item) {
    for (const Row& r : ROWS)
        if (r.item == item) return r;
    return ROWS.back();
}

// Missing, non-INT and negative counts all give 0, so callers need only compare with 1.
int64_t ItemEffects::count_of(int64_t item) {
    VarsGlobal* v = vars();
    if (!v) return 0;
    const eng::Value n = v->game_data.get("player_inventory").to_dictionary().get(item, 0);
    return n.type() == eng::ValueType::INT ? std::max<int64_t>(n.to_int(), 0) : 0;
}

void ItemEffects::set_count(int64_t item, int64_t count) {
    VarsGlobal* v = vars();
    if (!v) return;
    eng::Value& slot = v->game_data[eng::Value("player_inventory")];
    // A missing or wrongly typed inventory is replaced by an empty dictionary before the write, so
    // the first item can be stored in a fresh record.
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    slot.to_dictionary().set(item, std::max<int64_t>(count, 0));
}

// Tells whether using the item now would be wasted or is not allowed; it changes nothing, so it
// can be asked at any time.
bool ItemEffects::refused(const Row& r, const GameInterface* ui) {
    switch (r.refusal) {
    case Refusal::NEVER: return false;
    case Refusal::ALWAYS: return true;
    case Refusal::HP_FULL: return record_int("player_hp_now") >= record_int("player_hp_max");
    case Refusal::MP_FULL: return record_int("player_mp_now") >= record_int("player_mp_max");
    case Refusal::NOT_POISONED: return !record_flag("player_poisoned");
    case Refusal::NOT_CURSED: return !record_flag("player_cursed");
    case Refusal::NOT_INJURED: return !record_flag("player_injured");
    case Refusal::NO_STATUS:
        return !record_flag("player_poisoned") && !record_flag("player_cursed") && !record_flag("player_injured");
    // The buff timers belong to the interface, so without one a buff cannot be started and is
    // refused.
    case Refusal::BUFF_ON: return !ui || ui->is_buff_active(r.buff);
    case Refusal::NOT_COLD: {
        GScenario* s = scenario();
        return !s || s->thermal_condition != "cold";
    }
    case Refusal::NO_TELEPORT: return teleport_refused(ui);
    case Refusal::NO_CAMERA: return !owns_camera();
    }
    // Reached only by a value outside the cases above, which is refused so that no item is spent
    // on it.
    return true;
}

void ItemEffects::apply_vitals(const Row& r, GameInterface* ui, bool quick) {
    // A quick use cures without starting the immunity timers; so does a use without an interface.
    const bool immunity = !quick && ui;
    switch (r.effect) {
    case Effect::HEAL_SHARE: {
        const double share = quick ? r.quick_amount : r.amount;
        // The share is taken of the maximum, not of what is missing, and the fraction is dropped.
        // With a maximum of 250, a menu use gives 250 * 0.40 = 100 and a quick use 250 * 0.33 =
        // 82.5, so 82.
        gain("player_hp_now", "player_hp_max", eng::truncate_to_int(double(record_int("player_hp_max")) * share));
        break;
    }
    // Adding the whole maximum is enough from any starting value, since gain cuts the sum at the
    // maximum.
    case Effect::HEAL_FULL: gain("player_hp_now", "player_hp_max", record_int("player_hp_max")); break;
    case Effect::HEAL: gain("player_hp_now", "player_hp_max", int64_t(r.amount)); break;
    case Effect::HP_TO_ONE: set_record("player_hp_now", int64_t(1)); break;
    case Effect::MANA: gain("player_mp_now", "player_mp_max", int64_t(r.amount)); break;
    case Effect::MANA_FULL: gain("player_mp_now", "player_mp_max", record_int("player_mp_max")); break;
    case Effect::CURE_POISON:
        set_record("player_poisoned", false);
        if (immunity) start_immunity(ui->TimerNoNegStatusPoison);
        break;
    case Effect::CURE_CURSE:
        set_record("player_cursed", false);
        if (immunity) start_immunity(ui->TimerNoNegStatusCurse);
        break;
    case Effect::CURE_INJURY:
        set_record("player_injured", false);
        if (immunity) start_immunity(ui->TimerNoNegStatusInjury);
        break;
    case Effect::CURE_ALL:
        for (const char* key : {"player_poisoned", "player_cursed", "player_injured"}) set_record(key, false);
        if (immunity)
            for (eng::Timer* t : {ui->TimerNoNegStatusPoison, ui->TimerNoNegStatusCurse, ui->TimerNoNegStatusInjury})
                start_immunity(t);
        break;
    // Effects that need more than the record, such as buffs or the teleport, are handled in
    // use_from_inventory and do nothing here.
    default: break;
    }
}

// Takes the count that remains, not the number used. Call it after the effect, because the stats
// page and the HUD are refreshed here and must find both the new values and the new count.
void ItemEffects::_finish_use(int64_t item, int64_t left, GameInterface* ui) {
    FuncsRoom::play_sfx("ui_item_use");
    set_count(item, left);
    if (!ui) return;
    ui->update_stats_pause();
    ui->update_hud_values(false);
}

bool ItemEffects::use_from_inventory(int64_t item, GameInterface* ui) {
    const Row& r = row(item);
    // Both checks come before any change, so a refused use costs nothing and only plays the error
    // sound.
    if (count_of(item) < 1 || refused(r, ui)) {
        FuncsRoom::play_sfx("ui_incorrect");
        return false;
    }
    switch (r.effect) {
    // True here means that the effect was launched; the item is taken by the coroutine itself,
    // which is why these cases return instead of reaching the shared _finish_use below.
    case Effect::TELEPORT: _teleport(item, ui ? ui->get_instance_id() : eng::ObjectID()); return true;
    case Effect::CANDY: _candy(item, int64_t(r.amount), ui ? ui->get_instance_id() : eng::ObjectID()); return true;
    case Effect::PHOTOGRAPH:
        if (!ui || !ui->open_daguerro()) {
            FuncsRoom::play_sfx("ui_incorrect");
            return false;
        }
        // The plate goes now; a spoilt exposure gives it back.
        _finish_use(item, count_of(item) - 1, ui);
        return true;
    case Effect::BUFF:
        // For a buff the row's amount is its duration in seconds: 30 for ATK, DEF and INT, 60 for
        // LCK.
        if (ui) ui->set_buff(r.buff, r.amount);
        break;
    case Effect::WARM_UP:
        if (ThermalBar* gauge = ThermalBar::singleton()) gauge->restore_to_zero();
        break;
    case Effect::CLEAR_DIZZY:
        if (ui && ui->get_tree())
            for (eng::Node* n : ui->get_tree()->get_nodes_in_group("3d_shader_colorect")) n->set("visible", false);
        break;
    default: apply_vitals(r, ui, false); break;
    }
    _finish_use(item, count_of(item) - 1, ui);
    return true;
}

eng::Task ItemEffects::_teleport(int64_t item, eng::ObjectID ui_id) {
    if (auto* ui = ui_of(ui_id)) {
        ui->close_pause_menu();
        ui->set_can_pause(false);
    }
    hold_heroine(TELEPORT_INVINCIBLE);
    if (VarsGlobal* v = vars()) v->current_room_changer.clear();
    co_await eng::wait(TELEPORT_WAIT, false);
    if (GScenario* s = scenario()) s->start_teleport();
    // The count is read again after the wait, so a change made meanwhile is kept, and the
    // interface is looked up anew.
    _finish_use(item, count_of(item) - 1, ui_of(ui_id));
}

eng::Task ItemEffects::_candy(int64_t item, int64_t level, eng::ObjectID ui_id) {
    // The flash is drawn by the interface, so without one the heroine is just held. The menu is
    // closed before she is held and the flash shown.
    if (auto* ui = ui_of(ui_id)) {
        ui->close_pause_menu();
        ui->set_can_pause(false);
        hold_heroine(CANDY_INVINCIBLE);
        ui->show_flash();
    } else {
        hold_heroine(CANDY_INVINCIBLE);
    }
    if (VarsGlobal* v = vars()) {
        // The level comes from the row's amount: 0 for CANDYDIFF, announced as easy, and 1 for
        // CANDYDIFFB, announced as normal.
        v->set_diff_stats(level);
        v->game_data.set("price_buy", CANDY_PRICE_BUY);
    }
    FuncsRoom::play_sfx("chiptune_jingle");
    FuncsRoom::play_sfx("ui_achievement");
    co_await eng::wait(CANDY_WAIT, false);
    // Undoes hold_heroine's input lock; pausing, switched off at the start, is given back just
    // below if the interface still exists.
    FuncsRoom::call_player("set_enabled_input", {true});
    auto* ui = ui_of(ui_id);
    if (ui) ui->set_can_pause(true);
    FuncsRoom::notify(eng::tr(level == 0 ? "DIFFCHANGEDTOEASY" : "DIFFCHANGEDTONORMAL"));
    // Every candy of the kind goes: one taste is enough.
    _finish_use(item, 0, ui);
}

} // namespace qv
