#pragma once

#include "engine/ui/control.hpp"

namespace qv {

// The licences of every library and asset the game ships, scrolled as the credits are.
class Licenses : public eng::Control {
    ENG_CLASS(Licenses, eng::Control)
public:
    static constexpr const char* CREDITS = "src/screens/credits";

    static void bind_members(eng::ClassBinder<Licenses>& b);

    void _physics_process(double delta) override;

    void _on_BtnReturn_pressed();

private:
    void _leave();

    bool _leaving = false;
};

} // namespace qv
