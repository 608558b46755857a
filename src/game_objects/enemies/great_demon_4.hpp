#pragma once

#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// A demon that stands and sends four blood waves out from itself, left, right, up and down, at
// most once every few seconds.
class GreatDemon4 : public GreatDemon {
    ENG_CLASS(GreatDemon4, GreatDemon)
public:
    GreatDemon4();
    static void bind_members(eng::ClassBinder<GreatDemon4>& b);

    // Called by the "attack" animation.
    void spawn_obj();
    void _on_EcSangriImpalia_frame_changed();

protected:
    void _start_attack() override;
    void _entered(const std::string& state) override;

private:
    kit::Part<eng::Timer> _cool_down{"TimerAttackCooldown"};
};

} // namespace qv
