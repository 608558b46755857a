/*
 * Answers what circuits the heroine owns and what they cost, and casts the spells of the action
 * circuits. A cast looks its action up in a fixed table of rules, passes a chain of refusals, then
 * builds the spell, sets it up, takes the mana and adds it to the heroine or to the room.
 * Ownership, mana and level are read from the record in VarsGlobal, costs and elements from the
 * CSV tables by enum name. Live spells are counted through scene tree groups, so nothing here
 * keeps a list of them. The mana test is separate from the cast, and a caller that needs it asks
 * before spawning.
 */
#include "src/autoload/elemental_circuits.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
// An id instead of a pointer: once the instance is gone the lookup in singleton() gives null
// rather than a dangling address.
eng::ObjectID g_singleton;

constexpr int64_t CAP_LEVELS = 10;  // one more live spell every ten levels above the tenth
constexpr int64_t MAX_LIVE_SPELLS = 8;
constexpr double CROUCH_DROP = 15.0; // px: a spell cast from a crouch comes out this much lower

// By Scene, in its order.
constexpr const char* SCENE_PATHS[] = {
    "src/game_objects/elemental_circuits/electro_sphaera",
    "src/game_objects/elemental_circuits/pyro_ball",
    "src/game_objects/elemental_circuits/frigus_pilar",
    "src/game_objects/elemental_circuits/melior_frigus_pilar",
    "src/game_objects/elemental_circuits/lux_tenebris",
    "src/game_objects/elemental_circuits/rubrus_draco",
    "src/game_objects/elemental_circuits/pluvia_sangri",
    "src/game_objects/elemental_circuits/sangri_impalia",
    "src/game_objects/elemental_circuits/permetri_caloris",
    "src/game_objects/elemental_circuits/dissolvio_radium",
    "src/game_objects/elemental_circuits/lux_pilar",
    "src/game_objects/elemental_circuits/aqua_fluere",
    "src/game_objects/elemental_circuits/congelatio",
    "src/game_objects/vfx/invertio_gravity_vfx",
    "src/game_objects/weapons/player_axe",
    "src/game_objects/weapons/player_shuriken",
    "src/game_objects/weapons/player_tornado",
};

// Stands in with an empty dictionary when there is no VarsGlobal, so the readers need no null
// check. The methods that write go to `vars->game_data` themselves.
eng::Dictionary record() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data : eng::Dictionary();
}

// Turns underscores into spaces and capitalises each word: "PYRO_BALL" becomes "Pyro Ball". It
// works byte by byte, and the cast to unsigned char is needed because toupper and tolower are
// undefined for negative values other than EOF.
std::string recase_words(const std::string& text) {
    std::string out;
    bool word_start = true;
    for (char c : text) {
        if (c == '_') c = ' ';
        unsigned char u = static_cast<unsigned char>(c);
        out += static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
        word_start = c == ' ';
    }
    return out;
}
} // namespace

// Where the spell's `dir` comes from: the heroine's facing, or the facing the record keeps.
enum class Dir { NONE, FACING, RECORD };
// The variant a spell is told to be.
enum class Variant { PLAIN, MERIO, TRIPLE };

// One row of the cast table. Many rows are filled by position and the others name their fields in
// declaration order, so a new field belongs at the end; one put in the middle would shift the
// values of the positional rows.
struct ElementalCircuits::CastRule {
    GVar::EC_ACTION action;
    Scene scene;
    Dir dir = Dir::NONE;
    Variant variant = Variant::PLAIN;
    // The group has to be filled by someone for this to hold: either the spell's own scene puts it
    // there, or `joins` names the same group.
    const char* alone_in = nullptr; // cast only while this group is empty
    const char* joins = nullptr;    // the group that counts it, when its scene does not
    // Following the heroine: her child at `offset` (x by her facing), mirrored with her.
    bool attached = false;
    // Given for a heroine facing right. Facing left, {25, -35} becomes {-25, -35}.
    eng::Vector2 offset = {};
    bool mirrored = false;
    bool lower_when_crouched = false;
    bool at_heroine = false; // placed where she stands, not where the cast was asked
};

namespace {
using A = GVar::EC_ACTION;
using R = ElementalCircuits;
} // namespace

