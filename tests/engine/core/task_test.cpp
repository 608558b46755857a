/*
 * Runs Task coroutines against a live scene tree and checks when they resume, finish or get
 * cancelled. Worker's member coroutines and two free functions suspend on a signal, a timer, a
 * frame or another Task, while Emitter offers signals the tests fire by hand. What a coroutine did
 * is written to a Trace, log or frame list owned by the test body, because its frame and its owner
 * may be gone when the checks run. A coroutine runs at once to its first suspension, so a test
 * starts it, then emits, frees or steps frames, and then looks at the outcome.
 */
#include "engine/core/task.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Flips a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Points outside the coroutine frame, so the flag can still be read once the frame is gone. It
    // is set after a normal finish as well as after a cancellation; Trace::resumed or the Task's
    // state tells the two apart.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// What a coroutine did, for the test to read after the coroutine (or its owner) is gone.
struct Trace {
    bool frame_destroyed = false;
    bool resumed = false;
    Array args;
    // Optional: parent() adds its owner's name here and skips that when it is null.
    std::vector<std::string>* log = nullptr;
};

class Emitter : public Node {
    ENG_CLASS(Emitter, Node)
public:
    static void bind_members(ClassBinder<Emitter>& b) {
        b.signal("fired", {"a", "b"});
        // Lets a test show that a waiter on "fired" sleeps through another signal of the same
        // source.
        b.signal("other");
    }
};
ENG_REGISTER_CLASS(Emitter);

class Worker : public Node {
    ENG_CLASS(Worker, Node)
public:
    Task wait_on(Object* source, StringName signal, Trace* trace) {
        // Declared before the co_await, so it already lives in the frame if the coroutine is
        // destroyed while suspended. The line that sets `resumed` is then never reached.
        FrameGuard guard{&trace->frame_destroyed};
        trace->args = co_await wait_signal(source, signal);
        trace->resumed = true;
    }

    // `tag` is taken by value so the frame owns its text: the callers pass a literal, and a
    // reference to the temporary string made from it would dangle after the first suspension.
    Task log_after(Object* source, StringName signal, std::vector<std::string>* log, std::string tag,
                   SceneTree* tree) {
        co_await wait_signal(source, signal);
        log->push_back(tag + "@" + std::to_string(tree->get_frame()));
    }

    Task child(Object* source, Trace* trace) {
        FrameGuard guard{&trace->frame_destroyed};
        co_await wait_signal(source, "fired");
        trace->resumed = true;
    }

    // `inner` is held by value, so this frame keeps its own handle to the awaited task for as long
    // as it is suspended.
    Task parent(Task inner, Trace* trace) {
        FrameGuard guard{&trace->frame_destroyed};
        co_await inner;
        trace->resumed = true;
        // Reads the name through `this`, so the owner must still be alive when the inner task
        // finishes.
        if (trace->log) trace->log->push_back(get_name().str());
    }

    // With `in_pause` true the wait goes on counting while the tree is paused; with false it holds
    // until the pause ends.
    Task sleep(double seconds, bool in_pause, Trace* trace) {
        co_await wait(seconds, in_pause);
        trace->resumed = true;
    }

    // Records the frame number after each of `n` suspensions: started after frame 3 with n = 4, it
    // gives 4, 5, 6, 7.
    Task count_frames(SceneTree* tree, std::vector<uint64_t>* frames, int n) {
        for (int i = 0; i < n; ++i) {
            co_await next_frame();
            frames->push_back(tree->get_frame());
        }
    }

