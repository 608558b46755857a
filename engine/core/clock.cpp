/*
 * Keeps one process-wide clock behind an owning pointer and turns C library times into DateTime.
 * clock() returns a reference into that pointer, so after set_clock the old reference lasts only
 * as long as the pointer handed back.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <ctime>

namespace eng {

namespace {
std::unique_ptr<Clock>& current() {
    static std::unique_ptr<Clock> c = std::make_unique<SystemClock>();
    return c;
}

uint64_t steady_usec() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

DateTime from_tm(const std::tm& t) {
    DateTime d;
    // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    d.year = t.tm_year + 1900;
    d.month = t.tm_mon + 1;
    d.day = t.tm_mday;
    d.weekday = t.tm_wday;
    d.hour = t.tm_hour;
    d.minute = t.tm_min;
    d.second = t.tm_sec;
    d.dst = t.tm_isdst > 0;
    return d;
}
} // namespace

SystemClock::SystemClock() : _start(steady_usec()) {}
// Steady time ignores wall-clock changes, so ticks do not jump when the system date is set.
uint64_t SystemClock::ticks_usec() const { return steady_usec() - _start; }
int64_t SystemClock::unix_time() const { return int64_t(std::time(nullptr)); }

DateTime SystemClock::local_datetime() const {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return from_tm(t);
}

DateTime datetime_from_unix(int64_t unix_time) {
    std::time_t tt = std::time_t(unix_time);
    std::tm t{};
    gmtime_r(&tt, &t);
    return from_tm(t);
}

DateTime ManualClock::local_datetime() const { return datetime_from_unix(unix_time()); }

Clock& clock() { return *current(); }

std::unique_ptr<Clock> set_clock(std::unique_ptr<Clock> c) {
    // The replacement's ticks restart near zero.
    if (!c) c = std::make_unique<SystemClock>();
    std::swap(c, current());
    return c;
}

} // namespace eng
