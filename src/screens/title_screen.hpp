#pragma once

#include "engine/ui/control.hpp"

namespace qv {

// The game's name over the ruins, the version and the build's status, and a prompt to go on:
// ui_accept leads to the main menu.
class TitleScreen : public eng::Control {
    ENG_CLASS(TitleScreen, eng::Control)
public:
    static constexpr const char* MAIN_MENU = "src/screens/main_menu";

    static void bind_members(eng::ClassBinder<TitleScreen>&) {}

    void _ready() override;
    void _process(double delta) override;

private:
    bool _leaving = false;
};

} // namespace qv
