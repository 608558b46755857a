#pragma once

// A running scene tree on a manual clock, with time scale and randomness reset, for tests that
// step frames. Tear-down also checks that no object or coroutine outlived the tree: a leak there
// is a lifetime fault the test would otherwise hide. Game fixtures use the same TreeChecks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/clock.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/task.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

// What a test that runs a tree sets up around it: the manual clock, the random source seeded
// (and put back afterwards), the time scale and message queue cleared. finish() destroys the
// tree first, then fails the test for every object or coroutine that outlived it.
class TreeChecks {
public:
    static constexpr uint64_t SEED = 20260101;

    TreeChecks() = default;
    TreeChecks(const TreeChecks&) = delete;
    TreeChecks& operator=(const TreeChecks&) = delete;
    // A tree's test that skipped finish() still gets its clock and random source back.
    ~TreeChecks() {
        if (!_started) return;
        ADD_FAILURE() << "the tear-down skipped the leak check";
        _restore();
    }

    // A new tree, made after counting what lives before it.
    std::unique_ptr<SceneTree> start() {
        Engine::get(); // a process-wide object: create it before counting live ones
        _old_clock = set_clock(std::make_unique<ManualClock>());
        _old_random = global_random().get_state();
        global_random().seed(SEED);
        Engine::get().reset_time_scale();
        MessageQueue::get().clear();
        _objects_before = ObjectDB::live_count();
        _tasks_before = TaskRegistry::count();
        _started = true;
        return std::make_unique<SceneTree>();
    }

    void finish(std::unique_ptr<SceneTree>& tree) {
        tree.reset();
        MessageQueue::get().clear();
        _restore();
        EXPECT_EQ(TaskRegistry::count(), _tasks_before) << "coroutines outlived the tree";
        EXPECT_EQ(ObjectDB::live_count(), _objects_before) << "objects outlived the tree";
    }

private:
    void _restore() {
        _started = false;
        Engine::get().reset_time_scale();
        set_clock(std::move(_old_clock));
        global_random().set_state(_old_random);
    }

    bool _started = false;
    std::unique_ptr<Clock> _old_clock;
    RandomState _old_random;
    size_t _objects_before = 0;
    size_t _tasks_before = 0;
};

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override { tree = _checks.start(); }
    void TearDown() override { _checks.finish(tree); }

    Node* root() const { return tree->get_root(); }

    // A new node of class T named `name`, added under `parent` (left orphaned when parent is null).
    template <class T = Node>
    T* make(const char* name, Node* parent = nullptr) {
        T* n = new T();
        n->set_name(name);
        if (parent) parent->add_child(n);
        return n;
    }

    std::unique_ptr<SceneTree> tree;

private:
    TreeChecks _checks;
};

} // namespace eng