    // Frees its own owner, then keeps going the way game code tends to.
    Task queue_free_self_then_wait(Trace* trace) {
        FrameGuard guard{&trace->frame_destroyed};
        // The owner stays alive until the tree's next step ends, so the wait below can still
        // start; the deletion then comes well before its 0.1 seconds are up.
        queue_free();
        co_await wait(0.1);
        trace->resumed = true;
    }
    Task free_self_then_wait(Trace* trace) {
        FrameGuard guard{&trace->frame_destroyed};
        // Moves the free() into a tree step, so the owner dies while its own coroutine is the one
        // running.
        co_await next_frame();
        free(); // `this` is gone: only locals from here on
        // The frame outlives free() while it is running and is destroyed at this suspension,
        // within the same step.
        co_await next_frame();
        trace->resumed = true;
    }
    Task free_self_then_finish(Trace* trace) {
        FrameGuard guard{&trace->frame_destroyed};
        co_await next_frame();
        free();
        // Works without the owner because `trace` is a parameter stored in the coroutine frame,
        // not in the Worker.
        trace->resumed = true;
    }
};
ENG_REGISTER_CLASS(Worker);

// Free coroutines belong to their first argument when it is an object.
Task free_wait_by_pointer(Node* owner, Object* source, Trace* trace) {
    (void)owner;
    FrameGuard guard{&trace->frame_destroyed};
    co_await wait_signal(source, "fired");
    trace->resumed = true;
}

// Same as the pointer version, but the owner has to be found through a reference parameter.
Task free_wait_by_reference(Node& owner, Object* source, Trace* trace) {
    (void)owner;
    FrameGuard guard{&trace->frame_destroyed};
    co_await wait_signal(source, "fired");
    trace->resumed = true;
}

using TaskTest = TreeFixture;

enum class OwnerKind { MEMBER, FREE_POINTER, FREE_REFERENCE };
enum class FreeHow { FREE, QUEUE_FREE };

struct OwnerCase {
    OwnerKind kind;
    FreeHow how;
};

TEST_F(TaskTest, CoroutineOfAFreedOwnerIsDestroyedAndNeverResumes) {
    const OwnerCase cases[] = {
        {OwnerKind::MEMBER, FreeHow::FREE},
        {OwnerKind::MEMBER, FreeHow::QUEUE_FREE},
        {OwnerKind::FREE_POINTER, FreeHow::FREE},
        {OwnerKind::FREE_REFERENCE, FreeHow::FREE},
    };
    for (const auto& c : cases) {
        // Puts the case into one number for failure messages: a member coroutine with queue_free
        // shows 1, the free function by reference with free shows 20.
        SCOPED_TRACE(int(c.kind) * 10 + int(c.how));
        auto* source = make<Emitter>("Source", root());
        auto* worker = make<Worker>("Worker", root());
        Trace trace;
        Task task;
        switch (c.kind) {
        case OwnerKind::MEMBER: task = worker->wait_on(source, "fired", &trace); break;
        case OwnerKind::FREE_POINTER: task = free_wait_by_pointer(worker, source, &trace); break;
        case OwnerKind::FREE_REFERENCE: task = free_wait_by_reference(*worker, source, &trace); break;
        }
        ASSERT_TRUE(task.is_running());

        if (c.how == FreeHow::FREE) {
            worker->free();
        } else {
            worker->queue_free();
            // queue_free alone must leave the suspended frame untouched; the step that follows
            // carries out the deletion.
            EXPECT_FALSE(trace.frame_destroyed);
            tree->step_frame();
        }
        EXPECT_TRUE(trace.frame_destroyed);
        EXPECT_TRUE(task.is_cancelled());
        // The waiter's connection has to go with its frame, or the emit below would reach a
        // destroyed coroutine.
        EXPECT_EQ(source->get_signal_connection_list("fired").size(), 0u);

        source->emit_signal("fired", 1, 2);
        EXPECT_FALSE(trace.resumed);
        source->free();
    }
}

TEST_F(TaskTest, FreeingTheAwaitedObjectCancelsTheWaiter) {
    auto* source = make<Emitter>("Source", root());
    auto* worker = make<Worker>("Worker", root());
    Trace trace;
    Task task = worker->wait_on(source, "fired", &trace);
    source->free();
    EXPECT_TRUE(trace.frame_destroyed);
    EXPECT_TRUE(task.is_cancelled());
    EXPECT_FALSE(trace.resumed);
    // Cancellation ends the coroutine only; the Worker that owned it lives on.
    EXPECT_TRUE(ObjectRef<Worker>(worker).is_valid());
}