// Linear search by action, so each action needs a single row; a second one would never be reached.
// _cast refuses an action without a row.
const ElementalCircuits::CastRule* ElementalCircuits::_rule_of(int64_t action) {
    static const CastRule RULES[] = {
        {A::ELECTRO_SPHAERA, Scene::ELECTRO_SPHAERA},
        {A::PYRO_PROIECTUM, Scene::PYRO_BALL, Dir::FACING},
        {A::PYRO_PROIECTUM_MERIO, Scene::PYRO_BALL, Dir::FACING, Variant::MERIO},
        {A::FRIGUS_PILAR, Scene::FRIGUS_PILAR, Dir::FACING, Variant::PLAIN, "friguspilarec", "friguspilarec"},
        {A::FRIGUS_PILAR_MERIO, Scene::MELIOR_FRIGUS_PILAR, Dir::FACING, Variant::PLAIN, "friguspilarec", "friguspilarec"},
        {A::RUBRUS_DRACO, Scene::RUBRUS_DRACO, Dir::FACING},
        {A::PLUVIA_SANGRI, Scene::PLUVIA_SANGRI, Dir::NONE, Variant::PLAIN, "pluvia_sangri"},
        {.action = A::SANGRI_IMPALIA, .scene = Scene::SANGRI_IMPALIA, .dir = Dir::FACING, .at_heroine = true},
        {A::LUX_TENEBRIS, Scene::LUX_TENEBRIS},
        {A::PERMETRI_CALORIS, Scene::PERMETRI_CALORIS},
        {.action = A::DISSOLVIO_RADIUM, .scene = Scene::DISSOLVIO_RADIUM, .alone_in = "dissolvio_radium", .attached = true,
         .offset = {25, -35}, .mirrored = true, .lower_when_crouched = true},
        {A::LUX_PILAR, Scene::LUX_PILAR, Dir::NONE, Variant::PLAIN, "luxpilarec", "luxpilarec"},
        {A::LUX_PILAR_MERIO, Scene::LUX_PILAR, Dir::NONE, Variant::MERIO, "luxpilarec", "luxpilarec"},
        {.action = A::AQUA_FLUERE, .scene = Scene::AQUA_FLUERE, .alone_in = "aquafluereec", .joins = "aquafluereec",
         .attached = true, .offset = {10, -35}, .mirrored = true},
        {A::CONGELATIO, Scene::CONGELATIO},
        {.action = A::VOLTUSA, .scene = Scene::PLAYER_TORNADO, .dir = Dir::FACING, .joins = "voltusas"},
        {A::FERRUM_ASCIA, Scene::PLAYER_AXE, Dir::RECORD},
        {A::FERRUM_ASCIA_MERIO, Scene::PLAYER_AXE, Dir::RECORD, Variant::MERIO},
        {A::FERRUM_STELLA, Scene::PLAYER_SHURIKEN, Dir::RECORD},
        {A::FERRUM_STELLA_MERIO, Scene::PLAYER_SHURIKEN, Dir::RECORD, Variant::TRIPLE},
        {.action = A::CONTRARIUS_GRAVITAS, .scene = Scene::INVERTIO_GRAVITY, .attached = true, .offset = {0, -20}},
    };
    for (const CastRule& r : RULES)
        if (int64_t(r.action) == action) return &r;
    return nullptr; // the held circuits and NONE are not cast here
}

ElementalCircuits::ElementalCircuits() {
    g_singleton = get_instance_id();
    set_name("ElementalCircuits");
}

