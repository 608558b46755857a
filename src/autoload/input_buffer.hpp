#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/scene/node.hpp"

namespace qv {

// Remembers when each input was last freshly pressed, so a jump pressed a moment before landing
// still counts. Runs while the tree is paused.
class InputBuffer : public eng::Node {
    ENG_CLASS(InputBuffer, eng::Node)
public:
    static constexpr uint64_t BUFFER_WINDOW = 150; // ms
    static constexpr double AXIS_PRESS = 0.5;

    InputBuffer();
    static void bind_members(eng::ClassBinder<InputBuffer>& b);

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    void clear_timestamps();
    // True at most once per press: a true answer consumes every input of the action.
    bool is_action_press_buffered(const std::string& action);

private:
    using AxisSide = std::pair<int, int>; // axis, -1 or +1
    bool _fresh(uint64_t stamp, uint64_t now) const { return now - stamp <= BUFFER_WINDOW; }
    void _consume(const std::string& action);

    std::map<int64_t, uint64_t> _keyboard;           // key code without modifiers
    std::map<int64_t, uint64_t> _joypad;             // button index; mouse buttons under minus their index
    std::map<AxisSide, uint64_t> _joypad_axis;       // a stick pushed one way is not the other way
    std::map<std::string, uint64_t> _touchpad;       // action events by name
    std::map<std::pair<int, int>, int> _axis_side_held; // (device, axis) -> side past the threshold
};

} // namespace qv