TEST_F(TaskTest, AwaitingASignalReturnsItsArguments) {
    auto* source = make<Emitter>("Source", root());
    auto* worker = make<Worker>("Worker", root());
    Trace trace;
    Task task = worker->wait_on(source, "fired", &trace);
    source->emit_signal("other");
    EXPECT_FALSE(trace.resumed);
    source->emit_signal("fired", 3, "left");
    EXPECT_TRUE(trace.resumed);
    EXPECT_TRUE(task.is_done());
    EXPECT_EQ(trace.args, (Array{3, "left"}));
}

TEST_F(TaskTest, AwaitingASignalTheSourceLacksParksUntilTheOwnerGoes) {
    auto* source = make<Emitter>("Source", root());
    auto* worker = make<Worker>("Worker", root());
    Trace trace;
    // Must exist before wait_on is called, since the message about the missing signal is logged
    // during that call.
    LogCapture log;
    Task task = worker->wait_on(source, "no_such_signal", &trace);
    EXPECT_TRUE(log.contains("no_such_signal"));
    EXPECT_TRUE(task.is_running());
    worker->free();
    EXPECT_TRUE(trace.frame_destroyed);
}

TEST_F(TaskTest, SeveralWaitersOnOneTimerResumeTogetherInStartOrder) {
    auto* timer = make<Timer>("Timer", root());
    timer->set_one_shot(true);
    timer->start(0.5);
    std::vector<std::string> log;
    std::vector<Task> tasks;
    for (const char* tag : {"a", "b", "c"}) {
        auto* w = make<Worker>(tag, root());
        tasks.push_back(w->log_after(timer, "timeout", &log, tag, tree.get()));
    }
    // 0.5 seconds take 30 frames of 1/60 second, so after 29 the timer has not fired and all three
    // waiters log frame 30.
    tree->step_frames(29);
    EXPECT_TRUE(log.empty());
    tree->step_frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a@30", "b@30", "c@30"}));
}

TEST_F(TaskTest, StoppedTimerKeepsItsWaitersUntilRestarted) {
    auto* timer = make<Timer>("Timer", root());
    auto* worker = make<Worker>("Worker", root());
    timer->set_one_shot(true);
    timer->start(0.5);
    Trace trace;
    Task task = worker->wait_on(timer, "timeout", &trace);
    tree->step_frames(10);
    timer->stop();
    tree->step_seconds(2.0);
    EXPECT_FALSE(trace.resumed);
    EXPECT_TRUE(task.is_running());

    // The restart counts its full 0.25 seconds, 15 frames, and the 10 frames run before the stop
    // play no part. The waiter from before the stop is still connected and wakes on the 15th.
    timer->start(0.25);
    tree->step_frames(14);
    EXPECT_FALSE(trace.resumed);
    tree->step_frame();
    EXPECT_TRUE(trace.resumed);
}

TEST_F(TaskTest, AwaitingATaskResumesWhenItFinishes) {
    auto* source = make<Emitter>("Source", root());
    auto* worker = make<Worker>("Worker", root());
    Trace inner_trace, outer_trace;
    Task inner = worker->child(source, &inner_trace);
    Task outer = worker->parent(inner, &outer_trace);
    EXPECT_TRUE(outer.is_running());
    // One emit finishes the child and then resumes the parent inside the same call, with no frame
    // step between them.
    source->emit_signal("fired");
    EXPECT_TRUE(inner_trace.resumed);
    EXPECT_TRUE(outer_trace.resumed);
    EXPECT_TRUE(outer.is_done());
}

