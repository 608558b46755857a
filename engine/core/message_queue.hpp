#pragma once

#include <functional>
#include <vector>

#include "engine/core/object_id.hpp"

namespace eng {

// Calls queued for the end of the frame, run in the order they were queued. A call whose target
// object is gone by then is dropped.
class MessageQueue {
public:
    static MessageQueue& get();

    void push(ObjectID target, std::function<void()> fn);
    // Runs everything queued, including calls queued while flushing.
    void flush();
    size_t size() const { return _calls.size(); }
    // True while the end-of-frame calls run: what enters the tree now was added deferred.
    bool is_flushing() const { return _flushing; }
    void clear() { _calls.clear(); }

private:
    struct Call {
        ObjectID target;
        std::function<void()> fn;
    };
    std::vector<Call> _calls;
    bool _flushing = false;
};

} // namespace eng