ElementalCircuits::~ElementalCircuits() {
    // Clears the id only when it is still this instance's own, so that destroying an older
    // instance does not unregister a newer one.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

ElementalCircuits* ElementalCircuits::singleton() {
    return dynamic_cast<ElementalCircuits*>(eng::ObjectDB::get(g_singleton));
}

void ElementalCircuits::bind_members(eng::ClassBinder<ElementalCircuits>& b) {
    // The value in braces is the default of the last argument: a call by name with two arguments
    // allows duplicates.
    b.method("obtain", &ElementalCircuits::obtain, {eng::Value(true)});
    b.method("was_obtained", &ElementalCircuits::was_obtained);
    b.method("get_mode_string", &ElementalCircuits::_mode_string);
    b.method("get_circuit_string", &ElementalCircuits::_circuit_string, {eng::Value(false)});
    b.method("get_circuit_mp_cost", &ElementalCircuits::_mp_cost);
    b.method("get_circuit_action_time", &ElementalCircuits::_action_time);
    b.method("get_attrbs_elemental", &ElementalCircuits::_attrbs_elemental);
    b.method("action_circuit_requeriment_is_ok", &ElementalCircuits::_requeriment_ok);
    b.method("subweapon_requeriment_is_ok", &ElementalCircuits::subweapon_requeriment_is_ok);
    b.method("apply_mana_cost", &ElementalCircuits::_apply_mana_cost);
    b.method("spawn_action_circuit", &ElementalCircuits::spawn_action_circuit);
    b.method("load_subweapon", &ElementalCircuits::load_subweapon);
}

// The value of `scene` indexes both the cache and SCENE_PATHS, so a new Scene entry needs its path
// at the same place in the list.
eng::Node* ElementalCircuits::_instance(Scene scene) {
    // Each spell's scene is loaded by its first cast and held from then on: most runs cast few
    // of them, and a start that loaded all seventeen spent a third of its own work on them.
    return FuncsScenes::instance(_scenes[size_t(scene)], SCENE_PATHS[size_t(scene)]);
}

// The record key that lists the owned circuits of a mode, or null for a mode that has none. Both
// obtain() and was_obtained() go through it, which keeps them on the same list.
const char* ElementalCircuits::_owned_key(int64_t mode) {
    switch (mode) {
    case int64_t(GVar::EC_MODE::ACTION): return "player_ec_action";
    case int64_t(GVar::EC_MODE::ABILITY): return "player_ec_ability";
    case int64_t(GVar::EC_MODE::SUBWEAPON): return "player_ec_subweapon";
    default: return nullptr;
    }
}

void ElementalCircuits::obtain(int64_t circuit_mode, int64_t circuit, bool allow_duplicate) {
    const char* key = _owned_key(circuit_mode);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!key || !vars) return;
    eng::Value& slot = vars->game_data[eng::Value(key)];
    // A missing entry, or one that holds something other than an array, starts over as an empty
    // list.
    if (!slot.as_array()) slot = eng::Array();
    eng::Array owned = slot.to_array();
    // With duplicates allowed the same circuit may be listed several times; was_obtained() only
    // asks whether it is there at all.
    if (!allow_duplicate && owned.has(eng::Value(circuit))) return;
    owned.push_back(eng::Value(circuit));
}

bool ElementalCircuits::was_obtained(int64_t circuit_mode, int64_t circuit) const {
    const char* key = _owned_key(circuit_mode);
    if (!key) return false;
    return record().get(eng::Value(key)).to_array().has(eng::Value(circuit));
}

// For callers without an instance at hand; false when the singleton does not exist.
bool ElementalCircuits::has(int64_t circuit_mode, int64_t circuit) {
    ElementalCircuits* self = singleton();
    return self && self->was_obtained(circuit_mode, circuit);
}

std::string ElementalCircuits::get_mode_string(int64_t mode) { return GVar::name_of(GVar::Enum::EC_MODE, mode); }

// The plain enum name serves as a key, the real name is for display. Only action names are recased
// after translation; the other modes show the translation as it comes. An unknown mode gives an
// empty string.
std::string ElementalCircuits::get_circuit_string(int64_t mode, int64_t circuit, bool real_name) {
    std::string name;
    switch (mode) {
    case int64_t(GVar::EC_MODE::ACTION): name = GVar::name_of(GVar::Enum::EC_ACTION, circuit); break;
    case int64_t(GVar::EC_MODE::ABILITY): name = GVar::name_of(GVar::Enum::EC_ABILITY, circuit); break;
    case int64_t(GVar::EC_MODE::SUBWEAPON): name = GVar::name_of(GVar::Enum::EC_SUBWEAPON, circuit); break;
    default: return {};
    }
    if (!real_name || name.empty()) return name;
    std::string shown = eng::TranslationServer::get().tr(name);
    return mode == int64_t(GVar::EC_MODE::ACTION) ? recase_words(shown) : shown;
}

// The enum name is the row key, so renaming an enum entry means renaming its row in the table too.
// Modes other than action and subweapon cost nothing.
int64_t ElementalCircuits::get_circuit_mp_cost(int64_t mode, int64_t circuit) {
    if (mode == int64_t(GVar::EC_MODE::ACTION))
        return CSVDBLoader::row("elemental_circuits", GVar::name_of(GVar::Enum::EC_ACTION, circuit)).get("mp_cost").to_int();
    if (mode == int64_t(GVar::EC_MODE::SUBWEAPON))
        return CSVDBLoader::row("subweapon_mana_cost", GVar::name_of(GVar::Enum::EC_SUBWEAPON, circuit)).get("mp_cost").to_int();
    return 0;
}

int64_t ElementalCircuits::get_circuit_action_time(int64_t circuit) {
    return CSVDBLoader::row("elemental_circuits", GVar::name_of(GVar::Enum::EC_ACTION, circuit)).get("time").to_int();
}

