#pragma once

#include <cstdint>
#include <memory>

namespace eng {

struct DateTime {
    int year = 1970, month = 1, day = 1, weekday = 4; // weekday: 0 = Sunday
    int hour = 0, minute = 0, second = 0;
    bool dst = false;
};

// Wall time as the game sees it. The simulation itself never reads it; play-time counters,
// timestamps and "ticks" do, and tests replace it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t ticks_usec() const = 0;
    uint64_t ticks_msec() const { return ticks_usec() / 1000; }
    virtual int64_t unix_time() const = 0;
    virtual DateTime local_datetime() const = 0;
    // Headless runs move a manual clock forward with the simulation.
    virtual void advance_usec(uint64_t) {}
};

class SystemClock : public Clock {
public:
    SystemClock();
    uint64_t ticks_usec() const override;
    int64_t unix_time() const override;
    DateTime local_datetime() const override;

private:
    uint64_t _start;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t unix_time = 1767225600 /* 2026-01-01 00:00 UTC */) : _unix_start(unix_time) {}
    uint64_t ticks_usec() const override { return _usec; }
    int64_t unix_time() const override { return _unix_start + int64_t(_usec / 1000000); }
    DateTime local_datetime() const override; // UTC, so tests do not depend on the machine's zone
    void advance_usec(uint64_t usec) override { _usec += usec; }
    void set_unix_time(int64_t t) {
        _unix_start = t;
        _usec = 0;
    }

private:
    int64_t _unix_start;
    uint64_t _usec = 0;
};

Clock& clock();
// Installs a clock (nullptr restores the system clock) and returns the previous one.
std::unique_ptr<Clock> set_clock(std::unique_ptr<Clock> c);
DateTime datetime_from_unix(int64_t unix_time);

} // namespace eng
