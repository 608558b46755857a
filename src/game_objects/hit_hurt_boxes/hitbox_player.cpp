/*
 * Exposes the settings that describe an attack and turns an alloy, a spell or a plain list into an
 * array of elements. The three static methods end in custom_elements, so the splitting happens in
 * one place; the other two only find the text in a CSV table.
 */
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

void HitboxPlayer::bind_members(eng::ClassBinder<HitboxPlayer>& b) {
    b.property("identifier", &HitboxPlayer::identifier);
    b.property("use_player_position_for_hit_effect", &HitboxPlayer::use_player_position_for_hit_effect);
    b.property("from_circuit_action", &HitboxPlayer::from_circuit_action);
    b.property("continuous_damage", &HitboxPlayer::continuous_damage);
    b.property("extra_damage", &HitboxPlayer::extra_damage);
    b.property("custom_attrb_elemental", &HitboxPlayer::custom_attrb_elemental);
    b.property("apply_alloy_damage", &HitboxPlayer::apply_alloy_damage);
    // Zero passes because it means a single hit; a negative number or a value that is no number is
    // turned down with a reason.
    b.property_check("continuous_damage", [](const eng::Value& v, std::string& why) {
        if (v.is_num() && v.to_real() >= 0.0) return true;
        why = "continuous_damage must be a number of seconds, 0 or more";
        return false;
    });
    b.method("set_alloy_apply", &HitboxPlayer::set_alloy_apply, {eng::Value(true)});
}

eng::Array HitboxPlayer::selected_alloy_elements() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return {};
    const eng::Value alloy = vars->game_data.get("player_ec_alloy_selected").to_array().get(vars->get_current_set());
    // The current set picks the entry. One that is no integer counts as no alloy and isn't logged,
    // unlike a number that has no name.
    if (alloy.type() != eng::ValueType::INT || alloy.to_int() == int64_t(GVar::ALLOYS::NONE)) return {};
    const std::string name = GVar::name_of(GVar::Enum::ALLOYS, alloy.to_int());
    if (name.empty()) {
        eng::log_error(eng::cat("HitboxPlayer: no alloy ", alloy.to_int()));
        return {};
    }
    return custom_elements(CSVDBLoader::row("alloys_elements", name).get("attrb_elemental", "").to_string());
}

eng::Array HitboxPlayer::circuit_elements(const std::string& circuit) {
    return custom_elements(CSVDBLoader::row("elemental_circuits", circuit).get("attrb_elemental", "").to_string());
}

eng::Array HitboxPlayer::custom_elements(const std::string& list) { return ElementalCircuits::split_elements(list); }

ENG_REGISTER_SCRIPT(HitboxPlayer, "src/game_objects/hit_hurt_boxes/hitbox_player");

} // namespace qv
