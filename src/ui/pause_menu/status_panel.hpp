#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The pause menu's status panel beside the item grid: vitals, level, experience, play time,
// money and the statuses she carries, filled from the record each time the menu opens.
class StatusPanel : public eng::Control {
    ENG_CLASS(StatusPanel, eng::Control)
public:
    static void bind_members(eng::ClassBinder<StatusPanel>& b);

    void update_stats_pause();

    // "TIME: 01:02:05" with the translated caption; hours past 99 keep all their digits.
    static std::string play_time_text(double seconds);
    // "( ! ) Injured, Cursed." for the statuses set, in their fixed order; empty for none.
    static std::string status_line(bool injured, bool poisoned, bool cursed);
};

} // namespace qv
