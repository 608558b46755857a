#pragma once

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// What mods are installed, on request: ui_select (or the widget's button) shows the list and
// pauses the game, and again hides it and lets the game run. It works while the tree is paused;
// without any mod it stays hidden and takes no input.
class InstalledModsInfo : public eng::Control {
    ENG_CLASS(InstalledModsInfo, eng::Control)
public:
    static void bind_members(eng::ClassBinder<InstalledModsInfo>& b);

    void _ready() override;
    void _process(double delta) override;

    bool is_open() const;
    void _on_BtnSeeModInfo_pressed() { _request_toggle(); }

private:
    void _request_toggle();
    eng::Task _toggle_next_frame();

    bool _toggling = false;
};

} // namespace qv