TEST_F(TaskTest, SeveralTasksAwaitingOneTaskAllResumeInOrder) {
    auto* source = make<Emitter>("Source", root());
    Worker* child_owner = make<Worker>("ChildOwner", root());
    std::vector<std::string> log;
    Trace inner_trace;
    Task inner = child_owner->child(source, &inner_trace);
    // Sized up front because each coroutine keeps a pointer to its element; growing the vector
    // later could move them.
    std::vector<Trace> traces(3);
    std::vector<Task> waiters;
    for (size_t i = 0; i < traces.size(); ++i) {
        traces[i].log = &log;
        waiters.push_back(make<Worker>(("W" + std::to_string(i)).c_str(), root())->parent(inner, &traces[i]));
    }
    source->emit_signal("fired");
    EXPECT_EQ(log, (std::vector<std::string>{"W0", "W1", "W2"}));
}

TEST_F(TaskTest, AwaitingAFinishedTaskGoesStraightOn) {
    auto* source = make<Emitter>("Source", root());
    auto* worker = make<Worker>("Worker", root());
    Trace inner_trace, outer_trace;
    Task inner = worker->child(source, &inner_trace);
    source->emit_signal("fired");
    ASSERT_TRUE(inner.is_done());
    // No emit or step follows this call, so parent() must run to its end without suspending.
    Task outer = worker->parent(inner, &outer_trace);
    EXPECT_TRUE(outer_trace.resumed);
    EXPECT_TRUE(outer.is_done());
}

// How the inner task comes to be cancelled: by hand, through its owner, through the object it
// waits on, or before anyone awaits it.
enum class ChildEnd { CANCEL, OWNER_FREED, AWAITED_FREED, CANCELLED_BEFORE_AWAIT };

TEST_F(TaskTest, AwaitingATaskIsCancelledWithIt) {
    for (ChildEnd end : {ChildEnd::CANCEL, ChildEnd::OWNER_FREED, ChildEnd::AWAITED_FREED,
                         ChildEnd::CANCELLED_BEFORE_AWAIT}) {
        SCOPED_TRACE(int(end));
        auto* source = make<Emitter>("Source", root());
        auto* child_owner = make<Worker>("ChildOwner", root());
        auto* parent_owner = make<Worker>("ParentOwner", root());
        // Taken while all three nodes are alive: some cases free one of them, so the cleanup looks
        // nodes up by id instead of using a pointer that may dangle.
        const ObjectID ids[] = {source->get_instance_id(), child_owner->get_instance_id(),
                                parent_owner->get_instance_id()};
        Trace inner_trace, outer_trace, second_trace;
        Task inner = child_owner->child(source, &inner_trace);
        if (end == ChildEnd::CANCELLED_BEFORE_AWAIT) inner.cancel();
        Task outer = parent_owner->parent(inner, &outer_trace);
        // A second waiter on the same task shows that cancellation reaches all of them, not just
        // the first.
        Task second = parent_owner->parent(inner, &second_trace);
        switch (end) {
        case ChildEnd::CANCEL: inner.cancel(); break;
        case ChildEnd::OWNER_FREED: child_owner->free(); break;
        case ChildEnd::AWAITED_FREED: source->free(); break;
        case ChildEnd::CANCELLED_BEFORE_AWAIT: break;
        }
        EXPECT_TRUE(inner.is_cancelled());
        EXPECT_TRUE(outer.is_cancelled());
        EXPECT_TRUE(outer_trace.frame_destroyed);
        EXPECT_FALSE(outer_trace.resumed);
        EXPECT_TRUE(second.is_cancelled());
        EXPECT_TRUE(ObjectRef<Worker>(parent_owner).is_valid());
        for (ObjectID id : ids)
            if (Node* n = static_cast<Node*>(ObjectDB::get(id))) n->free();
    }
}

TEST_F(TaskTest, PausableWaitHoldsDuringPauseWhileDefaultWaitGoesOn) {
    auto* worker = make<Worker>("Worker", root());
    Trace default_wait, pausable_wait;
    Task a = worker->sleep(0.5, true, &default_wait);
    Task b = worker->sleep(0.5, false, &pausable_wait);
    tree->set_pause(true);
    tree->step_seconds(0.5);
    EXPECT_TRUE(default_wait.resumed);
    EXPECT_FALSE(pausable_wait.resumed);
    tree->step_seconds(5.0);
    EXPECT_FALSE(pausable_wait.resumed);

    tree->set_pause(false);
    // No time counted during the pause, so the wait still needs its whole 0.5 seconds: 29 frames
    // are too few and the 30th ends it.
    tree->step_frames(29);
    EXPECT_FALSE(pausable_wait.resumed);
    tree->step_frame();
    EXPECT_TRUE(pausable_wait.resumed);
}

