#pragma once

#include <cstdint>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class AnimationPlayer;
class Area2D;
class Sprite;
class Timer;
class Tween;
} // namespace eng

namespace qv {

// The floating sign of one circuit. In a room the heroine absorbs it by holding up on it, which
// grants the circuit (or, owned already or of no circuit at all, fills her mana); as an interface
// icon it only shows the circuit; she also wears one that grows while she charges a spell, and
// some spells wear one that ends them when its "absorbed" animation does.
class ElementalCircuit : public eng::Node2D {
    ENG_CLASS(ElementalCircuit, eng::Node2D)
public:
    // --- exports, each shown at once when set; set the mode before the circuit
    int64_t circuit_mode = 0; // GVar.EC_MODE; SUBWEAPON is kept as ACTION
    int64_t action = -1;
    int64_t ability = -1;
    eng::Color custom_color{1, 1, 1, 1};
    bool is_for_ui = false;
    bool delete_if_absorbed_anim_ends = true;
    double speed_anim = 0.5;

    // --- state
    int64_t subweapon = -1;
    bool entered_player = false;
    std::string start_anim = "idle";

    ElementalCircuit() = default;
    static void bind_members(eng::ClassBinder<ElementalCircuit>& b);

    void _ready() override;
    void _exit_tree() override;

    void set_circuit_mode(int64_t mode);
    void set_action(int64_t value);
    void set_ability(int64_t value);
    void set_subweapon(int64_t value);
    void set_custom_color(eng::Color color);
    // The circuit of the glyph's mode; 0 for CUSTOM.
    int64_t get_selected_circuit() const;

    void set_speed_anim(double spe = 0.5);
    void start_vibration();
    void stop_vibration();
    eng::AnimationPlayer* get_anim_player() const;
    bool is_absorbing() const { return _absorbing; }

    // Scene handlers.
    void _on_AreaDetectPlayer_body_entered(eng::Node* body);
    void _on_AreaDetectPlayer_body_exited(eng::Node* body);
    void _on_TimerStartAbsorb_timeout();
    void _on_TimerAbsorb_timeout();
    void _on_TimerVibration_timeout();
    void _on_TimerConnectPlayerSignals_timeout();
    void _on_AnimationPlayer_animation_finished(const eng::StringName& anim_name);
    void _on_ElementalCircuit_absorbed();

private:
    int64_t _get_circuit_mode() const { return circuit_mode; }
    int64_t _get_action() const { return action; }
    int64_t _get_ability() const { return ability; }
    int64_t _get_subweapon() const { return subweapon; }
    eng::Color _get_custom_color() const { return custom_color; }
    double _get_speed_anim() const { return speed_anim; }
    eng::Sprite* _icon(int64_t mode) const;
    eng::Timer* _timer(const char* name) const;
    void _refresh_icon(int64_t mode);
    void _refresh_outlines();
    void _apply_tint();
    void _on_charge_started();
    // A change of her state, her leaving, or a hit: absorbing stops and the icons come back.
    void _cancel_absorb();

    eng::ObjectRef<eng::Area2D> _area;
    eng::ObjectRef<eng::Node> _player;
    bool _absorbing = false;
};

} // namespace qv
