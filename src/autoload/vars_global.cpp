/*
 * Keeps the game's record, a dictionary whose keys, types, defaults and limits come from one
 * table, and answers questions about levels, equipment, flags and maps from it. A loaded record
 * passes through set_game_data(), which works on a deep copy: types are checked first, then room
 * paths, then numbers are brought into range, and gaps are filled with defaults before the copy
 * replaces game_data. A wrong type or room path refuses the whole record, while a number out of
 * range is repaired and logged. Whole numbers that arrive as reals, or as text keys, must go
 * through get_dict_parsed_fixed() beforehand, since the type check is strict. The reading methods
 * still guard against odd values, because the record can also be written key by key.
 */
#include "src/autoload/vars_global.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/math_funcs.hpp"
#include "engine/io/csv.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tile_map.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/classes/funcs_arrays.hpp"

namespace qv {

namespace {

// Gains of every level reached.
constexpr int64_t LEVEL_GAIN_HP = 10;
// Added to the maxima and base statistics by add_exp(), once for each level gained, so a jump of
// two levels adds 10 here.
constexpr int64_t LEVEL_GAIN_MP = 5;
constexpr int64_t LEVEL_GAIN_BL = 10;
constexpr int64_t LEVEL_GAIN_SP = 2;
constexpr int64_t LEVEL_GAIN_STAT = 1; // attack, defence and intelligence each

// Applied to the base statistic alone and cut to a whole number: 7 becomes 9.1 and then 9.
constexpr double BUFF_FACTOR = 1.3;
constexpr int64_t RISKRING_BONUS = 15;
// The loss is cut to a whole number before it is taken away: an attack of 25 loses 7, not 7.5, and
// leaves 18.
constexpr double SHIELD_ATTACK_LOSS = 0.3; // while the alligator shield spell stands
constexpr const char* SHIELD_GROUP = "scutum_alligatios";
constexpr const char* EQUIPMENT_TABLE = "equipment_objects";
constexpr const char* CHILD_CHARACTER = "smol_voduvez";

// One row of multipliers that set_diff_stats() copies into the record; the row's index is the
// difficulty number.
struct Difficulty {
    double enemy_damage;
    double enemy_hp;
    double price_buy;
};
// Row 1 equals the defaults in record_keys(), so a new record matches its difficulty_base of 1.
// The upper limit of difficulty_base is taken from the size of this table and follows it when a
// row is added.
constexpr std::array<Difficulty, 3> DIFFICULTIES = {{{0.5, 0.8, 1.0}, {1.0, 1.0, 1.0}, {2.0, 2.0, 2.0}}};

// The seeded shuffle starts from this order, so moving an entry changes the result for existing
// save names too.
const char* const MEDALLION_SYMBOLS[] = {"H", "Fe", "S", "N", "Cl", "Si", "O"};

// An id and not a pointer, so that a destroyed instance is never reached through a stale address.
eng::ObjectID g_singleton;

// --- the record's keys, their value types and defaults

enum class Kind {
    TEXT,
    INT,
    BOOL,
    REAL,
    INT_LIST,    // list of whole numbers
    TEXT_LIST,   // list of texts
    SET_LIST,    // exactly one whole number per set
    CELL_LIST,   // list of [x, y] whole-number cells
    INT_TO_INT,  // dictionary whole number -> whole number
    INT_TO_BOOL, // dictionary whole number -> boolean
    INT_TO_CELLS,
    TEXT_TO_INT,
    DICT,
};

// Numbers from min to max, both included.
struct Range {
    // With no limits given, the range holds any number but NaN. Kinds without a number, such as
    // TEXT, leave it like this.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool holds(double x) const { return x >= min && x <= max; } // never NaN
};

// Sane limits of the record's numbers. Past them a value means nothing to the game: the save was
// damaged or made by hand, and later casts and sums would stop being defined.
constexpr double STAT_LIMIT = 999'999;          // hit points, mana, stamina, blood, base statistics
constexpr double COUNT_LIMIT = 999'999'999'999; // experience, money, deaths, kills, things held
constexpr double ORDINAL_LIMIT = 65'535;        // identifiers of items, notes, circuits, markers
// 2^20, so coordinates run from -1048576 to 1048576.
constexpr double CELL_LIMIT = 1 << 20;          // map cell coordinates, either way
constexpr double MULTIPLIER_LIMIT = 100.0;      // difficulty multipliers

constexpr Range STATS{0, STAT_LIMIT};
// A maximum is at least 1, while the current value that belongs to it may be 0.
constexpr Range MAXIMA{1, STAT_LIMIT};
constexpr Range COUNTS{0, COUNT_LIMIT};
constexpr Range ORDINALS{0, ORDINAL_LIMIT};
constexpr Range WORN{-1, ORDINAL_LIMIT}; // -1 is an empty slot
constexpr Range CELLS{-CELL_LIMIT, CELL_LIMIT};
constexpr Range MULTIPLIERS{0, MULTIPLIER_LIMIT};

// One row of the record's schema. make_default is null in extra_keys(), so code that walks that
// table must not call it.
struct KeySpec {
    const char* key;
    Kind kind;
    std::function<eng::Value()> make_default;
    // The number itself, or each element of a list, value of a dictionary, coordinate of a cell.
    Range range = {};
    // The keys of a dictionary keyed by whole numbers.
    Range key_range = {};
};

// One entry per equipment set. The length has to agree with SET_COUNT, or matches() would refuse a
// record made from our own defaults.
eng::Array set_of_none() { return eng::Array{-1, -1, -1, -1}; }

// The single source for defaults, type checks, range repair and the filling of gaps, so a new key
// needs just one row here. Defaults are functions, which gives each record newly built lists and
// dictionaries instead of ones shared between records. The table is built on first use, so it does
// not depend on the order in which static objects are set up.
const std::vector<KeySpec>& record_keys() {
    static const std::vector<KeySpec> keys = {
        {"character", Kind::TEXT, [] { return eng::Value("voduvez"); }},
        {"player_facing", Kind::INT, [] { return eng::Value(1); }, {-1, 1}},
        {"lvl", Kind::INT, [] { return eng::Value(1); }, {1, VarsGlobal::MAX_LEVEL}},
        {"exp", Kind::INT, [] { return eng::Value(0); }, COUNTS},
        {"player_hp_now", Kind::INT, [] { return eng::Value(50); }, STATS},
        {"player_hp_max", Kind::INT, [] { return eng::Value(50); }, MAXIMA},
        {"player_mp_now", Kind::INT, [] { return eng::Value(50); }, STATS},
        {"player_mp_max", Kind::INT, [] { return eng::Value(50); }, MAXIMA},
        {"player_sp_now", Kind::INT, [] { return eng::Value(50); }, STATS},
        {"player_sp_max", Kind::INT, [] { return eng::Value(50); }, MAXIMA},
        {"player_bl_now", Kind::INT, [] { return eng::Value(0); }, STATS},
        {"player_bl_max", Kind::INT, [] { return eng::Value(100); }, MAXIMA},
        {"player_potions_max", Kind::INT, [] { return eng::Value(2); }, STATS},
        {"player_money", Kind::INT, [] { return eng::Value(50); }, COUNTS},
        {"player_atk", Kind::INT, [] { return eng::Value(1); }, STATS},
        {"player_int", Kind::INT, [] { return eng::Value(1); }, STATS},
        {"player_def", Kind::INT, [] { return eng::Value(0); }, STATS},
        {"player_injured", Kind::BOOL, [] { return eng::Value(false); }},
        {"player_poisoned", Kind::BOOL, [] { return eng::Value(false); }},
        {"player_cursed", Kind::BOOL, [] { return eng::Value(false); }},
        {"player_inventory", Kind::INT_TO_INT,
         [] { return eng::Value(eng::Dictionary{{int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH), 2}}); }, COUNTS, ORDINALS},
        {"player_key_objects", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"player_treasures", Kind::INT_TO_BOOL, [] { return eng::Value(eng::Dictionary()); }, {}, ORDINALS},
        {"player_notes", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"player_current_set", Kind::INT, [] { return eng::Value(0); }, {0, VarsGlobal::SET_COUNT - 1}},
        {"player_equip_items", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"player_equip_0", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_equip_1", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_equip_2", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_equip_3", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_ec_alloy_selected", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_ec_action_selected", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_ec_ability_selected", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_ec_subweapon_selected", Kind::SET_LIST, [] { return eng::Value(set_of_none()); }, WORN},
        {"player_ec_alloy", Kind::INT_TO_INT, [] { return eng::Value(eng::Dictionary()); }, COUNTS, ORDINALS},
        {"player_ec_action", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"player_ec_ability", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"player_ec_subweapon", Kind::INT_LIST, [] { return eng::Value(eng::Array()); }, ORDINALS},
        {"save_name", Kind::TEXT, [] { return eng::Value("VODUVEZ"); }},
        {"current_room", Kind::TEXT, [] { return eng::Value(""); }},
        {"current_room_path", Kind::TEXT, [] { return eng::Value(""); }},
        {"current_area_title", Kind::TEXT, [] { return eng::Value(""); }},
        {"visited_areas_title", Kind::TEXT_LIST, [] { return eng::Value(eng::Array()); }},
        {"visited_rooms", Kind::TEXT_LIST, [] { return eng::Value(eng::Array()); }},
        {"visible_tiles", Kind::CELL_LIST, [] { return eng::Value(eng::Array()); }, CELLS},
        {"visited_tiles", Kind::CELL_LIST, [] { return eng::Value(eng::Array()); }, CELLS},
        {"map_markers", Kind::INT_TO_CELLS, [] { return eng::Value(eng::Dictionary()); }, CELLS, ORDINALS},
        {"millis_elapsed", Kind::REAL, [] { return eng::Value(0.0); }, {0, Stopwatch::MAX_SECONDS}},
        {"levelup_items", Kind::TEXT_LIST, [] { return eng::Value(eng::Array()); }},
        {"last_save_room_used", Kind::TEXT, [] { return eng::Value(""); }},
        {"flags", Kind::TEXT_LIST, [] { return eng::Value(eng::Array()); }},
        {"total_deaths", Kind::INT, [] { return eng::Value(0); }, COUNTS},
        {"boss_total_deaths", Kind::DICT, [] { return eng::Value(eng::Dictionary()); }},
        {"enemy_hp_multiplier", Kind::REAL, [] { return eng::Value(1.0); }, MULTIPLIERS},
        {"enemy_damage_multiplier", Kind::REAL, [] { return eng::Value(1.0); }, MULTIPLIERS},
        {"price_buy", Kind::REAL, [] { return eng::Value(1.0); }, MULTIPLIERS},
        {"difficulty_base", Kind::INT, [] { return eng::Value(1); }, {0, double(DIFFICULTIES.size() - 1)}},
        {"cycle_game", Kind::INT, [] { return eng::Value(1); }, {1, STAT_LIMIT}},
        {"enemies_deaths", Kind::TEXT_TO_INT, [] { return eng::Value(eng::Dictionary()); }, COUNTS},
    };
    return keys;
}

// Written by the teleport, the travel map and room scripts; travel with saves, never built here.
const std::vector<KeySpec>& extra_keys() {
    // A record without these keys is accepted silently. They have no default and no range, so
    // set_game_data() neither adds nor alters them.
    static const std::vector<KeySpec> keys = {
        {"current_room_changer", Kind::TEXT, nullptr},
        {"current_building_door", Kind::TEXT, nullptr},
    };
    return keys;
}

// Wording for the refusal message of validate_game_data().
const char* kind_text(Kind k) {
    switch (k) {
    case Kind::TEXT: return "a text";
    case Kind::INT: return "a whole number";
    case Kind::BOOL: return "a boolean";
    case Kind::REAL: return "a number";
    case Kind::INT_LIST: return "a list of whole numbers";
    case Kind::TEXT_LIST: return "a list of texts";
    case Kind::SET_LIST: return "a list of 4 whole numbers";
    case Kind::CELL_LIST: return "a list of [x, y] cells";
    case Kind::INT_TO_INT: return "a dictionary of whole numbers to whole numbers";
    case Kind::INT_TO_BOOL: return "a dictionary of whole numbers to booleans";
    case Kind::INT_TO_CELLS: return "a dictionary of whole numbers to lists of [x, y] cells";
    case Kind::TEXT_TO_INT: return "a dictionary of texts to whole numbers";
    case Kind::DICT: return "a dictionary";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new kind is not handled above.
    return "?";
}

bool is_type(const eng::Value& v, eng::ValueType t) { return v.type() == t; }

// An empty list passes, which the empty default lists rely on.
bool all_of(const eng::Array& a, eng::ValueType t) {
    for (const eng::Value& v : a)
        if (!is_type(v, t)) return false;
    return true;
}

// Strict about the type: [3, 4] is a cell, [3.0, 4] is not. Reals have to be made whole numbers
// before the check.
bool is_cell(const eng::Value& v) {
    const eng::Array* a = v.as_array();
    return a && a->size() == 2 && all_of(*a, eng::ValueType::INT);
}

bool is_cell_list(const eng::Value& v) {
    const eng::Array* a = v.as_array();
    if (!a) return false;
    for (const eng::Value& c : *a)
        if (!is_cell(c)) return false;
    return true;
}

// Stops at the first entry that does not fit; an empty dictionary passes.
bool dict_matches(const eng::Value& v, eng::ValueType key_type, const std::function<bool(const eng::Value&)>& value_ok) {
    const eng::Dictionary* d = v.as_dictionary();
    if (!d) return false;
    for (const auto& [key, value] : *d)
        if (!is_type(key, key_type) || !value_ok(value)) return false;
    return true;
}

// Tells whether a value has the shape its kind asks for. Ranges are not looked at here, but
// bring_into_range() relies on this check having passed, since it reads lists and dictionaries
// without testing for null.
bool matches(const eng::Value& v, Kind kind) {
    using T = eng::ValueType;
    switch (kind) {
    case Kind::TEXT: return is_type(v, T::STRING);
    case Kind::INT: return is_type(v, T::INT);
    case Kind::BOOL: return is_type(v, T::BOOL);
    // A whole number is accepted too; set_game_data() turns it into a real afterwards.
    case Kind::REAL: return v.is_num();
    case Kind::INT_LIST: return v.as_array() && all_of(*v.as_array(), T::INT);
    case Kind::TEXT_LIST: return v.as_array() && all_of(*v.as_array(), T::STRING);
    case Kind::SET_LIST:
        // The length matters because the position in the list is the number of the set.
        return v.as_array() && v.as_array()->size() == size_t(VarsGlobal::SET_COUNT) && all_of(*v.as_array(), T::INT);
    case Kind::CELL_LIST: return is_cell_list(v);
    case Kind::INT_TO_INT: return dict_matches(v, T::INT, [](const eng::Value& x) { return is_type(x, T::INT); });
    case Kind::INT_TO_BOOL: return dict_matches(v, T::INT, [](const eng::Value& x) { return is_type(x, T::BOOL); });
    case Kind::INT_TO_CELLS: return dict_matches(v, T::INT, is_cell_list);
    case Kind::TEXT_TO_INT: return dict_matches(v, T::STRING, [](const eng::Value& x) { return is_type(x, T::INT); });
    // Just the outer type is checked; keys and values of such a dictionary may be anything.
    case Kind::DICT: return is_type(v, T::DICTIONARY);
    }
    return false;
}

// --- ranges

std::string range_text(const Range& r) { return eng::cat("[", eng::format_real(r.min), ", ", eng::format_real(r.max), "]"); }

// Brings a whole number to the nearest limit: with limits 0 and 999999, -5 becomes 0. At an open
// end the comparison is never true, so an infinity is never cast to an integer.
int64_t clamped(int64_t v, const Range& r) {
    // The limits are far inside what a double holds exactly.
    if (double(v) < r.min) return int64_t(r.min);
    if (double(v) > r.max) return int64_t(r.max);
    return v;
}

// Needs a value that has passed is_cell(), as the list is read without a null check. One
// coordinate outside is enough to reject the cell.
bool cell_inside(const eng::Value& cell, const Range& r) {
    for (const eng::Value& c : *cell.as_array())
        if (!r.holds(double(c.to_int()))) return false;
    return true;
}

// The list without the cells that lie outside the range; `dropped` counts them.
eng::Array cells_inside(const eng::Array& cells, const Range& r, size_t& dropped) {
    // The counter is added to and not reset, so one count can run over several lists, as it does
    // for INT_TO_CELLS.
    eng::Array out;
    for (const eng::Value& cell : cells) {
        if (cell_inside(cell, r)) out.push_back(cell);
        else ++dropped;
    }
    return out;
}

// Brings the numbers under one key of a type-checked record into their range, with new lists and
// dictionaries (the caller's may be shared). Returns what was done, empty when nothing was.
std::string bring_into_range(eng::Dictionary& record, const KeySpec& spec) {
    const eng::Value* found = record.find(spec.key);
    // An absent key stays absent; set_game_data() adds the default later.
    if (!found) return {};
    // A copy, because `found` points into the record and the entry is replaced below, while the
    // message still needs the old value.
    const eng::Value v = *found;
    const Range& r = spec.range;
    const std::string span = range_text(r);
    size_t dropped = 0;
    size_t changed = 0;
    switch (spec.kind) {
    case Kind::INT: {
        if (r.holds(double(v.to_int()))) return {};
        const int64_t fixed = clamped(v.to_int(), r);
        record.set(spec.key, fixed);
        return eng::cat(v.to_int(), " is outside ", span, "; now ", fixed);
    }
    case Kind::REAL: {
        const double d = v.to_real();
        if (r.holds(d)) return {};
        // NaN and the infinities say nothing about the intended amount, so they take the default.
        // A finite number goes to the nearest limit: an enemy_hp_multiplier of 250 becomes 100,
        // NaN becomes 1.0.
        const eng::Value fixed = std::isfinite(d) ? eng::Value(std::clamp(d, r.min, r.max)) : spec.make_default();
        record.set(spec.key, fixed);
        return eng::cat(eng::format_real(d), " is outside ", span, "; now ", fixed);
    }
    // These lists hold identifiers, so an entry out of range is left out and not clamped. Clamping
    // 70000 to 65535 would turn it into a different identifier.
    case Kind::INT_LIST: {
        eng::Array kept;
        for (const eng::Value& x : *v.as_array()) {
            if (r.holds(double(x.to_int()))) kept.push_back(x);
            else ++dropped;
        }
        if (!dropped) return {};
        record.set(spec.key, kept);
        return eng::cat(dropped, " entries outside ", span, " left out");
    }
    // Entries are replaced where they stand, because leaving one out would shift the later sets.
    // [3, 70000, -1, 5] becomes [3, -1, -1, 5], with one change counted.
    case Kind::SET_LIST: {
        eng::Array fixed;
        for (const eng::Value& x : *v.as_array()) {
            const bool ok = r.holds(double(x.to_int()));
            fixed.push_back(ok ? x : eng::Value(-1));
            changed += ok ? 0 : 1;
        }
        if (!changed) return {};
        record.set(spec.key, fixed);
        return eng::cat(changed, " entries outside ", span, " made empty (-1)");
    }
    case Kind::CELL_LIST: {
        eng::Array kept = cells_inside(*v.as_array(), r, dropped);
        if (!dropped) return {};
        record.set(spec.key, kept);
        return eng::cat(dropped, " cells with a coordinate outside ", span, " left out");
    }
    case Kind::INT_TO_INT:
    case Kind::INT_TO_BOOL:
    case Kind::INT_TO_CELLS:
    case Kind::TEXT_TO_INT: {
        // A bad key removes its entry, while a bad value is repaired under its key. With an
        // inventory of {4: -3, 70000: 1}, key 70000 is left out and key 4 gets 0.
        eng::Dictionary fixed;
        for (const auto& [key, value] : *v.as_dictionary()) {
            // Text keys, as in TEXT_TO_INT, have no range and pass on to the value checks.
            if (key.type() == eng::ValueType::INT && !spec.key_range.holds(double(key.to_int()))) {
                ++dropped;
            } else if (const eng::Array* cells = value.as_array()) {
                // The key stays even when none of its cells do. For this kind `changed` counts
                // cells left out, which is why the message below has two wordings.
                fixed.set(key, cells_inside(*cells, r, changed));
            } else if (value.type() == eng::ValueType::INT && !r.holds(double(value.to_int()))) {
                fixed.set(key, clamped(value.to_int(), r));
                ++changed;
            } else {
                fixed.set(key, value);
            }
        }
        if (!dropped && !changed) return {};
        record.set(spec.key, fixed);
        std::string done;
        if (dropped) done = eng::cat(dropped, " keys outside ", range_text(spec.key_range), " left out");
        if (changed) {
            if (!done.empty()) done += "; ";
            done += spec.kind == Kind::INT_TO_CELLS ? eng::cat(changed, " cells with a coordinate outside ", span, " left out")
                                                     : eng::cat(changed, " values brought into ", span);
        }
        return done;
    }
    // TEXT, BOOL, TEXT_LIST and DICT have no number to limit.
    default: return {};
    }
}

// --- room paths

// Keys of the record that name a room scene to change to on load.
constexpr const char* ROOM_PATH_KEYS[] = {"current_room_path", "last_save_room_used"};

// A room is a scene file somewhere under res://stages/<stage>/ (of any stage when it is empty).
bool room_scene_path(const std::string& in, const std::string& stage, std::string& out) {
    std::string norm;
    // The checks that follow read the normalised path, which is also the one handed back, so what
    // was tested is what gets stored.
    if (!eng::validate_resource_path(in, norm)) return false;
    constexpr std::string_view prefix = "res://stages/";
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    if (norm.rfind(prefix, 0) != 0) return false;
    const std::string rest = norm.substr(prefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return false;
    if (!stage.empty() && rest.substr(0, slash) != stage) return false;
    const std::string file = eng::get_file(norm);
    // Content names scenes with or without their extension; any other kind of file is not a room.
    if (file.find('.') != std::string::npos) {
        constexpr std::string_view ext = ".scene.json";
        // The name must be longer than the extension itself: "hall.scene.json" passes, while
        // "hall.json" and a bare ".scene.json" do not.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) return false;
    }
    // Written only on success; after a refusal the caller's string is as it was.
    out = norm;
    return true;
}

std::string room_refusal(const char* key, const std::string& path, const std::string& stage) {
    return eng::cat("game_data.", key, " is not a room scene under stages/", stage, stage.empty() ? "" : "/", ": \"", path, "\"");
}

// --- JSON repair

// A whole real that an int64 can hold becomes that int; anything else stays as it is.
eng::Value whole_to_int(const eng::Value& v) {
    if (v.type() != eng::ValueType::REAL) return v;
    const double d = v.to_real();
    // 2^63 is exactly representable; the range check keeps the cast defined.
    constexpr double LIMIT = 9223372036854775808.0;
    // 3.0 becomes 3 and 3.5 stays. NaN fails the first comparison because it equals nothing, and
    // an infinity fails the range check.
    if (std::trunc(d) == d && d >= -LIMIT && d < LIMIT) return eng::Value(static_cast<int64_t>(d));
    return v;
}

// Follows lists to any depth. A dictionary inside a list is passed on as it is, with its numbers
// unchanged.
eng::Value fix_list(const eng::Array& list) {
    eng::Array out;
    for (const eng::Value& v : list) {
        if (const eng::Array* inner = v.as_array()) out.push_back(fix_list(*inner));
        else out.push_back(whole_to_int(v));
    }
    return out;
}

// JSON has text keys only, so a dictionary keyed by numbers comes back with "12" where the record
// needs 12. Text that does not read as a whole number stays the key it was.
eng::Value fix_dict_key(const eng::Value& key) {
    const std::string* text = key.as_string();
    if (!text) return key;
    eng::Value typed = eng::typed_cell(*text);
    return typed.type() == eng::ValueType::INT ? typed : key;
}

eng::Value fix_dict(const eng::Dictionary& dict) {
    eng::Dictionary out;
    // Works on a dictionary one level inside the record. Numbers, lists and booleans keep their
    // nature; any other value, a further nested dictionary included, becomes its text.
    for (const auto& [key, value] : dict) {
        eng::Value fixed;
        if (value.is_num()) fixed = whole_to_int(value);
        else if (const eng::Array* list = value.as_array()) fixed = fix_list(*list);
        else if (value.type() == eng::ValueType::BOOL) fixed = value;
        else fixed = eng::Value(value.to_string());
        out.set(fix_dict_key(key), fixed);
    }
    return out;
}

// Changes the letters a to z only, whatever the locale. get_stat() uses it to get from a statistic
// such as "atk" to its buff key "ATK".
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

} // namespace

ENG_REGISTER_CLASS(VarsGlobal);

VarsGlobal::VarsGlobal() {
    g_singleton = get_instance_id();
    // The record is complete from construction on, so readers find its keys before _ready() has
    // run.
    game_data = default_game_data();
}

VarsGlobal::~VarsGlobal() {
    // Clears the id only if it is still ours, so that destroying an old instance does not
    // unregister its successor.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

void VarsGlobal::bind_members(eng::ClassBinder<VarsGlobal>& b) {
    b.property("game_data", &VarsGlobal::get_game_data, &VarsGlobal::_set_game_data_property);
    b.property("GameScenario", &VarsGlobal::_get_game_scenario, &VarsGlobal::_set_game_scenario);
    b.property("GameInterface", &VarsGlobal::_get_game_interface, &VarsGlobal::_set_game_interface);
    b.property("Player", &VarsGlobal::_get_player, &VarsGlobal::_set_player);
    b.property("selected_slot", &VarsGlobal::selected_slot);
    b.property("selected_stage", &VarsGlobal::selected_stage);
    b.property("current_player_char", &VarsGlobal::current_player_char);
    b.property("respawned_savestatue_no_hp_item", &VarsGlobal::respawned_savestatue_no_hp_item);
    b.property("current_building_door", &VarsGlobal::current_building_door);
    b.property("current_room_changer", &VarsGlobal::current_room_changer);
    b.property("flags", &VarsGlobal::flags);
    b.property("buffs", &VarsGlobal::buffs);
    b.property("mods_installed_info", &VarsGlobal::mods_installed_info);
    b.property("on_console", &VarsGlobal::on_console);
    b.property("alchemy_equip_disabled", &VarsGlobal::alchemy_equip_disabled);
    b.property("inventory_disabled", &VarsGlobal::inventory_disabled);
    b.property("map_button_disabled", &VarsGlobal::map_button_disabled);
    b.property("reached_ending", &VarsGlobal::reached_ending);

    b.method("reset_data", &VarsGlobal::reset_data);
    b.method("add_flag", &VarsGlobal::add_flag, {eng::Value(0)});
    b.method("has_flag", &VarsGlobal::has_flag, {eng::Value(0)});
    b.method("erase_flag", &VarsGlobal::erase_flag, {eng::Value(0)});
    b.method("has_item_inv", &VarsGlobal::has_item_inv);
    b.method("add_exp", &VarsGlobal::add_exp);
    b.method("get_exp_required", &VarsGlobal::get_exp_required);
    b.method("get_exp_next", &VarsGlobal::get_exp_next);
    // The values in braces stand for the last arguments: get_stat("atk") from a script runs with
    // get_val 2 and ret_zero_neg true.
    b.method("get_stat", &VarsGlobal::get_stat, {eng::Value(2), eng::Value(true)});
    b.method("set_diff_stats", &VarsGlobal::set_diff_stats, {eng::Value(1)});
    b.method("get_map_percentage", &VarsGlobal::get_map_percentage, {eng::Value(0)});
    b.method("get_medallion_order", &VarsGlobal::get_medallion_order);
    b.method("get_dict_parsed_fixed", &VarsGlobal::_get_dict_parsed_fixed);
    b.method("get_version_status", &VarsGlobal::_get_version_status);
}

// The cast gives null for a null pointer as well as for an object of another class, so callers
// have to test the result.
VarsGlobal* VarsGlobal::singleton() { return dynamic_cast<VarsGlobal*>(eng::ObjectDB::get(g_singleton)); }

void VarsGlobal::_ready() {
    on_console = Features::check("xbox") || Features::check("ps") || Features::check("switch");
    // Starts a new record once more, so anything put into game_data before this point is lost.
    reset_data();
}

// --- the record

eng::Dictionary VarsGlobal::default_game_data() {
    eng::Dictionary record;
    for (const KeySpec& spec : record_keys()) record.set(spec.key, spec.make_default());
    return record;
}

void VarsGlobal::reset_data() {
    respawned_savestatue_no_hp_item = false;
    current_building_door.clear();
    current_room_changer.clear();
    current_player_char = "voduvez";
    // -1 is "no ending reached", the value the closing credits also go back to.
    reached_ending = -1;
    // The first loop makes sure that the four standard buffs exist; the second also zeroes any
    // others that were added during play.
    for (const char* buff : {"ATK", "DEF", "INT", "LCK"}) buffs.set(buff, 0.0);
    for (const eng::Value& key : buffs.keys()) buffs.set(key, 0.0);
    game_data = default_game_data();
}

// Reports the first key whose value has the wrong shape, and writes `why` only then. Absent keys
// and keys unknown to both tables are accepted.
eng::Error VarsGlobal::validate_game_data(const eng::Dictionary& record, std::string* why) {
    for (const auto* table : {&record_keys(), &extra_keys()}) {
        for (const KeySpec& spec : *table) {
            const eng::Value* v = record.find(spec.key);
            if (!v || matches(*v, spec.kind)) continue;
            if (why) *why = eng::cat("game_data.", spec.key, ": expected ", kind_text(spec.kind), ", got ", *v);
            return eng::Error::ERR_INVALID_PARAMETER;
        }
    }
    return eng::Error::OK;
}

// Tests one path by itself. Unlike check_game_data(), it makes no exception for an empty path.
bool VarsGlobal::check_room_path(const eng::Dictionary& record, const char* key, const std::string& stage, std::string* why) {
    const eng::Value v = record.get(key, "");
    std::string norm;
    if (v.type() == eng::ValueType::STRING && room_scene_path(v.to_string(), stage, norm)) return true;
    if (why) *why = room_refusal(key, v.to_string(), stage);
    return false;
}

eng::Error VarsGlobal::check_game_data(eng::Dictionary& record, std::string* why, const std::string& stage) {
    // Has to come first: the steps below read values as the types their kinds promise.
    if (eng::Error err = validate_game_data(record, why); !eng::ok(err)) return err;
    std::vector<std::pair<const char*, std::string>> rooms;
    for (const char* key : ROOM_PATH_KEYS) {
        const eng::Value* v = record.find(key);
        // An empty path is the default of both keys and means that no room is named yet.
        if (!v || v->to_string().empty()) continue;
        std::string norm;
        if (!room_scene_path(v->to_string(), stage, norm)) {
            if (why) *why = room_refusal(key, v->to_string(), stage);
            return eng::Error::ERR_INVALID_PARAMETER;
        }
        rooms.emplace_back(key, std::move(norm));
    }
    // Written back after both paths have passed, so a refused record is left exactly as it came.
    for (auto& [key, norm] : rooms) record.set(key, norm);
    // From here on nothing is refused; each repair is logged and the record is still accepted.
    for (const KeySpec& spec : record_keys()) {
        const std::string done = bring_into_range(record, spec);
        if (!done.empty()) eng::log_error(eng::cat("VarsGlobal: game_data.", spec.key, ": ", done));
    }
    return eng::Error::OK;
}

eng::Error VarsGlobal::set_game_data(const eng::Dictionary& record, std::string* why, const std::string& stage) {
    std::string reason;
    // A deep copy, so that repairs and added defaults reach neither the caller's record nor the
    // lists inside it.
    eng::Dictionary fixed = record.duplicate(true);
    if (eng::Error err = check_game_data(fixed, &reason, stage); !eng::ok(err)) {
        eng::log_error(eng::cat("VarsGlobal: record refused: ", reason));
        if (why) *why = reason;
        return err;
    }
    for (const KeySpec& spec : record_keys()) {
        const eng::Value* v = fixed.find(spec.key);
        // Lets a record saved before a key existed load with that key's default.
        if (!v) {
            eng::log_warning(eng::cat("VarsGlobal: record without \"", spec.key, "\"; using its default"));
            fixed.set(spec.key, spec.make_default());
        } else if (spec.kind == Kind::REAL && v->type() == eng::ValueType::INT) {
            // Undoes a side effect of get_dict_parsed_fixed(), which makes a stored 1.0 the whole
            // number 1. Real keys therefore hold reals again, whichever form the save had.
            fixed.set(spec.key, v->to_real());
        }
    }
    // The only assignment in this method, reached after everything has succeeded; a refused record
    // leaves the game in progress untouched.
    game_data = fixed;
    return eng::Error::OK;
}

// --- flags

void VarsGlobal::add_flag(const std::string& flag, int64_t type) {
    // Keeps a flag from being listed twice under the same type.
    if (has_flag(flag, type)) return;
    // Type 0 goes into the record and so travels with it; any other type goes into the member
    // `flags`, which is not part of the record.
    if (type == 0) {
        eng::Array saved = game_data.get("flags").to_array();
        saved.push_back(flag);
        game_data.set("flags", saved);
    } else {
        flags.push_back(flag);
    }
    eng::log_debug(eng::cat("Flag saved: ", flag));
}

bool VarsGlobal::has_flag(const std::string& flag, int64_t type) const {
    if (type != 0) return flags.has(flag);
    const eng::Value* saved = game_data.find("flags");
    // A record whose "flags" is missing or is no list simply has no flags.
    return saved && saved->as_array() && saved->as_array()->has(flag);
}

void VarsGlobal::erase_flag(const std::string& flag, int64_t type) {
    eng::Array list = type == 0 ? game_data.get("flags").to_array() : flags;
    while (list.has(flag)) list.erase(flag);
}

bool VarsGlobal::has_item_inv(int64_t itemid) const {
    const eng::Value* inventory = game_data.find("player_inventory");
    if (!inventory || !inventory->as_dictionary()) return false;
    const eng::Value* count = inventory->as_dictionary()->find(itemid);
    // An entry alone is not enough: an item used up but still listed with a count of 0 is not
    // held.
    return count && count->is_num() && count->to_real() > 0;
}

// --- equipment sets

int64_t VarsGlobal::get_current_set() const {
    const eng::Value set = game_data.get("player_current_set");
    // A missing or impossible set number falls back to set 0, so the result can be used as an
    // index by the methods below.
    if (set.type() != eng::ValueType::INT || set.to_int() < 0 || set.to_int() >= SET_COUNT) return 0;
    return set.to_int();
}

int64_t VarsGlobal::get_equipped(int slot) const {
    if (slot < 0 || slot >= SLOT_COUNT) return -1;
    // The slot chooses the key and the current set chooses the entry: slot 1 with set 2 in use
    // reads the third entry of player_equip_1. Whatever is not a whole number counts as an empty
    // slot.
    const eng::Value worn = game_data.get(eng::cat("player_equip_", slot)).to_array().get(get_current_set());
    return worn.type() == eng::ValueType::INT ? worn.to_int() : -1;
}

// Returns a list with one entry per set, ready to be indexed. If the record holds something else,
// it is replaced there by a list of empty sets, so this read can change game_data.
eng::Array VarsGlobal::get_set_list(const std::string& key) {
    const eng::Value held = game_data.get(key);
    if (held.type() == eng::ValueType::ARRAY && held.to_array().size() == size_t(SET_COUNT)) return held.to_array();
    eng::log_error(eng::cat("VarsGlobal: game_data.", key, " is no list of ", SET_COUNT, " sets; every set is emptied"));
    eng::Array list;
    for (int i = 0; i < SET_COUNT; ++i) list.push_back(int64_t(-1));
    game_data.set(key, list);
    return list;
}

// The reading counterpart of get_set_list(): it repairs nothing and answers -1 when there is no
// usable entry.
int64_t VarsGlobal::get_set_choice(const std::string& key) const {
    const eng::Value entry = game_data.get(key).to_array().get(get_current_set());
    return entry.type() == eng::ValueType::INT ? entry.to_int() : -1;
}

// --- levels and statistics

bool VarsGlobal::add_exp(int64_t expval) {
    int64_t lvl = game_data.get("lvl").to_int();
    // At MAX_LEVEL experience is no longer added up, and zero or negative amounts are ignored at
    // any level.
    if (expval <= 0 || lvl >= MAX_LEVEL) return false;
    int64_t total = game_data.get("exp").to_int();
    // Compares with the room that is left before adding, because signed overflow is undefined; a
    // sum too large stops at the int64 maximum.
    total = expval > std::numeric_limits<int64_t>::max() - total ? std::numeric_limits<int64_t>::max() : total + expval;
    game_data.set("exp", total);
    bool rose = false;
    // One gain can raise several levels. At level 1 with no experience, 150 points pass the 48 for
    // level 2 and the 132 for level 3, then stop short of the 280 for level 4.
    while (lvl < MAX_LEVEL && total >= get_exp_required()) {
        ++lvl;
        rose = true;
        // Must be stored inside the loop, as get_exp_required() reads the level from the record
        // for the next test.
        game_data.set("lvl", lvl);
        // Only maxima and base statistics grow; the current hit points, mana and stamina are not
        // refilled here.
        auto gain = [this](const char* key, int64_t by) { game_data.set(key, game_data.get(key).to_int() + by); };
        gain("player_hp_max", LEVEL_GAIN_HP);
        gain("player_mp_max", LEVEL_GAIN_MP);
        gain("player_bl_max", LEVEL_GAIN_BL);
        gain("player_sp_max", LEVEL_GAIN_SP);
        gain("player_atk", LEVEL_GAIN_STAT);
        gain("player_def", LEVEL_GAIN_STAT);
        gain("player_int", LEVEL_GAIN_STAT);
    }
    return rose;
}

int64_t VarsGlobal::get_exp_required() const {
    // A level from a hand-edited record is held to the real range so the cube cannot overflow.
    int64_t lvl = game_data.get("lvl").to_int();
    lvl = lvl < 0 ? 0 : lvl > MAX_LEVEL ? MAX_LEVEL : lvl;
    const int64_t n = lvl + 1;
    // A running total since the start of the game, not the cost of one level. At level 1, n is 2
    // and the sum is 4 + 20 + 24 = 48.
    return 2 * n + 5 * n * n + 3 * n * n * n;
}

// Positive after add_exp() below MAX_LEVEL. At MAX_LEVEL it can be zero or negative, since a large
// last gain may pass the requirement with no level left to give.
int64_t VarsGlobal::get_exp_next() const { return get_exp_required() - game_data.get("exp").to_int(); }

int64_t VarsGlobal::get_stat(const std::string& stat, int64_t get_val, bool ret_zero_neg) const {
    // Held to the sane range first (the console writes any number here), so that no product or
    // sum below leaves what an int64 holds.
    const Range held{-STAT_LIMIT, STAT_LIMIT};
    // The child character has no base statistics of her own, so her base starts from 0 whatever
    // the record says.
    int64_t base = current_player_char == CHILD_CHARACTER ? 0 : clamped(game_data.get("player_" + stat).to_int(), held);
    // The buff's size does not matter, only that it is above zero. The factor comes before the
    // ring's bonus, so the bonus is not multiplied: 7 gives 9, and with the ring at 1 hit point
    // 24.
    if (buffs.get(upper(stat)).to_real() > 0.0) base = eng::truncate_to_int(static_cast<double>(base) * BUFF_FACTOR);
    if ((stat == "atk" || stat == "int") && is_equipped(0, GVar::EQUIPMENT::RISKRING) &&
        game_data.get("player_hp_now") == eng::Value(1))
        base += RISKRING_BONUS;
    // Returns ahead of the shield loss and the floor at zero. With alchemy_equip_disabled the base
    // is the answer for any get_val.
    if (get_val == 0 || alchemy_equip_disabled) return base;

    int64_t equipment = 0;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const int64_t item = get_equipped(slot);
        if (item == -1) continue;
        const std::string name = GVar::name_of(GVar::Enum::EQUIPMENT, item);
        // An identifier without a name has no table row to look up; it is logged and adds nothing,
        // and the other slots still count.
        if (name.empty()) {
            eng::log_error(eng::cat("VarsGlobal.get_stat: slot ", slot, " holds ", item, ", which is no equipment"));
            continue;
        }
        // The table's column has the same name as the statistic. Each item is limited by itself,
        // which keeps the sum over the slots small enough.
        equipment += clamped(CSVDBLoader::row(EQUIPMENT_TABLE, name).get(stat).to_int(), held);
    }
    // 1 asks for the equipment's share alone; any value other than 0 and 1 gives the total.
    int64_t value = get_val == 1 ? equipment : base + equipment;
    // The shield takes its part from the sum of base and equipment: 24 + 11 = 35 loses 10 and
    // gives 25.
    if (stat == "atk" && _group_count(SHIELD_GROUP) > 0)
        value -= eng::truncate_to_int(static_cast<double>(value) * SHIELD_ATTACK_LOSS);
    // With ret_zero_neg false, a caller can see how far a penalty pushes the statistic below zero.
    if (ret_zero_neg && value < 0) value = 0;
    return value;
}

void VarsGlobal::set_diff_stats(int64_t diff) {
    // Guards the index into the table. Difficulty 2, for instance, sets all three multipliers to
    // 2.0.
    if (diff >= 0 && diff < static_cast<int64_t>(DIFFICULTIES.size())) {
        const Difficulty& d = DIFFICULTIES[static_cast<size_t>(diff)];
        game_data.set("enemy_damage_multiplier", d.enemy_damage);
        game_data.set("enemy_hp_multiplier", d.enemy_hp);
        game_data.set("price_buy", d.price_buy);
    }
    game_data.set("difficulty_base", diff);
}

int64_t VarsGlobal::_group_count(const char* group) const {
    // Prefers the tree this node is in and falls back to the running one, so the count also works
    // before the node has been added. Without a tree the answer is 0.
    eng::SceneTree* tree = get_tree() ? get_tree() : eng::SceneTree::get_singleton();
    return tree ? static_cast<int64_t>(tree->get_node_count_in_group(group)) : 0;
}

// --- map, medallions, JSON, version

bool VarsGlobal::is_plain_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string VarsGlobal::stage_map_path(const std::string& stage) {
    // An empty result means that there is no such path; get_map_percentage() answers 0 for it.
    return is_plain_name(stage) ? eng::cat("stages/", stage, "/map") : std::string();
}

// Finds the size of the stage's map by instancing its scene and counting the cells of the fill
// layer. That is a full load, so it is a costly call to make every frame.
double VarsGlobal::get_map_percentage(int64_t total_visited_tiles) const {
    const std::string path = stage_map_path(selected_stage);
    if (path.empty() || !eng::ResourceLoader::exists(path)) return 0.0;
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
    eng::Node* map = scene ? scene->instance() : nullptr;
    if (!map) return 0.0;
    int64_t cells = 0;
    for (eng::Node* child : map->get_children()) {
        auto* layer = dynamic_cast<eng::TileMap*>(child);
        if (!layer) continue;
        // The map layer script carries its kind in `type` (0 is the fill layer); a bare tile map
        // is known by the name that kind gives it.
        const bool fill = layer->has_property("type") ? layer->get("type") == eng::Value(0)
                                                      : layer->get_name() == eng::StringName("BgColorTileMap");
        if (fill) cells = static_cast<int64_t>(layer->get_used_cells().size());
    }
    // The instance was never added to a tree, so it has to be deleted here, before the returns
    // below.
    eng::delete_object(map);
    // A map without a fill layer, or with an empty one, would lead to a division by zero.
    if (cells == 0) return 0.0;
    // 50 visited tiles out of 200 cells give 50 * 0.5 = 25. The result is not capped, so more
    // visited tiles than cells give over 100.
    return static_cast<double>(total_visited_tiles) * (100.0 / static_cast<double>(cells));
}

std::string VarsGlobal::get_medallion_order() const {
    const std::string_view prefix = MEDALLION_FLAG_PREFIX;
    for (const eng::Value& flag : game_data.get("flags").to_array()) {
        const std::string* text = flag.as_string();
        // The order is stored in the flag's own text, after the prefix. The first such flag
        // decides, and entries that are no text are passed over.
        if (text && text->starts_with(prefix)) return text->substr(prefix.size());
    }
    return DEFAULT_MEDALLION_ORDER;
}

// Builds the order from the save name, which serves as the seed, and joins the seven symbols with
// dots in the same form as "H.Fe.S.N.Cl.Si.O".
std::string VarsGlobal::medallion_order_for(std::string_view save_name) {
    eng::Array symbols;
    for (const char* s : MEDALLION_SYMBOLS) symbols.push_back(s);
    std::string out;
    for (const eng::Value& s : FuncsArrays::shuffle_array_with_seed(symbols, save_name)) {
        if (!out.empty()) out += '.';
        out += s.to_string();
    }
    return out;
}

// Prepares a parsed JSON dictionary for the strict type check: {"lvl": 3.0, "player_inventory":
// {"4": 2.0}} becomes {"lvl": 3, "player_inventory": {4: 2}}. Keys at the top level stay text, as
// the record's own keys are; only those of inner dictionaries are converted.
eng::Dictionary VarsGlobal::get_dict_parsed_fixed(eng::Dictionary dict) {
    for (const eng::Value& key : dict.keys()) {
        const eng::Value value = dict.get(key);
        if (value.is_num()) dict.set(key, whole_to_int(value));
        else if (const eng::Array* list = value.as_array()) dict.set(key, fix_list(*list));
        else if (const eng::Dictionary* inner = value.as_dictionary()) dict.set(key, fix_dict(*inner));
    }
    return dict;
}

std::string VarsGlobal::get_version_status() {
    // Tested first, so a build with both features counts as early access.
    if (Features::check("early")) return "early_access";
    if (Features::check("beta")) return "beta";
    return "stable";
}

} // namespace qv
