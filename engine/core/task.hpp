#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object_id.hpp"

namespace eng {

class Object;

struct TaskState {
    uint64_t id = 0;
    bool done = false;
    bool cancelled = false;
};

// A coroutine that belongs to an object. Started at once, it runs until its first co_await.
// When its owner, or the object it is waiting on, is freed, the coroutine is destroyed and never
// resumed. A member coroutine is owned by its `this`; a free one by its first argument when that
// is an Object pointer or reference.
//
//   eng::Task Bat::attack() {
//       co_await eng::wait(0.3);
//       auto args = co_await eng::wait_signal(_anim, "animation_finished");
//   }
//
// g++ 12 miscompiles co_await on a temporary that holds a capturing lambda: name such an
// awaitable in a local first.
class Task {
public:
    struct promise_type {
        std::shared_ptr<TaskState> state = std::make_shared<TaskState>();
        ObjectID owner;
        std::vector<uint64_t> continuations; // tasks awaiting this one, resumed in the order they came

        promise_type() = default;
        template <class Self, class... A>
            requires std::is_base_of_v<Object, std::remove_cvref_t<Self>>
        promise_type(Self& self, A&&...) : owner(self.get_instance_id()) {}
        template <class P, class... A>
            requires std::is_base_of_v<Object, P>
        promise_type(P* self, A&&...) : owner(self ? self->get_instance_id() : ObjectID()) {}

        Task get_return_object();
        struct Start {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() const noexcept {}
        };
        Start initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { state->done = true; }
        void unhandled_exception() noexcept;
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState> s) : _state(std::move(s)) {}

    bool is_done() const { return _state && _state->done; }
    bool is_cancelled() const { return _state && _state->cancelled; }
    bool is_running() const { return _state && !_state->done && !_state->cancelled; }
    // Destroys the coroutine where it waits; it never resumes.
    void cancel() const;

    // Awaiting a task waits for its end; if it is cancelled instead, the waiter is cancelled too.
    bool await_ready() const noexcept { return !_state || _state->done; }
    void await_suspend(std::coroutine_handle<promise_type> h) const noexcept;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<TaskState> _state;
};

// Every live coroutine, by id. Sources of events (signals, timers) keep only ids and resume
// through here, so a destroyed coroutine can never be resumed.
class TaskRegistry {
public:
    using Handle = std::coroutine_handle<Task::promise_type>;

    static uint64_t add(Handle h, ObjectID owner);
    static bool alive(uint64_t id);
    // Runs the coroutine to its next suspension; destroys it when it finished or was cancelled.
    static void resume(uint64_t id);
    // The object whose freeing cancels the task while it waits; cleared when it resumes.
    static void set_awaited(uint64_t id, ObjectID object, std::function<void()> on_cancel = {});
    static void cancel(uint64_t id);
    static void on_object_freed(ObjectID object);
    static uint64_t current();
    static size_t count();
    static void destroy_all();
};

} // namespace eng
