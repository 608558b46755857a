#pragma once

#include <string>

#include "engine/core/task.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Repeats a held d-pad direction in menus: after a short hold the focus moves on by itself,
// step after step, until the button is let go. The repeats are injected action events, so focus
// navigation obeys them while polling screens see no second fresh press.
class GamepadDpadEcho : public eng::Node {
    ENG_CLASS(GamepadDpadEcho, eng::Node)
public:
    static constexpr double FIRST_DELAY = 0.3;  // s from the real press to the first repeat
    static constexpr double REPEAT_TIME = 0.05; // s between repeats

    bool active = true;

    static void bind_members(eng::ClassBinder<GamepadDpadEcho>& b);

    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // The direction being repeated, "" for none.
    const std::string& get_held() const { return _held; }

private:
    eng::Task _wait_for_hold(eng::Ref<eng::InputEvent> press);
    void _inject(const std::string& action, bool pressed);

    std::string _held;
    // Counts presses, so a delay that ran out for an older press starts nothing.
    int _press_serial = 0;
};

} // namespace qv
