#pragma once

// A running scene tree on a manual clock, with time scale and randomness reset, for tests that
// step frames. Tear-down also checks that no object or coroutine outlived the tree: a leak there
// is a lifetime fault the test would otherwise hide.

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

class TreeFixture : public ::testing::Test {
protected:
    static constexpr uint64_t SEED = 20260101;

    void SetUp() override {
        Engine::get(); // a process-wide object: create it before counting live ones
        _old_clock = set_clock(std::make_unique<ManualClock>());
        Engine::get().reset_time_scale();
        global_random().seed(SEED);
        MessageQueue::get().clear();
        _objects_before = ObjectDB::live_count();
        _tasks_before = TaskRegistry::count();
        tree = std::make_unique<SceneTree>();
    }

    void TearDown() override {
        tree.reset();
        MessageQueue::get().clear();
        Engine::get().reset_time_scale();
        set_clock(std::move(_old_clock));
        EXPECT_EQ(TaskRegistry::count(), _tasks_before) << "coroutines outlived the tree";
        EXPECT_EQ(ObjectDB::live_count(), _objects_before) << "objects outlived the tree";
    }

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
    std::unique_ptr<Clock> _old_clock;
    size_t _objects_before = 0;
    size_t _tasks_before = 0;
};

} // namespace eng
