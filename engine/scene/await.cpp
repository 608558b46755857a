/*
 * Lets a coroutine pause until a signal fires. The awaiter holds its source by id, parks the task
 * on a one-shot connection, and stores the signal's arguments before the task resumes. Timer and
 * frame waits are the same awaiter pointed at the scene tree's signals.
 */
#include "engine/scene/await.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

void SignalAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    uint64_t task = h.promise().state->id;
    Object* source = ObjectDB::get(_source);
    // Also reached by wait() and the frame waits when no tree runs: their null source becomes an
    // empty id.
    if (!source) {
        TaskRegistry::cancel(task);
        return;
    }
    Array* out = &_result;
    Callable resume = Callable::from_function(nullptr, [task, out](std::span<const Value> args) -> Value {
        // The frame holding `out` exists exactly as long as the task does.
        if (!TaskRegistry::alive(task)) return {};
        // Filled before the resume, because await_resume copies _result once the coroutine
        // continues.
        out->clear();
        for (const Value& v : args) out->push_back(v);
        TaskRegistry::resume(task);
        return {};
    });
    if (source->connect(_signal, resume, {}, CONNECT_ONESHOT) != Error::OK) {
        // Parked for good; it still dies with its owner.
        log_error(cat("A coroutine waits on signal '", _signal, "' that ", source->get_class_name(), " lacks"));
        return;
    }
    ObjectID src = _source;
    StringName signal = _signal;
    // Lets the registry undo the connection; the source is looked up again because it may be gone
    // by then.
    TaskRegistry::set_awaited(task, src, [src, signal, resume]() {
        if (Object* s = ObjectDB::get(src)) s->disconnect(signal, resume);
    });
}

static SceneTree* tree_or_log(const char* what) {
    SceneTree* tree = SceneTree::get_singleton();
    if (!tree) log_error(cat(what, ": no scene tree is running"));
    return tree;
}

SignalAwaiter wait(double seconds, bool process_in_pause) {
    SceneTree* tree = tree_or_log("wait");
    if (!tree) return SignalAwaiter(nullptr, "timeout");
    return SignalAwaiter(tree->create_timer(seconds, process_in_pause), "timeout");
}

SignalAwaiter next_frame() { return SignalAwaiter(tree_or_log("next_frame"), "idle_frame"); }
SignalAwaiter next_physics_frame() { return SignalAwaiter(tree_or_log("next_physics_frame"), "physics_frame"); }

} // namespace eng
