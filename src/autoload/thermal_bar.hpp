#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node.hpp"

namespace eng {
class Timer;
}

namespace qv {

// How long the heroine has endured a hot or cold room or held her breath. It rises on its timer
// while she is exposed; once full every tick takes a share of her hit points; outside it drains.
class ThermalBar : public eng::Node {
    ENG_CLASS(ThermalBar, eng::Node)
public:
    static constexpr double DEFAULT_TICK_PERIOD = 1.0; // s, TimerAddStat

    int64_t value = 0;
    int64_t max_value = 100;
    bool max_reached = false;
    std::string mode_stat = "add";   // "add" rises each tick, "minus" drains
    std::string type = "none";       // "none", "heat", "cold" or "underwater"

    eng::Timer* TimerAddStat = nullptr;

    ThermalBar();
    ~ThermalBar() override;
    static void bind_members(eng::ClassBinder<ThermalBar>& b);
    static ThermalBar* singleton();

    // An unknown type is refused with a log line and changes nothing.
    void start(const std::string& t = "heat", int64_t initial_value = 0);
    void stop();
    void reset();
    void reduce_bar(int64_t val);
    void restore_to_zero();
    bool is_active() const;

    void _on_TimerAddStat_timeout();

private:
    void _hurt_player(int64_t amount) const;
};

} // namespace qv
