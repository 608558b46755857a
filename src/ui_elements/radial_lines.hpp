#pragma once

#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Speed lines over the whole view for `time_show` seconds, faded in and out.
class RadialLines : public eng::Control {
    ENG_CLASS(RadialLines, eng::Control)
public:
    double time_show = 1.0; // s

    static void bind_members(eng::ClassBinder<RadialLines>& b);
    void _ready() override;
    void _on_Timer_timeout();

private:
    eng::Task _fade_out();
};

} // namespace qv
