/*
 * Checks how time reaches nodes, Timer nodes and tree timers under pause and scaling, and how the
 * time scale follows from a base value and the active TimeScaleOwner objects. Tests build nodes in
 * the fixture's tree, advance it by frames of 1/60 s and mostly compare frame numbers, so 0.5 s at
 * scale 1 is frame 30. The scale sits in the Engine singleton, which the tree, its timers and the
 * owners share.
 */
#include "engine/scene/engine_time.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Counts both kinds of callbacks and adds up the deltas it was given.
class Clockwork : public Node {
    ENG_CLASS(Clockwork, Node)
public:
    void _process(double delta) override {
        ++frames;
        process_time += delta;
        last_process_delta = delta;
    }
    void _physics_process(double delta) override {
        ++steps;
        physics_time += delta;
        last_physics_delta = delta;
    }
    int frames = 0;
    int steps = 0;
    double process_time = 0;
    double physics_time = 0;
    double last_process_delta = 0;
    double last_physics_delta = 0;
};
ENG_REGISTER_CLASS(Clockwork);

class TimeTest : public TreeFixture {
protected:
    // Counts the timeouts of `source` into `count`.
    void count_timeouts(Object* source, int* count) {
        // The callback keeps the raw pointer, so the counter must outlive every later emission of
        // the source.
        source->connect("timeout", Callable::from_function(nullptr, [count](std::span<const Value>) -> Value {
                            ++*count;
                            return {};
                        }));
    }
    // Steps frame by frame and returns the frame numbers at which `count` went up.
    std::vector<int> frames_of_change(int frames, const int& count) {
        std::vector<int> out;
        for (int i = 1; i <= frames; ++i) {
            // `count` is a reference that the signal callback changes during step_frame, so it is
            // read on both sides of the step. Numbers start at 1 with each call, and a frame that
            // raises the count twice is listed once.
            int before = count;
            tree->step_frame();
            if (count != before) out.push_back(i);
        }
        return out;
    }
    // The timer comes back stopped, with its period set, so a test can connect to it before
    // start().
    Timer* timer(double wait, bool one_shot, Node* parent) {
        auto* t = make<Timer>("Timer", parent);
        t->set_wait_time(wait);
        t->set_one_shot(one_shot);
        return t;
    }
};

// --- pause

struct PauseCase {
    PauseMode parent;
    PauseMode child;
    bool runs_while_paused;
};

