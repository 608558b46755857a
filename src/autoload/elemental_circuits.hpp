#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Which circuits the play-through owns, and what they are called and cost. Ownership lives in
// VarsGlobal.game_data, never here, so a loaded record is all there is to it.
class ElementalCircuits : public eng::Node {
    ENG_CLASS(ElementalCircuits, eng::Node)
public:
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

    // The names of an element cell ("pyro,aqua"); "*" and empty parts name nothing.
    static eng::Array split_elements(const std::string& cell);

    // was_obtained on the live singleton; false without one.
    static bool has(int64_t circuit_mode, int64_t circuit);

private:
    static const char* _owned_key(int64_t mode);
    std::string _mode_string(int64_t mode) const { return get_mode_string(mode); }
    std::string _circuit_string(int64_t mode, int64_t circuit, bool real_name) const {
        return get_circuit_string(mode, circuit, real_name);
    }
    int64_t _mp_cost(int64_t mode, int64_t circuit) const { return get_circuit_mp_cost(mode, circuit); }
    int64_t _action_time(int64_t circuit) const { return get_circuit_action_time(circuit); }
    eng::Array _attrbs_elemental(int64_t circuit) const { return get_attrbs_elemental(circuit); }
    bool _requeriment_ok(int64_t action) const { return action_circuit_requeriment_is_ok(action); }
};

} // namespace qv
