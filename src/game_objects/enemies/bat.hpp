#pragma once

#include "src/game_objects/enemies/bobbing_flyer.hpp"

namespace qv {

// A bat that crosses the room in a straight line, bobbing as it goes; struck down, it drops
// straight to the ground and is gone once out of view.
class Bat : public BobbingFlyer {
    ENG_CLASS(Bat, BobbingFlyer)
public:
    Bat();
    static void bind_members(eng::ClassBinder<Bat>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_HurtboxEnemy_defeated() override;
    void _on_VisibilityNotifier2D_screen_exited();
};

} // namespace qv
