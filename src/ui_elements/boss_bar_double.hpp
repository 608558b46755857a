#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// Two bosses' health at once, each bar trailing as the single boss bar does; every change
// restarts both bars' timers.
class BossBarDouble : public eng::Control {
    ENG_CLASS(BossBarDouble, eng::Control)
public:
    static void bind_members(eng::ClassBinder<BossBarDouble>& b);
    void _ready() override;

    void set_title(const std::string& titleboss, const std::string& titleboss2);
    void start_bar(int64_t max_value = 100, int64_t max_value2 = 100);
    void set_value(int64_t val, int64_t val2);
    void hide_bar();
    void _on_TimerDelayTween_timeout();
    void _on_TimerDelayTween2_timeout();
};

} // namespace qv
