#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// Which circuits the play-through owns, what they are called and cost, and the casting of every
// spell: its scene, its per-spell limit, the cap on live spells and the mana. Ownership lives in
// VarsGlobal.game_data, never here, so a loaded record is all there is to it.
class ElementalCircuits : public eng::Node {
    ENG_CLASS(ElementalCircuits, eng::Node)
public:
    static constexpr const char* LIVE_GROUP = "circuitspawned";
    static constexpr const char* LUX_TENEBRIS_FLAG = "lux_tenebris_started";

    ElementalCircuits();
    ~ElementalCircuits() override;
    static void bind_members(eng::ClassBinder<ElementalCircuits>& b);
    static ElementalCircuits* singleton();

    // Appends to the owned list of ACTION, ABILITY or SUBWEAPON; other modes do nothing.
    void obtain(int64_t circuit_mode, int64_t circuit, bool allow_duplicate = true);
    bool was_obtained(int64_t circuit_mode, int64_t circuit) const;

    static std::string get_mode_string(int64_t mode);
    // The member name ("DOUBLE_JUMP"); with real_name its translation, action names recased.
    static std::string get_circuit_string(int64_t mode, int64_t circuit, bool real_name = false);
    static int64_t get_circuit_mp_cost(int64_t mode, int64_t circuit);
    static int64_t get_circuit_action_time(int64_t circuit);
    static eng::Array get_attrbs_elemental(int64_t circuit);
    static int64_t get_attrbs_physical(int64_t) { return 0; }
    static bool action_circuit_requeriment_is_ok(int64_t action);
    // Mana for the sub-weapon, which must be owned too.
    bool subweapon_requeriment_is_ok(int64_t subweapon) const;

    // Charges the circuit's mana, halved with MAGIC_EARING on the head and waived with
    // SORCERER_RING; never below 0.
    static void apply_mana_cost(int64_t circuit_mode, int64_t circuit);
    // Casts an action circuit at `glob_position` (or on the heroine, for the spells that follow
    // her): the new spell, or null when it was refused, with the sound "ui_incorrect" and
    // nothing paid. A second cast of the light in the darkness while it runs ends it.
    eng::Node* spawn_action_circuit(int64_t action_circuit, eng::Vector2 glob_position);
    // The light in the darkness again in a new room, where it was running in the one before:
    // already paid for, and quietly not there when this room has no vignette.
    eng::Node* resume_lux_tenebris();
    // A new axe, whatever is asked for: it is the only sub-weapon.
    eng::Node* load_subweapon(int64_t subweapon);

    // How many cast spells may be alive at once at a level.
    static int64_t live_spell_cap(int64_t lvl);

    // The names of an element cell ("pyro,aqua"); "*" and empty parts name nothing.
    static eng::Array split_elements(const std::string& cell);

    // was_obtained on the live singleton; false without one.
    static bool has(int64_t circuit_mode, int64_t circuit);

private:
    enum class Scene {
        ELECTRO_SPHAERA, PYRO_BALL, FRIGUS_PILAR, MELIOR_FRIGUS_PILAR, LUX_TENEBRIS, RUBRUS_DRACO, PLUVIA_SANGRI,
        SANGRI_IMPALIA, PERMETRI_CALORIS, DISSOLVIO_RADIUM, LUX_PILAR, AQUA_FLUERE, CONGELATIO, INVERTIO_GRAVITY,
        PLAYER_AXE, PLAYER_SHURIKEN, PLAYER_TORNADO, COUNT
    };
    struct CastRule;

    static const char* _owned_key(int64_t mode);
    static const CastRule* _rule_of(int64_t action);
    eng::Node* _cast(int64_t action, eng::Vector2 glob_position, bool pay, bool report_refusal);
    eng::Node* _instance(Scene scene);
    static void _refuse(bool report);

    std::string _mode_string(int64_t mode) const { return get_mode_string(mode); }
    std::string _circuit_string(int64_t mode, int64_t circuit, bool real_name) const {
        return get_circuit_string(mode, circuit, real_name);
    }
    int64_t _mp_cost(int64_t mode, int64_t circuit) const { return get_circuit_mp_cost(mode, circuit); }
    int64_t _action_time(int64_t circuit) const { return get_circuit_action_time(circuit); }
    eng::Array _attrbs_elemental(int64_t circuit) const { return get_attrbs_elemental(circuit); }
    bool _requeriment_ok(int64_t action) const { return action_circuit_requeriment_is_ok(action); }
    void _apply_mana_cost(int64_t mode, int64_t circuit) const { apply_mana_cost(mode, circuit); }

    eng::Ref<eng::PackedScene> _scenes[size_t(Scene::COUNT)];
};

} // namespace qv
