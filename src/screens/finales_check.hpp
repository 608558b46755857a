#pragma once

#include <array>
#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// After the closing credits: how many of the four endings have been reached, each proved by its
// achievement, with the pictures of those unlocked. The gallery shows the same tally.
class FinalesCheck : public eng::Control {
    ENG_CLASS(FinalesCheck, eng::Control)
public:
    static constexpr std::array<const char*, 4> ENDING_ACHIEVEMENTS = {"ach18", "ach20", "ach22", "ach23"};

    bool play_gingle = true;
    std::string path_to_exit = "src/screens/splashscreen";

    static void bind_members(eng::ClassBinder<FinalesCheck>& b);

    void _ready() override;
    void _process(double delta) override;

    int get_reached() const { return _reached; }

    void _on_BtnLeft_pressed();
    void _on_BtnRight_pressed();
    void _on_BtnExit_pressed();

private:
    void _leave();
    static void _tap(const char* action);

    int _reached = 0;
    bool _leaving = false;
};

} // namespace qv
