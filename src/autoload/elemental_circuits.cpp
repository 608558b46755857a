#include "src/autoload/elemental_circuits.hpp"

#include <cctype>

#include "engine/core/object.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
eng::ObjectID g_singleton;

eng::Dictionary record() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data : eng::Dictionary();
}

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

ElementalCircuits::ElementalCircuits() {
    g_singleton = get_instance_id();
    set_name("ElementalCircuits");
}

ElementalCircuits::~ElementalCircuits() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

ElementalCircuits* ElementalCircuits::singleton() {
    return dynamic_cast<ElementalCircuits*>(eng::ObjectDB::get(g_singleton));
}

void ElementalCircuits::bind_members(eng::ClassBinder<ElementalCircuits>& b) {
    b.method("obtain", &ElementalCircuits::obtain, {eng::Value(true)});
    b.method("was_obtained", &ElementalCircuits::was_obtained);
    b.method("get_mode_string", &ElementalCircuits::_mode_string);
    b.method("get_circuit_string", &ElementalCircuits::_circuit_string, {eng::Value(false)});
    b.method("get_circuit_mp_cost", &ElementalCircuits::_mp_cost);
    b.method("get_circuit_action_time", &ElementalCircuits::_action_time);
    b.method("get_attrbs_elemental", &ElementalCircuits::_attrbs_elemental);
    b.method("action_circuit_requeriment_is_ok", &ElementalCircuits::_requeriment_ok);
}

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
    if (!slot.as_array()) slot = eng::Array();
    eng::Array owned = slot.to_array();
    if (!allow_duplicate && owned.has(eng::Value(circuit))) return;
    owned.push_back(eng::Value(circuit));
}

bool ElementalCircuits::was_obtained(int64_t circuit_mode, int64_t circuit) const {
    const char* key = _owned_key(circuit_mode);
    if (!key) return false;
    return record().get(eng::Value(key)).to_array().has(eng::Value(circuit));
}

bool ElementalCircuits::has(int64_t circuit_mode, int64_t circuit) {
    ElementalCircuits* self = singleton();
    return self && self->was_obtained(circuit_mode, circuit);
}

std::string ElementalCircuits::get_mode_string(int64_t mode) { return GVar::name_of(GVar::Enum::EC_MODE, mode); }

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

eng::Array ElementalCircuits::split_elements(const std::string& cell) {
    eng::Array out;
    size_t start = 0;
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
    for (eng::Value& v : out) {
        std::string name = v.to_string();
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        v = eng::Value(name);
    }
    return out;
}

bool ElementalCircuits::action_circuit_requeriment_is_ok(int64_t action) {
    if (action == int64_t(GVar::EC_ACTION::NONE) || !GVar::is_valid(GVar::Enum::EC_ACTION, action)) return false;
    return record().get("player_mp_now").to_int() >= get_circuit_mp_cost(int64_t(GVar::EC_MODE::ACTION), action);
}

} // namespace qv
