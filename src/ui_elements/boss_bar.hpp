#pragma once

#include <cstdint>

#include "engine/ui/control.hpp"

namespace eng {
class Range;
class Tween;
} // namespace eng

namespace qv {

// A boss's health: the front bar jumps to each new value, the trailing bar behind it waits for
// the hits to pause for one period of its timer and then slides after it.
class BossBar : public eng::Control {
    ENG_CLASS(BossBar, eng::Control)
public:
    static void bind_members(eng::ClassBinder<BossBar>& b);
    void _ready() override;

    void start_bar(int64_t max_value = 100);
    void set_value(int64_t val);
    void hide_bar();
    void _on_TimerDelayTween_timeout();

    // Both bars full at `max_value`.
    static void fill(eng::Node* bar, int64_t max_value);
    // Stops the bar's running slide and starts one from where the trailing bar stands.
    static void slide_trail(eng::Tween* tween, eng::Node* bar);
    // Plays the widget's "show", forwards at speed 1 or backwards at speed 2.
    static void play_show(eng::Node* widget, bool backwards);
};

} // namespace qv