// Splits a comma-separated cell, trims spaces and drops empty parts and "*". For example "fire,
// ice,*," gives "fire" and "ice". Tabs are not trimmed.
eng::Array ElementalCircuits::split_elements(const std::string& cell) {
    eng::Array out;
    size_t start = 0;
    // `<=` lets a trailing comma through: `start` then equals the size, where substr still gives
    // an empty string, and that part is dropped.
    while (start <= cell.size()) {
        const size_t comma = cell.find(',', start);
        std::string part = cell.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        if (!part.empty() && part != "*") out.push_back(eng::Value(part));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

eng::Array ElementalCircuits::get_attrbs_elemental(int64_t circuit) {
    eng::Array out = split_elements(
        CSVDBLoader::row("elemental_circuits", GVar::name_of(GVar::Enum::EC_ACTION, circuit)).get("attrb_elemental").to_string());
    // By reference, so the upper-case name replaces the entry in the array.
    for (eng::Value& v : out) {
        std::string name = v.to_string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        v = eng::Value(name);
    }
    return out;
}

// Tests mana only; unlike the subweapon test below, it does not ask whether the circuit is owned.
bool ElementalCircuits::action_circuit_requeriment_is_ok(int64_t action) {
    if (action == int64_t(GVar::EC_ACTION::NONE) || !GVar::is_valid(GVar::Enum::EC_ACTION, action)) return false;
    return record().get("player_mp_now").to_int() >= get_circuit_mp_cost(int64_t(GVar::EC_MODE::ACTION), action);
}

bool ElementalCircuits::subweapon_requeriment_is_ok(int64_t subweapon) const {
    const int64_t mode = int64_t(GVar::EC_MODE::SUBWEAPON);
    if (!GVar::is_valid(GVar::Enum::EC_SUBWEAPON, subweapon) || subweapon == int64_t(GVar::EC_SUBWEAPON::NONE)) return false;
    return record().get("player_mp_now").to_int() >= get_circuit_mp_cost(mode, subweapon) && was_obtained(mode, subweapon);
}

void ElementalCircuits::apply_mana_cost(int64_t circuit_mode, int64_t circuit) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    int64_t cost = get_circuit_mp_cost(circuit_mode, circuit);
    // Integer halving rounds down, so a cost of 5 becomes 2 and a cost of 1 becomes 0. The ring
    // comes second and wins when both are worn.
    if (vars->is_equipped(1, GVar::EQUIPMENT::MAGIC_EARING)) cost /= 2;
    if (vars->is_equipped(0, GVar::EQUIPMENT::SORCERER_RING)) cost = 0;
    const int64_t now = vars->game_data.get("player_mp_now", 0).to_int();
    // Stops at zero, so a cast that costs more than what is left empties the mana instead of
    // making it negative.
    vars->game_data.set("player_mp_now", std::max<int64_t>(now - cost, 0));
    if (eng::Node* ui = vars->GameInterface.get()) ui->call("update_hud_values");
}

// Levels up to 19 allow one live spell, 20 allows two, 25 still two, and from 80 on it stays at
// eight. Low or negative levels also give one, which keeps the conversion to size_t in _cast
// valid.
int64_t ElementalCircuits::live_spell_cap(int64_t lvl) {
    if (lvl <= CAP_LEVELS) return 1;
    return std::min(lvl / CAP_LEVELS, MAX_LIVE_SPELLS);
}

// Every refusal in _cast ends here, so a cast asked to be quiet fails without a sound.
void ElementalCircuits::_refuse(bool report) {
    if (!report) return;
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_incorrect");
}

eng::Node* ElementalCircuits::spawn_action_circuit(int64_t action_circuit, eng::Vector2 glob_position) {
    return _cast(action_circuit, glob_position, true, true);
}

// Lights the spell again for free and silently. It relies on the flag being set while no such
// spell is live, the case _cast lets through.
eng::Node* ElementalCircuits::resume_lux_tenebris() {
    return _cast(int64_t(GVar::EC_ACTION::LUX_TENEBRIS), eng::Vector2(), false, false);
}

// Gives an axe whatever the argument is. The node is only built: no direction, no live group, no
// mana taken, and adding it to the tree is left to the caller.
eng::Node* ElementalCircuits::load_subweapon(int64_t) { return _instance(Scene::PLAYER_AXE); }

// The order matters: every test that can refuse comes before the mana is taken, so a refused cast
// costs nothing. Null means that no spell was made.
eng::Node* ElementalCircuits::_cast(int64_t action, eng::Vector2 glob_position, bool pay, bool report_refusal) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::SceneTree* tree = get_tree();
    const CastRule* rule = _rule_of(action);
    if (!vars || !tree || !rule) {
        _refuse(report_refusal);
        return nullptr;
    }
    if (rule->alone_in && tree->get_node_count_in_group(rule->alone_in) > 0) {
        _refuse(report_refusal);
        return nullptr;
    }
    if (rule->action == A::LUX_TENEBRIS) {
        // A switch: cast while it shines, it goes out and nothing new is made.
        const bool shining = tree->get_node_count_in_group("lux_tenebris") > 0;
        // Flag and live spell together mean the light is on, so this cast only puts it out. A flag
        // with no live spell is one that outlasted its spell, and the cast goes on to make a new
        // one. `shining` is read before finish_circuit because that call may empty the group.
        if (vars->has_flag(LUX_TENEBRIS_FLAG, 1)) {
            tree->call_group("lux_tenebris", "finish_circuit");
            if (shining) {
                _refuse(report_refusal);
                return nullptr;
            }
        }
        // It only widens the heroine's vignette: without one it could not start, so nothing is paid.
        if (!tree->get_first_node_in_group("vignette_player")) {
            // Drops the flag as well, so the record does not go on claiming a light that is not
            // there.
            vars->erase_flag(LUX_TENEBRIS_FLAG, 1);
            _refuse(report_refusal);
            return nullptr;
        }
    }
    // Counts live spells of all kinds together. It comes after the switch above, so the light can
    // be put out even when the cap is reached.
    if (tree->get_node_count_in_group(LIVE_GROUP) >= size_t(live_spell_cap(vars->game_data.get("lvl", 1).to_int()))) {
        _refuse(report_refusal);
        return nullptr;
    }

    eng::Node* player = vars->Player.get();
    auto* player2d = dynamic_cast<eng::Node2D*>(player);
    eng::Node* room = vars->GameScenario.get();
    eng::Node* parent = rule->attached ? player : room;
    // An attached spell needs the heroine as parent, any other needs the room. A spell placed
    // where she stands also needs her to be a Node2D, since her position is read further down.
    if (!parent || (rule->at_heroine && !player2d)) {
        eng::log_error(eng::cat("ElementalCircuits: no ", rule->attached ? "heroine" : "room", " to cast ",
                                get_circuit_string(int64_t(GVar::EC_MODE::ACTION), action), " in"));
        _refuse(report_refusal);
        return nullptr;
    }
    // Built only after the other refusals, so that no early return leaves a node without an owner.
    eng::Node* spell = _instance(rule->scene);
    if (!spell) {
        _refuse(report_refusal);
        return nullptr;
    }
    // Anything but -1 counts as right, also when there is no heroine, so the value can be used as
    // a sign.
    const int64_t facing = player && player->get("facing").to_int() == -1 ? -1 : 1;
    if (rule->dir == Dir::FACING) spell->set("dir", facing);
    else if (rule->dir == Dir::RECORD) spell->set("dir", vars->game_data.get("player_facing", 1).to_int() == -1 ? -1 : 1);
    if (rule->variant == Variant::MERIO) spell->set("merio", true);
    else if (rule->variant == Variant::TRIPLE) spell->set("triple", true);
    // Joined here for every spell, since the cap above counts this group. Leaving it out would let
    // that spell escape the limit.
    spell->add_to_group(LIVE_GROUP);
    if (rule->joins) spell->add_to_group(rule->joins);

    if (auto* spell2d = dynamic_cast<eng::Node2D*>(spell)) {
        if (rule->attached) {
            // `player` cannot be null here, as it is the parent that was checked above. A
            // left-facing crouched throw of DISSOLVIO_RADIUM lands at {-25, -20}: x turned by the
            // facing, y -35 plus 15.
            eng::Vector2 at(rule->offset.x * double(facing), rule->offset.y);
            if (rule->lower_when_crouched && player->get("anim_current").to_string() == "throw-crouch") at.y += CROUCH_DROP;
            spell2d->set_position(at);
            // The absolute value makes the sign depend on the facing alone, whatever sign the
            // scene's own scale has.
            if (rule->mirrored) spell2d->set_scale({double(facing) * std::abs(spell2d->get_scale().x), spell2d->get_scale().y});
        } else {
            // These spells become children of the room, so the global point goes through
            // room_position first.
            spell2d->set_position(FuncsScenes::room_position(rule->at_heroine ? player2d->get_global_position() : glob_position));
        }
    }
    if (pay) apply_mana_cost(int64_t(GVar::EC_MODE::ACTION), action);
    // Added last, so the spell enters the tree with its direction, variant, groups and position
    // already set.
    parent->add_child(spell);
    return spell;
}

} // namespace qv