TEST_F(TimeTest, PauseModesInheritDownTheTree) {
    using enum PauseMode;
    // A child's own STOP or PROCESS wins over the parent, and INHERIT takes the parent's:
    // {PROCESS, STOP} holds, {PROCESS, INHERIT} runs.
    const PauseCase cases[] = {
        {INHERIT, INHERIT, false}, // the root counts as STOP
        {INHERIT, STOP, false},    {INHERIT, PROCESS, true}, {STOP, INHERIT, false}, {STOP, STOP, false},
        {STOP, PROCESS, true},     {PROCESS, INHERIT, true}, {PROCESS, STOP, false}, {PROCESS, PROCESS, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("parent " + std::to_string(int(c.parent)) + ", child " + std::to_string(int(c.child)));
        Node* parent = make("Parent", root());
        Node* middle = make("Middle", parent); // INHERIT: passes the parent's mode on
        auto* child = make<Clockwork>("Child", middle);
        parent->set_pause_mode(c.parent);
        child->set_pause_mode(c.child);

        tree->set_pause(true);
        tree->step_frames(2);
        EXPECT_EQ(child->frames, c.runs_while_paused ? 2 : 0);
        EXPECT_EQ(child->steps, c.runs_while_paused ? 2 : 0);
        EXPECT_EQ(child->can_process(), c.runs_while_paused);

        tree->set_pause(false);
        // One frame after the pause moves both kinds of child: one that ran through it has 2 + 1 =
        // 3 frames, a held one has 1.
        tree->step_frame();
        EXPECT_EQ(child->frames, c.runs_while_paused ? 3 : 1);
        parent->free();
    }
}

TEST_F(TimeTest, TimerHoldsWithItsNodeDuringPause) {
    for (PauseMode mode : {PauseMode::STOP, PauseMode::PROCESS}) {
        SCOPED_TRACE(int(mode));
        Node* holder = make("Holder", root());
        holder->set_pause_mode(mode);
        Timer* t = timer(1.0, true, holder);
        t->start();
        tree->step_frames(30);
        tree->set_pause(true);
        tree->step_frames(15);
        // Both timers used 30 frames, or 0.5 s, before the pause. The 15 paused frames take
        // another 0.25 s only from the timer under the PROCESS holder.
        EXPECT_NEAR(t->get_time_left(), mode == PauseMode::STOP ? 0.5 : 0.25, 1e-9);
        tree->set_pause(false);
        holder->free();
    }
}

// --- Timer

TEST_F(TimeTest, OneShotTimerFiresOnceAndStops) {
    Timer* t = timer(0.5, true, root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start();
    EXPECT_FALSE(t->is_stopped());
    // 0.5 s is 30 frames. 120 frames would hold four periods, so a timer that went on repeating
    // would also show 60, 90 and 120.
    EXPECT_EQ(frames_of_change(120, timeouts), std::vector<int>{30});
    EXPECT_TRUE(t->is_stopped());
    EXPECT_EQ(t->get_time_left(), 0.0);
}

TEST_F(TimeTest, RepeatingTimerFiresEveryPeriod) {
    Timer* t = timer(0.5, false, root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start();
    // The next timeout is due at frame 120, past the end of the run. The extra parentheses keep
    // the macro from splitting the list at its commas.
    EXPECT_EQ(frames_of_change(100, timeouts), (std::vector<int>{30, 60, 90}));
    EXPECT_FALSE(t->is_stopped());
}

TEST_F(TimeTest, StartWithATimeSetsThePeriodOfLaterRepeats) {
    Timer* t = timer(1.0, false, root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start(0.25);
    EXPECT_EQ(t->get_wait_time(), 0.25);
    EXPECT_EQ(frames_of_change(45, timeouts), (std::vector<int>{15, 30, 45}));
}

TEST_F(TimeTest, TimeLeftCountsDown) {
    Timer* t = timer(1.0, true, root());
    EXPECT_TRUE(t->is_stopped());
    EXPECT_EQ(t->get_time_left(), 0.0);
    t->start();
    EXPECT_EQ(t->get_time_left(), 1.0);
    tree->step_frames(15);
    EXPECT_NEAR(t->get_time_left(), 0.75, 1e-9);
    EXPECT_NEAR(t->get("time_left").to_real(), 0.75, 1e-9);
}

TEST_F(TimeTest, StoppedTimerNeverFires) {
    Timer* t = timer(0.5, false, root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start();
    tree->step_frames(10);
    t->stop();
    EXPECT_TRUE(t->is_stopped());
    EXPECT_EQ(t->get_time_left(), 0.0);
    tree->step_seconds(2.0);
    EXPECT_EQ(timeouts, 0);
}

TEST_F(TimeTest, PausedTimerHoldsItsTimeLeft) {
    Timer* t = timer(1.0, true, root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start();
    tree->step_frames(30);
    // set_paused holds this one timer while the tree keeps running. The 3 s of frames take nothing
    // off the 0.5 s left, so it fires 30 frames after it is let go.
    t->set_paused(true);
    tree->step_seconds(3.0);
    EXPECT_NEAR(t->get_time_left(), 0.5, 1e-9);
    EXPECT_EQ(timeouts, 0);
    t->set_paused(false);
    EXPECT_EQ(frames_of_change(60, timeouts), std::vector<int>{30});
}

TEST_F(TimeTest, AutostartTimerStartsWhenReady) {
    auto* manual = new Timer();
    auto* automatic = new Timer();
    // Autostart acts when the node becomes ready, so the flag has to be set before add_child.
    automatic->set_autostart(true);
    root()->add_child(manual);
    root()->add_child(automatic);
    EXPECT_TRUE(manual->is_stopped());
    EXPECT_FALSE(automatic->is_stopped());
    EXPECT_TRUE(automatic->has_autostart()) << "the setting is content, not a one-off trigger";
}

TEST_F(TimeTest, CopyOfARunningAutostartTimerAutostartsToo) {
    auto* original = new Timer();
    original->set_autostart(true);
    root()->add_child(original);
    auto* copy = static_cast<Timer*>(original->duplicate());
    ASSERT_NE(copy, nullptr);
    // duplicate() carries over the autostart flag but not the running state: the copy stands still
    // until it enters the tree itself.
    EXPECT_TRUE(copy->is_stopped());
    root()->add_child(copy);
    EXPECT_FALSE(copy->is_stopped());
}

TEST_F(TimeTest, NonPositiveWaitTimeIsRefused) {
    Timer* t = timer(2.0, true, root());
    for (double bad : {0.0, -1.0}) {
        LogCapture log;
        t->set_wait_time(bad);
        EXPECT_EQ(t->get_wait_time(), 2.0);
        EXPECT_FALSE(log.records().empty());
    }
}

// --- time scale

TEST_F(TimeTest, HalfTimeScaleMakesATimerTakeTwiceTheFrames) {
    Engine::get().set_time_scale(0.5);
    Timer* t = timer(1.0, true, root());
    auto* clockwork = make<Clockwork>("Clockwork", root());
    int timeouts = 0;
    count_timeouts(t, &timeouts);
    t->start();
    // At scale 0.5 a frame brings 1/120 s, so 1.0 s takes 120 frames.
    EXPECT_EQ(frames_of_change(200, timeouts), std::vector<int>{120});
    EXPECT_DOUBLE_EQ(clockwork->last_process_delta, 1.0 / 120);
    EXPECT_DOUBLE_EQ(tree->get_process_delta(), 1.0 / 120);
}

TEST_F(TimeTest, TreeTimersCountScaledTime) {
    Engine::get().set_time_scale(0.25);
    int timeouts = 0;
    count_timeouts(tree->create_timer(1.0), &timeouts);
    EXPECT_EQ(frames_of_change(300, timeouts), std::vector<int>{240});
}

TEST_F(TimeTest, SlowestTimeScaleOwnerWinsAndReleasingOneKeepsTheOther) {
    Engine& engine = Engine::get();
    auto* slow = new TimeScaleOwner(0.1);
    auto* slower_later = new TimeScaleOwner(0.6);
    // The smallest value counts, not the newest: 0.1 holds although 0.6 came later.
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.1);
    slow->release();
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.6);
    slow->release(); // twice is harmless
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.6);
    slower_later->release();
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 1.0);
    delete_object(slow);
    delete_object(slower_later);
}

TEST_F(TimeTest, ReleasingTheFasterOwnerFirstKeepsTheSlowOne) {
    Engine& engine = Engine::get();
    auto* slow = new TimeScaleOwner(0.1);
    auto* fast = new TimeScaleOwner(0.6);
    fast->release();
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.1);
    slow->release();
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 1.0);
    delete_object(slow);
    delete_object(fast);
}

