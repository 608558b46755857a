#pragma once

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// The console publisher's card, shown before the splash screen on that console: its sound and
// its "show" animation, then the splash screen. It takes no input.
class PublisherSplashscreenNintendo : public eng::Control {
    ENG_CLASS(PublisherSplashscreenNintendo, eng::Control)
public:
    static constexpr const char* SPLASH_SCENE = "src/screens/splashscreen";

    static void bind_members(eng::ClassBinder<PublisherSplashscreenNintendo>&) {}

    void _ready() override;

private:
    eng::Task _show();
};

} // namespace qv
