#pragma once

#include <string>

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Button;
}

namespace qv {

// Where the player gives one action a gamepad picture of their own: a list of the actions on
// the left, a grid of pictures on the right. ui_cancel steps back: from the grid to the list,
// from the list to the options screen.
class OptionsEditGamepadIcons : public eng::Control {
    ENG_CLASS(OptionsEditGamepadIcons, eng::Control)
public:
    static void bind_members(eng::ClassBinder<OptionsEditGamepadIcons>& b);

    void _ready() override;
    void _process(double delta) override;

    // The action whose picture is being chosen; empty while the list shows.
    const std::string& get_selected_action() const { return _selected_action; }
    void select_action(const std::string& action);
    void choose_frame(int frame);
    void back_to_list();

    eng::Button* get_action_button(const std::string& action) const;
    eng::Button* get_icon_button(int frame) const;

    void _on_action_pressed(const std::string& action) { select_action(action); }
    void _on_icon_pressed(int frame) { choose_frame(frame); }
    void _on_icon_focus_entered();

private:
    eng::Task _scroll_into_view(eng::ObjectID button);

    std::string _selected_action;
};

} // namespace qv