TEST_F(TimeTest, FreeingAnOwnerReleasesIt) {
    Engine& engine = Engine::get();
    auto* slow = new TimeScaleOwner(0.1);
    auto* fast = new TimeScaleOwner(0.6);
    // Deletes without release() first: the owner's claim must end with the object, or the scale
    // would stay at 0.1.
    delete_object(slow);
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.6);
    delete_object(fast);
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 1.0);
}

TEST_F(TimeTest, BaseScaleAppliesWhenNoOwnerIsSlower) {
    Engine& engine = Engine::get();
    engine.set_time_scale(0.5);
    auto* owner = new TimeScaleOwner(0.8);
    // The result is the smaller of base and owner: min(0.5, 0.8) is 0.5, then min(0.5, 0.2) is
    // 0.2, and the base returns when the owner is gone.
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.5);
    owner->set_value(0.2); // an owner eases its value, say from a tween
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.2);
    delete_object(owner);
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.5);
}

TEST_F(TimeTest, ResetTimeScaleDropsEveryOwner) {
    Engine& engine = Engine::get();
    engine.set_time_scale(0.5);
    auto* a = new TimeScaleOwner(0.1);
    auto* b = new TimeScaleOwner(0.3);
    // Clears the base of 0.5 as well as both owners, so the scale is 1.0 and not 0.5.
    engine.reset_time_scale();
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 1.0);
    EXPECT_FALSE(a->is_active());
    a->set_value(0.05); // a stale owner no longer counts
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 1.0);

    // Made before the stale owners are deleted, to show that their end does not take the new claim
    // of 0.4 with it.
    auto* fresh = new TimeScaleOwner(0.4);
    delete_object(a);
    delete_object(b);
    EXPECT_DOUBLE_EQ(engine.get_time_scale(), 0.4);
    delete_object(fresh);
}

// --- physics rate

TEST_F(TimeTest, PhysicsStepsSixtyTimesARealSecondAtAnyScale) {
    for (double scale : {1.0, 0.5, 0.1, 2.0}) {
        SCOPED_TRACE(scale);
        Engine::get().set_time_scale(scale);
        auto* clockwork = make<Clockwork>("Clockwork", root());
        uint64_t physics_before = tree->get_physics_frame();
        // Real time here is 30 * 1/30 = 1 s, which holds 60 physics steps, on average two a frame.
        // The scale alters the delta, not the number of steps: at 0.1 each step gets 0.1/60 s and
        // they add up to 0.1 s.
        for (int i = 0; i < 30; ++i) tree->iteration(1.0 / 30); // a 30 Hz display
        EXPECT_EQ(tree->get_physics_frame() - physics_before, 60u);
        EXPECT_EQ(clockwork->steps, 60);
        EXPECT_EQ(clockwork->frames, 30);
        EXPECT_DOUBLE_EQ(clockwork->last_physics_delta, scale / 60);
        EXPECT_NEAR(clockwork->physics_time, scale, 1e-9);
        EXPECT_NEAR(clockwork->process_time, scale, 1e-9);
        clockwork->free();
    }
}

TEST_F(TimeTest, StepSecondsIsSixtyFramesASecond) {
    auto* clockwork = make<Clockwork>("Clockwork", root());
    tree->step_seconds(1.5);
    EXPECT_EQ(clockwork->frames, 90);
    EXPECT_EQ(clockwork->steps, 90);
    // The clock moves by whole microseconds, 16667 a frame, so after 90 frames it reads 1500030
    // and not 1500000.
    EXPECT_EQ(clock().ticks_usec(), 90u * 16667u);
}

} // namespace
} // namespace eng
