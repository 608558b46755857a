#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Play time. Runs while the tree is paused, so paused time counts as played.
class Stopwatch : public eng::Node {
    ENG_CLASS(Stopwatch, eng::Node)
public:
    // A century of play: a longer count was damaged, and is held here before any whole-number cast.
    static constexpr double MAX_SECONDS = 100.0 * 365.25 * 24 * 3600;

    bool is_active = false;
    // Seconds, despite the name: saves and the pause page read it as seconds.
    double millis_elapsed = 0.0;

    Stopwatch();
    ~Stopwatch() override;
    static void bind_members(eng::ClassBinder<Stopwatch>& b);
    static Stopwatch* singleton();

    void _process(double delta) override;

    void start();
    void pause();
    void stop();

    // {hours, minutes, seconds, milliseconds}; milliseconds is the fraction of a second (0 to <1).
    static eng::Dictionary get_friendly_time(double seconds);
    // "1h 2m 3s 46ms": the fraction in steps of 0.01 without its "0." (0.5 shows "5").
    static std::string get_friendly_text_time(double seconds);
    static int64_t convert_to_milli_int(double seconds);

private:
    eng::Dictionary _friendly_time(double s) const { return get_friendly_time(s); }
    std::string _friendly_text_time(double s) const { return get_friendly_text_time(s); }
    int64_t _milli_int(double s) const { return convert_to_milli_int(s); }
};

} // namespace qv
