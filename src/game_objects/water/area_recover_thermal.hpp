#pragma once

#include "engine/physics/area2d.hpp"

namespace eng {
class Timer;
}

namespace qv {

// A warm hearth or an air pocket: while the heroine stands in it the running gauge goes down a
// tenth of its maximum at every tick of `TimerRecover`, even from full.
class AreaRecoverThermal : public eng::Area2D {
    ENG_CLASS(AreaRecoverThermal, eng::Area2D)
public:
    eng::Timer* TimerRecover = nullptr;

    static void bind_members(eng::ClassBinder<AreaRecoverThermal>& b);
    void _ready() override;

    void _on_body_entered(eng::Object* body);
    void _on_body_exited(eng::Object* body);
    void _on_TimerRecover_timeout();
};

} // namespace qv
