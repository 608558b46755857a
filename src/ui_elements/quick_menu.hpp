#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

class GameInterface;

// The radial quick menu: held open on ui_b over the paused game, items on the four directions
// and the equipment sets on the diagonals. Letting go of ui_b applies what is in focus; an item
// then runs as a timed use in the room, a set applies at once.
class QuickMenu : public eng::Control {
    ENG_CLASS(QuickMenu, eng::Control)
public:
    // --- state
    bool circuit_set_obtained = false;

    QuickMenu();
    static void bind_members(eng::ClassBinder<QuickMenu>& b);
    void _ready() override;
    void _process(double delta) override;

    bool is_open() const { return _open; }
    void open_menu();
    void close_menu();
    void use_option();
    void update_status_data();

    void _on_Btn_focus_entered(const std::string& nodename);
    void _on_HexaBG0_focus_entered();
    void _on_HexaBG0_focus_exited();
    void _on_TimerPlayOpenSnd_timeout();

private:
    GameInterface* _interface() const;
    // The ring of options (its buttons' names are unique inside it), built when `build` asks and
    // it still waits; null while it waits.
    eng::Node* _radial(bool build);
    // Joins a ring just built to the menu.
    void _join_radial(eng::Node* radial);
    void _focus(const char* unique_name);
    void _read_directions();

    bool _open = false;
};

} // namespace qv
