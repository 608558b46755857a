#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/ui/label.hpp"

namespace qv {

// The gamepad tester. As text (the debug menu's input display) it shows one short mark per held
// game action, in a fixed order, so a recording of a tricky input shows exactly what the player
// held on each frame. With a child `GamepadTester` it also lights the picture of each control
// while it is pressed: one indicator per controller button name, and the stick directions.
class GamepadInput : public eng::Label {
    ENG_CLASS(GamepadInput, eng::Label)
public:
    GamepadInput();
    static void bind_members(eng::ClassBinder<GamepadInput>&) {}

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // The marks of the actions held now, separated by blanks; "" when nothing is held.
    static std::string held_text();
    // Whether the indicator of that name shows; false without one.
    bool is_lit(const std::string& indicator) const;

private:
    eng::Node* _tester() const;
    void _show(const std::string& indicator, bool shown);

    // Section `controller` in stored order: button name, code.
    std::vector<std::pair<std::string, std::string>> _codes;
};

} // namespace qv
