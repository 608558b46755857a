/*
 * Holds deferred calls in one process-wide queue and runs them in rounds, so calls queued during a
 * round wait for the next one. A flush started from inside a flush returns at once.
 */
#include "engine/core/message_queue.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace eng {

MessageQueue& MessageQueue::get() {
    static MessageQueue q;
    return q;
}

void MessageQueue::push(ObjectID target, std::function<void()> fn) { _calls.push_back({target, std::move(fn)}); }

void MessageQueue::flush() {
    if (_flushing) return;
    _flushing = true;
    // Calls that keep queueing calls would never let the frame end.
    constexpr int MAX_ROUNDS = 1000;
    int rounds = 0;
    while (!_calls.empty()) {
        if (++rounds > MAX_ROUNDS) {
            log_error(cat("Deferred calls keep queueing more; dropped ", _calls.size(), " of them"));
            _calls.clear();
            break;
        }
        // Running calls may push into _calls, which could invalidate the iterators of a loop over
        // it.
        std::vector<Call> batch;
        batch.swap(_calls);
        for (Call& c : batch) {
            if (c.target && !ObjectDB::get(c.target)) continue;
            c.fn();
        }
    }
    _flushing = false;
}

} // namespace eng
