/*
 * Counts play time in seconds by adding up frame deltas, and turns such counts into parts, text or
 * whole milliseconds. The converters work on the number passed in, not on the running count, so
 * they also serve times read from a save. Each of them passes its input through held before
 * casting to an integer.
 */
#include "src/autoload/stopwatch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

// A count from a damaged save must not reach a whole-number cast: nothing below zero or past a
// century, and nothing that is not a number at all.
double held(double seconds) { return std::isfinite(seconds) ? std::clamp(seconds, 0.0, Stopwatch::MAX_SECONDS) : 0.0; }

} // namespace

Stopwatch::Stopwatch() {
    g_singleton = get_instance_id();
    set_name("Stopwatch");
    // The count runs on while the tree is paused; only is_active stops it.
    set_pause_mode(eng::PauseMode::PROCESS);
}

Stopwatch::~Stopwatch() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

Stopwatch* Stopwatch::singleton() { return dynamic_cast<Stopwatch*>(eng::ObjectDB::get(g_singleton)); }

void Stopwatch::bind_members(eng::ClassBinder<Stopwatch>& b) {
    b.property("is_active", &Stopwatch::is_active);
    b.property("millis_elapsed", &Stopwatch::millis_elapsed);
    b.method("start", &Stopwatch::start);
    b.method("pause", &Stopwatch::pause);
    b.method("stop", &Stopwatch::stop);
    b.method("get_friendly_time", &Stopwatch::_friendly_time);
    b.method("get_friendly_text_time", &Stopwatch::_friendly_text_time);
    b.method("convert_to_milli_int", &Stopwatch::_milli_int);
}

void Stopwatch::_process(double delta) {
    if (is_active && delta > 0.0) millis_elapsed += delta;
}

// Always begins from zero. To carry on after pause, set is_active instead, since pause keeps the
// count.
void Stopwatch::start() {
    millis_elapsed = 0.0;
    is_active = true;
}

void Stopwatch::pause() { is_active = false; }

void Stopwatch::stop() {
    is_active = false;
    millis_elapsed = 0.0;
}

// For 3723.456 this gives 1 hour, 2 minutes and 3 seconds, and "milliseconds" holds the remaining
// fraction of a second, about 0.456, not a whole number. Negative, infinite or NaN input gives
// zeros.
eng::Dictionary Stopwatch::get_friendly_time(double seconds) {
    seconds = held(seconds);
    const double whole = std::floor(seconds);
    const int64_t s = int64_t(whole);
    return eng::Dictionary{
        {"hours", s / 3600},
        {"minutes", (s / 60) % 60},
        {"seconds", s % 60},
        {"milliseconds", seconds - whole},
    };
}

std::string Stopwatch::get_friendly_text_time(double seconds) {
    const eng::Dictionary t = get_friendly_time(seconds);
    // Rounded to hundredths, and the leading "0." is cut off below: 0.456 becomes 0.46 and prints
    // as 46, so 3723.456 reads "1h 2m 3s 46ms".
    const double fraction = std::round(t.get("milliseconds").to_real() * 100.0) / 100.0;
    std::string frac = eng::format_real(fraction);
    if (frac.rfind("0.", 0) == 0) frac.erase(0, 2);
    return eng::cat(t.get("hours").to_int(), "h ", t.get("minutes").to_int(), "m ", t.get("seconds").to_int(), "s ",
                    frac, "ms");
}

// Rounds down to whole milliseconds: 1.9996 s gives 1999, not 2000.
int64_t Stopwatch::convert_to_milli_int(double seconds) {
    // The small nudge keeps 3723.456 s at 3723456 ms although 3723.456 * 1000 lands just below.
    return int64_t(std::floor(held(seconds) * 1000.0 + 1e-6));
}

} // namespace qv
