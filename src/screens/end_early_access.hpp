#pragma once

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Where the early-access build's story stops: a word of thanks fading in and out, then a second
// text over a video, which ui_start may skip. Either way it ends at the splash screen.
class EndEarlyAccess : public eng::Control {
    ENG_CLASS(EndEarlyAccess, eng::Control)
public:
    static constexpr const char* SPLASH = "src/screens/splashscreen";

    enum class Phase { TEXT, VIDEO, LEAVING };

    static void bind_members(eng::ClassBinder<EndEarlyAccess>& b);

    void _ready() override;
    void _process(double delta) override;

    Phase get_phase() const { return _phase; }

    void _on_VideoPlayer_finished();

private:
    eng::Task _run();
    void _leave();

    Phase _phase = Phase::TEXT;
};

} // namespace qv
