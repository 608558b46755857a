#pragma once

#include "src/game_objects/enemies/homing_flyer.hpp"

namespace qv {

// A mocuana's short-lived child: it shows itself, chases the heroine at a speed of its own and
// fades by its timer unless struck down first.
class MocuanaDeadSon : public HomingFlyer {
    ENG_CLASS(MocuanaDeadSon, HomingFlyer)
public:
    bool _is_chasing = false;

    MocuanaDeadSon();
    static void bind_members(eng::ClassBinder<MocuanaDeadSon>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_TimerActive_timeout();
    void _on_TimerAutoDead_timeout();
};

} // namespace qv
