/*
 * Shows how many frames ran in the last second: each processed frame queues its tick time and
 * prints the queue's length. Visibility and processing switch together.
 */
#include "src/autoload/fps_monitor.hpp"

#include <string>

#include "engine/platform/os.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(FPSMonitor, "src/autoload/fps_monitor");

FPSMonitor::FPSMonitor() {
    set_translate(false);
    set_visible(false);
    set_process(false);
}

void FPSMonitor::bind_members(eng::ClassBinder<FPSMonitor>& b) {
    b.property("enabled", &FPSMonitor::is_enabled, &FPSMonitor::set_enabled);
}

void FPSMonitor::set_enabled(bool enabled) {
    _enabled = enabled;
    set_visible(enabled);
    set_process(enabled);
    // A stale window would show the count from before it was switched off.
    if (!enabled) _ticks.clear();
}

void FPSMonitor::_process(double) {
    const uint64_t now = eng::OS::get().get_ticks_msec();
    while (!_ticks.empty() && now - _ticks.front() >= WINDOW_MS) _ticks.pop_front();
    // Pushed after the expiry, so this frame counts: with 0 and 500 queued, at 1000 the label
    // reads 2.
    _ticks.push_back(now);
    set_text(std::to_string(_ticks.size()));
}

} // namespace qv
