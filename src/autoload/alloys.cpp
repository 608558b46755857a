/*
 * Answers questions about the whip's alloys from a table and creates the effect an alloy leaves at
 * the whip's tip. The table is copied in once in _ready, and lookups go from a position to a name
 * to a row. spawn_tip_effect does not use the table: it indexes TIP_SCENES and the matching _tips
 * cache by alloy value, sets the effect up and hands it to the current room.
 */
#include "src/autoload/alloys.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

// By GVar.ALLOYS value: C changes the whip and leaves nothing at its tip.
constexpr const char* TIP_SCENES[] = {
    nullptr,
    "src/game_objects/weapons/alloy_p",
    "src/game_objects/weapons/alloy_mg",
    "src/game_objects/weapons/alloy_ag",
    "src/game_objects/weapons/alloy_n",
    "src/game_objects/weapons/alloy_o",
    "src/game_objects/weapons/alloy_xe",
    "src/game_objects/weapons/alloy_h",
};

} // namespace

Alloys::Alloys() {
    g_singleton = get_instance_id();
    set_name("Alloys");
}

Alloys::~Alloys() {
    // A newer instance may have registered itself since, and its id must stay.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

Alloys* Alloys::singleton() { return dynamic_cast<Alloys*>(eng::ObjectDB::get(g_singleton)); }

void Alloys::bind_members(eng::ClassBinder<Alloys>& b) {
    b.property("alloys_dict", &Alloys::alloys_dict);
    b.method("get_attrbs_elemental", &Alloys::get_attrbs_elemental);
    b.method("get_alloy_string", &Alloys::get_alloy_string);
    // The public name is bound to the member _physical, which forwards to the static
    // get_attrbs_physical and so answers 0 for any position.
    b.method("get_attrbs_physical", &Alloys::_physical);
}

void Alloys::_ready() {
    // Without the loader the table stays empty, and each elemental lookup then logs an error.
    if (CSVDBLoader* tables = CSVDBLoader::singleton()) alloys_dict = tables->get_db("alloys_elements");
}

// Positions start at 1 and enum values at 0: position 3 is value 2, the alloy spawn_tip_effect
// knows as 2.
std::string Alloys::get_alloy_string(int64_t position) const { return GVar::name_of(GVar::Enum::ALLOYS, position - 1); }

eng::Array Alloys::get_attrbs_elemental(int64_t position) const {
    const std::string name = get_alloy_string(position);
    const eng::Value* row = name.empty() ? nullptr : alloys_dict.find(name);
    if (!row || !row->as_dictionary()) {
        eng::log_error(eng::cat("Alloys: no alloy at position ", position));
        return {};
    }
    eng::Array out = ElementalCircuits::split_elements(row->to_dictionary().get("attrb_elemental", "").to_string());
    for (eng::Value& v : out) {
        std::string e = v.to_string();
        // The cast matters: std::toupper is undefined for a negative char.
        for (char& c : e) c = char(std::toupper(static_cast<unsigned char>(c)));
        // v refers to the element in out, so this replaces it in place.
        v = eng::Value(e);
    }
    return out;
}

eng::Node* Alloys::spawn_tip_effect(int64_t alloy, int64_t lvl, int64_t facing, eng::Vector2 glob_position) {
    // The range is tested before the index is used, and C ends here because its scene is null.
    if (alloy < 0 || alloy >= int64_t(TIP_COUNT) || !TIP_SCENES[alloy]) return nullptr;
    // Loaded by the first strike with that alloy, then held: a start need not load all seven.
    auto* tip = dynamic_cast<eng::Node2D*>(FuncsScenes::instance(_tips[alloy], TIP_SCENES[alloy]));
    if (!tip) return nullptr;
    // Without the improvement the requested level is ignored. With it, 0 becomes 1 and 5 becomes
    // 3.
    if (!ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::WHIP_ALLOY_IMPROV))) lvl = 1;
    tip->set("lvl", std::clamp<int64_t>(lvl, 1, MAX_TIP_LEVEL));
    if (alloy != int64_t(GVar::ALLOYS::AG) && alloy != int64_t(GVar::ALLOYS::MG)) tip->set("dir", facing < 0 ? -1 : 1);
    // Everything is set before the effect joins the room, so it enters the tree already
    // configured.
    tip->set_position(FuncsScenes::room_position(glob_position));
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* room = vars ? vars->GameScenario.get() : nullptr;
    if (!room) {
        // The effect has no parent yet, so nothing else would free it. Once added below, it
        // belongs to the room and the caller just borrows the pointer.
        eng::delete_object(tip);
        return nullptr;
    }
    room->add_child(tip);
    return tip;
}

ENG_REGISTER_CLASS(Alloys);

} // namespace qv
