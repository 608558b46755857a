#pragma once

#include <string>

#include "engine/ui/label.hpp"

namespace qv {

// The debug menu's input display: one short mark per held game action, in a fixed order, so a
// recording of a tricky input shows exactly what the player held on each frame.
class GamepadInput : public eng::Label {
    ENG_CLASS(GamepadInput, eng::Label)
public:
    GamepadInput();
    static void bind_members(eng::ClassBinder<GamepadInput>&) {}

    void _process(double delta) override;

    // The marks of the actions held now, separated by blanks; "" when nothing is held.
    static std::string held_text();
};

} // namespace qv
