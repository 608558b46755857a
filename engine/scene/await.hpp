#pragma once

#include <coroutine>

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"

namespace eng {

// co_await on a signal: resumes with the signal's arguments. If the emitter is freed first, the
// waiting coroutine is destroyed instead.
class SignalAwaiter {
public:
    SignalAwaiter(Object* source, StringName signal)
        : _source(source ? source->get_instance_id() : ObjectID()), _signal(std::move(signal)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    Array await_resume() const { return _result; }

private:
    ObjectID _source;
    StringName _signal;
    Array _result;
};

inline SignalAwaiter wait_signal(Object* source, StringName signal) { return SignalAwaiter(source, std::move(signal)); }

// Seconds of scaled game time on a tree timer. By default the wait goes on while the tree is
// paused; pass `false` for one that holds during a pause.
SignalAwaiter wait(double seconds, bool process_in_pause = true);
// The start of the next frame, or of the next physics step.
SignalAwaiter next_frame();
SignalAwaiter next_physics_frame();

} // namespace eng