TEST_F(TaskTest, WaitCountsScaledTime) {
    auto* worker = make<Worker>("Worker", root());
    Trace trace;
    Engine::get().set_time_scale(0.5);
    Task task = worker->sleep(0.5, true, &trace);
    // At half speed a frame adds 1/120 second, so 0.5 seconds take 60 frames instead of 30.
    tree->step_frames(59);
    EXPECT_FALSE(trace.resumed);
    tree->step_frame();
    EXPECT_TRUE(trace.resumed);
}

TEST_F(TaskTest, NextFrameResumesExactlyOneFrameLater) {
    auto* worker = make<Worker>("Worker", root());
    // Starts the count away from zero, so the expected numbers are real frame numbers and not just
    // a count of steps.
    tree->step_frames(3);
    std::vector<uint64_t> frames;
    Task task = worker->count_frames(tree.get(), &frames, 4);
    EXPECT_TRUE(frames.empty());
    tree->step_frame();
    EXPECT_EQ(frames, std::vector<uint64_t>{4});
    tree->step_frames(3);
    EXPECT_EQ(frames, (std::vector<uint64_t>{4, 5, 6, 7}));
    EXPECT_TRUE(task.is_done());
}

TEST_F(TaskTest, NextFrameFromInsideAFrameWaitsForTheFollowingOne) {
    auto* worker = make<Worker>("Worker", root());
    std::vector<uint64_t> frames;
    std::vector<Task> tasks;
    int hook = tree->add_hook(SceneTree::Hook::IDLE, [&](double) {
        // Started in the middle of frame 2, the first wait must not end in that same frame, so the
        // two entries are 3 and 4.
        if (tree->get_frame() == 2) tasks.push_back(worker->count_frames(tree.get(), &frames, 2));
    });
    tree->step_frames(5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 4}));
    // The hook captures this test's locals by reference, so it must be removed before they go out
    // of scope.
    tree->remove_hook(hook);
}

TEST_F(TaskTest, CoroutineThatQueueFreesItsOwnerIsDestroyedAtFrameEnd) {
    auto* worker = make<Worker>("Worker", root());
    ObjectRef<Worker> ref(worker);
    Trace trace;
    Task task = worker->queue_free_self_then_wait(&trace);
    EXPECT_TRUE(ref.is_valid());
    EXPECT_TRUE(task.is_running());
    tree->step_frame();
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(trace.frame_destroyed);
    // Far longer than the 0.1 second wait, so a leftover timer would have had time to resume the
    // coroutine.
    tree->step_seconds(1.0);
    EXPECT_FALSE(trace.resumed);
}

TEST_F(TaskTest, CoroutineThatFreesItsOwnerStopsAtItsNextWait) {
    auto* worker = make<Worker>("Worker", root());
    ObjectRef<Worker> ref(worker);
    Trace trace;
    Task task = worker->free_self_then_wait(&trace);
    tree->step_frame();
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(trace.frame_destroyed);
    // The owner's death counts as a cancellation here because the coroutine still had a wait ahead
    // of it.
    EXPECT_TRUE(task.is_cancelled());
    tree->step_frames(3);
    EXPECT_FALSE(trace.resumed);
}

TEST_F(TaskTest, CoroutineThatFreesItsOwnerMayRunToItsEnd) {
    auto* worker = make<Worker>("Worker", root());
    ObjectRef<Worker> ref(worker);
    Trace trace;
    // With no suspension after free(), nothing stops the coroutine, and its last line still runs.
    Task task = worker->free_self_then_finish(&trace);
    tree->step_frame();
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(trace.frame_destroyed);
    EXPECT_TRUE(trace.resumed);
}

} // namespace
} // namespace eng
