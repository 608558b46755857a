#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/physics/area2d.hpp"

namespace qv {

// What one of the heroine's attacks is when it lands: whip steps, kicks, alloy effects, spells,
// thrown weapons. Hurt boxes read it; it does nothing by itself.
class HitboxPlayer : public eng::Area2D {
    ENG_CLASS(HitboxPlayer, eng::Area2D)
public:
    std::string identifier;
    bool use_player_position_for_hit_effect = false;
    std::string from_circuit_action;
    double continuous_damage = 0.0; // s; 0 is one hit per entry
    int64_t extra_damage = 0;
    std::string custom_attrb_elemental;
    bool apply_alloy_damage = true;

    static void bind_members(eng::ClassBinder<HitboxPlayer>& b);

    void set_alloy_apply(bool val = true) { apply_alloy_damage = val; }

    bool is_whip() const { return identifier.rfind("whip", 0) == 0; }

    // The elements of the alloy selected in the current set; empty when none is (or the record
    // names no alloy, which is logged).
    static eng::Array selected_alloy_elements();
    // The elements of a spell's row; empty for a spell that lists none.
    static eng::Array circuit_elements(const std::string& circuit);
    static eng::Array custom_elements(const std::string& list);
};

} // namespace qv
