#pragma once

#include <cstdint>
#include <deque>

#include "engine/ui/label.hpp"

namespace qv {

// Frames drawn during the last second of wall time, counted from the frames' own tick times so
// that a hitch shows as a dip at once rather than averaged away. Starts disabled.
class FPSMonitor : public eng::Label {
    ENG_CLASS(FPSMonitor, eng::Label)
public:
    static constexpr uint64_t WINDOW_MS = 1000;

    FPSMonitor();
    static void bind_members(eng::ClassBinder<FPSMonitor>& b);

    void _process(double delta) override;

    // Shows the counter and starts counting, or hides it and stops.
    void set_enabled(bool enabled);
    bool is_enabled() const { return _enabled; }
    size_t get_count() const { return _ticks.size(); }

private:
    std::deque<uint64_t> _ticks; // milliseconds, oldest first
    bool _enabled = false;
};

} // namespace qv
