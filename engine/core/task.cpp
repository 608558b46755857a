/*
 * Keeps a table of live coroutines by id and decides when their frames run and when they are
 * freed. A new coroutine is entered in the table and resumed at once; later resume() continues it,
 * and finishing or being cancelled leads to destroy_entry, which frees the frame and passes the
 * outcome on to its waiters. A second index, from objects to task ids, lets a freed object cancel
 * the tasks it owns or that wait on it.
 */
#include "engine/core/task.hpp"

#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace eng {

namespace {

struct Entry {
    TaskRegistry::Handle handle;
    ObjectID owner;
    ObjectID awaited;
    std::function<void()> on_cancel;
    int running = 0;
    bool cancel_pending = false;
};

struct Registry {
    std::unordered_map<uint64_t, Entry> tasks;
    std::unordered_multimap<ObjectID, uint64_t> by_object; // owners and awaited objects
    std::vector<uint64_t> running;
    uint64_t next_id = 1;
};

Registry& reg() {
    static Registry r;
    return r;
}

void unlink_object(Registry& r, ObjectID object, uint64_t id) {
    if (!object) return;
    auto range = r.by_object.equal_range(object);
    for (auto it = range.first; it != range.second; ++it) {
        // One link goes per call. A task awaiting its own owner has two equal entries, and ending
        // the wait must leave one for the owner.
        if (it->second == id) {
            r.by_object.erase(it);
            return;
        }
    }
}

// Frees the frame. Its locals may free objects, which may cancel more tasks: by then this entry
// is gone from the table.
void destroy_entry(uint64_t id) {
    Registry& r = reg();
    auto it = r.tasks.find(id);
    if (it == r.tasks.end()) return;
    Entry e = std::move(it->second);
    r.tasks.erase(it);
    unlink_object(r, e.owner, id);
    unlink_object(r, e.awaited, id);
    TaskState& st = *e.handle.promise().state;
    if (!st.done) st.cancelled = true;
    std::vector<uint64_t> continuations = std::move(e.handle.promise().continuations);
    // Copied, like the continuations, because both are reached through the promise, which ends
    // with the frame.
    bool finished = st.done;
    if (e.on_cancel && !finished) e.on_cancel();
    e.handle.destroy();
    for (uint64_t waiter : continuations) {
        if (finished) TaskRegistry::resume(waiter);
        else TaskRegistry::cancel(waiter);
    }
}

} // namespace

Task Task::promise_type::get_return_object() {
    return Task(state);
}

void Task::promise_type::Start::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    uint64_t id = TaskRegistry::add(h, h.promise().owner);
    // Set before resuming, since the body may await another task and is then registered as a
    // waiter under this id.
    h.promise().state->id = id;
    TaskRegistry::resume(id);
}

void Task::promise_type::unhandled_exception() noexcept {
    log_error("Exception escaped a coroutine");
    std::abort();
}

void Task::cancel() const {
    if (_state && !_state->done) TaskRegistry::cancel(_state->id);
}

void Task::await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
    uint64_t waiter = h.promise().state->id;
    // The waiter is still marked running here, so cancel only sets cancel_pending and its frame
    // outlives this call.
    if (_state->cancelled || !TaskRegistry::alive(_state->id)) {
        TaskRegistry::cancel(waiter);
        return;
    }
    auto it = reg().tasks.find(_state->id);
    it->second.handle.promise().continuations.push_back(waiter);
}

uint64_t TaskRegistry::add(Handle h, ObjectID owner) {
    Registry& r = reg();
    uint64_t id = r.next_id++;
    r.tasks.emplace(id, Entry{h, owner, ObjectID(), {}, 0, false});
    if (owner) r.by_object.emplace(owner, id);
    return id;
}

bool TaskRegistry::alive(uint64_t id) { return reg().tasks.count(id) > 0; }

void TaskRegistry::resume(uint64_t id) {
    Registry& r = reg();
    auto it = r.tasks.find(id);
    if (it == r.tasks.end()) return;
    Entry& e = it->second;
    if (e.owner && !ObjectDB::get(e.owner)) {
        destroy_entry(id);
        return;
    }
    if (e.running) return; // already on the stack; resuming it twice would be undefined
    if (e.awaited) {
        unlink_object(r, e.awaited, id);
        e.awaited = ObjectID();
    }
    // The wait is over, so its cancel hook must not fire if the task is cancelled later.
    e.on_cancel = nullptr;
    e.running = 1;
    Handle h = e.handle;
    r.running.push_back(id);
    h.resume();
    r.running.pop_back();
    // The entry may have moved while the coroutine ran.
    it = r.tasks.find(id);
    if (it == r.tasks.end()) return;
    it->second.running = 0;
    // Both cases free the frame; destroy_entry then resumes the waiters if the state says done and
    // cancels them otherwise.
    if (h.done() || it->second.cancel_pending) destroy_entry(id);
}

void TaskRegistry::set_awaited(uint64_t id, ObjectID object, std::function<void()> on_cancel) {
    Registry& r = reg();
    auto it = r.tasks.find(id);
    if (it == r.tasks.end()) return;
    if (it->second.awaited) unlink_object(r, it->second.awaited, id);
    it->second.awaited = object;
    it->second.on_cancel = std::move(on_cancel);
    if (object) r.by_object.emplace(object, id);
}

void TaskRegistry::cancel(uint64_t id) {
    Registry& r = reg();
    auto it = r.tasks.find(id);
    if (it == r.tasks.end()) return;
    if (it->second.running) {
        // Destroyed by whoever resumed it, once it suspends.
        it->second.cancel_pending = true;
        return;
    }
    destroy_entry(id);
}

void TaskRegistry::on_object_freed(ObjectID object) {
    Registry& r = reg();
    if (r.by_object.empty()) return;
    // Ids are copied first because cancel erases from by_object. A task listed twice is harmless:
    // the second cancel finds no entry.
    std::vector<uint64_t> ids;
    auto range = r.by_object.equal_range(object);
    for (auto it = range.first; it != range.second; ++it) ids.push_back(it->second);
    for (uint64_t id : ids) cancel(id);
}

// Returns 0 outside any task, as ids start at 1. Resumes nest: if task 3 resumes task 5, this
// gives 5 until that resume returns, then 3.
uint64_t TaskRegistry::current() {
    Registry& r = reg();
    return r.running.empty() ? 0 : r.running.back();
}

size_t TaskRegistry::count() { return reg().tasks.size(); }

void TaskRegistry::destroy_all() {
    Registry& r = reg();
    // Starts again from begin() on each pass, since freeing one frame can remove other entries
    // too.
    while (!r.tasks.empty()) {
        uint64_t id = r.tasks.begin()->first;
        auto& e = r.tasks.begin()->second;
        e.handle.promise().continuations.clear();
        if (e.running) {
            e.cancel_pending = true;
            break;
        }
        destroy_entry(id);
    }
}

} // namespace eng
