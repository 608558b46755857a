/*
 * Turns a table of weighted keys into one pickup in the room. Each call of drop first rebuilds
 * drops_list through update_drop_list, from the database text or from built-in weights, so
 * anything written to drops_list beforehand is lost. One key is then drawn, adjusted by equipment,
 * mana and no_drop in that order, and handed to _make_pickup, which reads the kind of pickup from
 * the key's prefix or suffix.
 */
#include "src/scripts/item_drop.hpp"

#include <cctype>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/alloy_element.hpp"
#include "src/game_objects/drop_items/equipment_item.hpp"
#include "src/game_objects/drop_items/item_inventory.hpp"
#include "src/game_objects/drop_items/mana.hpp"
#include "src/game_objects/drop_items/money_coin.hpp"

namespace qv {

namespace {

constexpr const char* NO_LIST = "*";
constexpr int64_t CHARM_LUCK = 5; // times the rarest weight, added
constexpr int64_t BUFF_LUCK = 3;

const char* const DEFAULT_KEYS[] = {"none", "mana", "mana_double", "coin_1", "coin_5", "coin_50", "coin_100"};

struct Weight {
    const char* key;
    int64_t weight;
};
// Enemies mostly drop nothing; props that break mostly drop small coins.
constexpr Weight ENEMY_WEIGHTS[] = {{"none", 10}, {"coin_1", 5}, {"coin_5", 3}, {"coin_50", 1}, {"coin_100", 0}};
// With "none" left at 0, the weights add up to 20, so coin_1 has 10 parts in 20.
constexpr Weight PROP_WEIGHTS[] = {{"coin_1", 10}, {"coin_5", 7}, {"coin_50", 3}, {"coin_100", 0}};

// The ring turns every small pick into a bag of fifty.
const char* const GOLDENRING_TURNS[] = {"mana", "mana_double", "coin_1", "coin_5", "none"};

bool ends_with(const std::string& s, const char* tail) {
    const std::string t(tail);
    // The size must be strictly greater, so a bare "_IN" with no name before it does not match.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string upper(std::string s) {
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A weight as the table writes it: digits only.
std::optional<int64_t> parse_weight(const std::string& text) {
    // Eighteen digits always fit in int64_t, so the loop below cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t w = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        w = w * 10 + (c - '0');
    }
    return w;
}

// The member of an enumeration a drop key names, past its NONE.
std::optional<int64_t> member(GVar::Enum e, const std::string& name) {
    const std::optional<int> v = GVar::value_of(e, name);
    if (!v || *v < 0) return std::nullopt;
    return *v;
}

} // namespace

Drop::Drop() { _set_defaults(false); }

void Drop::bind_members(eng::ClassBinder<Drop>& b) {
    b.property("no_drop", &Drop::no_drop);
    b.property("drops_list", &Drop::drops_list);
    b.property("drops_list_from_db", &Drop::drops_list_from_db);
    b.property("is_enemy", &Drop::is_enemy);
    b.method("update_drop_list", &Drop::update_drop_list);
    b.method("drop", &Drop::drop);
}

void Drop::_set_defaults(bool enemy) {
    drops_list = eng::Dictionary();
    for (const char* key : DEFAULT_KEYS) drops_list.set(key, 0);
    // The enemy weights add up to 19, so "none" comes up in 10 of 19 draws; the mana keys stay at
    // 0.
    if (enemy)
        for (const Weight& w : ENEMY_WEIGHTS) drops_list.set(w.key, w.weight);
}

std::vector<Drop::Entry> Drop::parse_list(const std::string& cell) {
    std::vector<Entry> entries;
    const std::string list = trimmed(cell);
    if (list.empty() || list == NO_LIST) return entries;
    size_t start = 0;
    // The <= lets a trailing comma yield one last empty entry, which is logged as bad. A bad entry
    // is skipped and the rest are kept.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const std::string entry = trimmed(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // Splits at the last colon: "coin_5:3" gives coin_5 with weight 3, and "a:b:2" gives the
        // key "a:b".
        const size_t colon = entry.rfind(':');
        const std::optional<int64_t> weight =
            colon == std::string::npos ? std::nullopt : parse_weight(trimmed(entry.substr(colon + 1)));
        const std::string key = colon == std::string::npos ? std::string() : trimmed(entry.substr(0, colon));
        if (key.empty() || !weight) eng::log_error(eng::cat("Drop: bad entry \"", entry, "\" in \"", list, "\""));
        else entries.emplace_back(key, *weight);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return entries;
}

void Drop::update_drop_list() {
    const std::string list = trimmed(drops_list_from_db);
    if (list.empty() || list == NO_LIST) {
        _set_defaults(is_enemy);
        if (!is_enemy)
            for (const Weight& w : PROP_WEIGHTS) drops_list.set(w.key, w.weight);
        // Built-in weights return here, so luck acts only on lists from the database.
        return;
    }
    // A listed drop can still give nothing: "coin_5:3" leaves "none" 1 part in 4. The text may
    // override this with its own "none" entry, and a repeated key keeps its last weight.
    drops_list = eng::Dictionary{{"none", 1}};
    for (const auto& [key, weight] : parse_list(list)) drops_list.set(key, weight);

    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const bool charm = vars->is_equipped(0, GVar::EQUIPMENT::LUCKCHARM);
    const bool buff = vars->buffs.get("LCK", 0.0).to_real() > 0.0;
    if (!charm && !buff) return;
    // Luck favours the rarest entry; when that is "none" (first in the list), nothing changes.
    eng::Value rarest;
    int64_t least = 0;
    for (const auto& [key, weight] : drops_list) {
        // The strict comparison keeps the first of equal weights, so in "coin_5:3, coin_50:1" the
        // "none" at 1 counts as rarest.
        if (rarest.is_nil() || weight.to_int() < least) {
            rarest = key;
            least = weight.to_int();
        }
    }
    if (rarest.is_nil() || rarest.to_string() == "none") return;
    // A least weight of 2 becomes 12 with the charm, 8 with the buff and 18 with both; a weight of
    // 0 stays 0.
    drops_list.set(rarest, least + (charm ? least * CHARM_LUCK : 0) + (buff ? least * BUFF_LUCK : 0));
}

std::string Drop::drop() {
    update_drop_list();
    eng::WeightedBag<std::string> bag;
    for (const auto& [key, weight] : drops_list) bag.add(key.to_string(), weight.to_int());
    const std::string* picked = bag.pick(eng::global_random());
    std::string pick = picked ? *picked : "none";

    VarsGlobal* vars = VarsGlobal::singleton();
    // The ring comes before the mana check, so mana drawn at full MP becomes coin_50 instead of
    // being lost. It also turns a drawn "none" into coins.
    if (vars && vars->is_equipped(0, GVar::EQUIPMENT::GOLDENRING))
        for (const char* small : GOLDENRING_TURNS)
            if (pick == small) pick = "coin_50";
    if (vars && pick.rfind("mana", 0) == 0 &&
        vars->game_data.get("player_mp_now").to_int() == vars->game_data.get("player_mp_max").to_int())
        pick = "none";
    // Comes last so that it overrides the ring as well.
    if (no_drop) pick = "none";

    if (eng::Node* pickup = _make_pickup(pick)) {
        if (auto* at = dynamic_cast<eng::Node2D*>(pickup)) at->set_position(get_global_position());
        FuncsScenes::add_to_room_deferred(pickup);
    }
    eng::log_debug(eng::cat("dropped:", pick, ", droplist: ", drops_list));
    // The key is returned even when no pickup could be made for it.
    return pick;
}

eng::Node* Drop::_make_pickup(const std::string& key) {
    if (key == "none") return nullptr;
    if (key == "mana" || key == "mana_double") {
        auto* mana = FuncsScenes::instance_as<Mana>(_mana, Mana::SCENE);
        if (mana) mana->mana_double = key == "mana_double";
        return mana;
    }
    if (key.rfind("coin_", 0) == 0) {
        auto* coin = FuncsScenes::instance_as<MoneyCoin>(_coin, MoneyCoin::SCENE);
        // What follows "coin_" is passed on as text: "coin_50" gives "50".
        if (coin) coin->money = key.substr(5);
        return coin;
    }
    // Cuts the three-character suffix; the size test keeps the unsigned subtraction from wrapping
    // on shorter keys.
    const std::string name = key.substr(0, key.size() < 3 ? 0 : key.size() - 3);
    std::optional<int64_t> value;
    CollectiblePickup* pickup = nullptr;
    // The test is whether the optional holds a value, so a member numbered 0 still counts.
    // Inventory names are looked up as written, while the other two kinds are put in upper case
    // first.
    if (ends_with(key, "_IN") && (value = member(GVar::Enum::INVENTORY_ITEM, name))) {
        pickup = FuncsScenes::instance_as<CollectiblePickup>(_item, ItemInventory::SCENE);
    } else if (ends_with(key, "_EQ") && (value = member(GVar::Enum::EQUIPMENT, upper(name)))) {
        pickup = FuncsScenes::instance_as<CollectiblePickup>(_equipment, EquipmentItem::SCENE);
    } else if (ends_with(key, "_AL") && (value = member(GVar::Enum::ALLOYS, upper(name)))) {
        pickup = FuncsScenes::instance_as<CollectiblePickup>(_alloy, AlloyElement::SCENE);
    } else {
        eng::log_error(eng::cat("Drop: \"", key, "\" names no pickup"));
        return nullptr;
    }
    if (!pickup) return nullptr;
    pickup->set_value(*value);
    // Both settings are made before drop hands the node to the room.
    pickup->not_spawn_if_obtained = false;
    return pickup;
}

ENG_REGISTER_SCRIPT(Drop, "src/scripts/item_drop");

} // namespace qv
