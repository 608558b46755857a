/*
 * Sends events through a small scene tree and checks which nodes receive them, in what order and
 * when delivery stops. Listener nodes and the interface handler append to one shared log, and
 * optional hooks let a test act in the middle of delivery. An event passes through the input
 * callbacks, then the interface, then the unhandled callbacks and, for keys, a last key stage. The
 * tests cover handled events, pausing, nodes freed on the way, events sent from handlers and
 * callbacks switched off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene_tree.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {
namespace {

// Writes "input:Name" / "unhandled:Name" / "key:Name" into a shared log; a hook may act on the
// event (mark it handled, free a node, send another).
class Listener : public Node {
    ENG_CLASS(Listener, Node)
public:
    void _input(const Ref<InputEvent>& e) override { note("input", e); }
    void _unhandled_input(const Ref<InputEvent>& e) override { note("unhandled", e); }
    void _unhandled_key_input(const Ref<InputEvent>& e) override { note("key", e); }

    std::vector<std::string>* log = nullptr;
    std::function<void(const std::string& stage, const Ref<InputEvent>&)> hook;

private:
    // The entry is logged before the hook runs, and no member is touched after it, since the node
    // may be gone by then. Calling a local copy keeps the function alive even if the node that
    // stored it is destroyed.
    void note(const char* stage, const Ref<InputEvent>& e) {
        if (log) log->push_back(cat(stage, ":", get_name()));
        if (hook) {
            auto h = hook; // the hook may free this node
            h(stage, e);
        }
    }
};
ENG_REGISTER_CLASS(Listener);

// Overrides _input, but was told not to take input before it entered the tree.
class Deaf : public Listener {
    ENG_CLASS(Deaf, Listener)
public:
    // Entering the tree switches on the callbacks a class overrides; an explicit choice made
    // before that has to win.
    Deaf() { set_process_input(false); }
};
ENG_REGISTER_CLASS(Deaf);

class PropagationTest : public InputFixture {
protected:
    // Created without a parent so that the log is in place before the node enters the tree.
    Listener* listener(const char* name, Node* parent) {
        auto* l = make<Listener>(name, nullptr);
        l->log = &log;
        parent->add_child(l);
        return l;
    }
    // root -> A (A1, A2), B (B1)
    void build() {
        a = listener("A", root());
        a1 = listener("A1", a);
        a2 = listener("A2", a);
        b = listener("B", root());
        b1 = listener("B1", b);
        // The handler reads gui_hook when an event arrives, so a test can set or clear the hook
        // after build().
        tree->set_gui_input_handler([this](const Ref<InputEvent>& e) {
            log.push_back("gui");
            if (gui_hook) gui_hook(e);
        });
    }
    static Ref<InputEvent> enter() { return InputEventKey::make(KEY_ENTER); }

public:
    SceneTree& scene_tree() { return *tree; }
    std::vector<std::string> log;
    std::function<void(const Ref<InputEvent>&)> gui_hook;
    Listener *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *b1 = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PropagationTest, LastInTreeOrderFirstThenInterfaceThenUnhandled) {
    build();
    tree->input_event(enter());
    // Tree order is A, A1, A2, B, B1; delivery runs backwards through it, so children come before
    // their parent. Five nodes in three stages plus the interface make 16 entries.
    EXPECT_EQ(log, (Log{"input:B1", "input:B", "input:A2", "input:A1", "input:A", "gui", "unhandled:B1",
                        "unhandled:B", "unhandled:A2", "unhandled:A1", "unhandled:A", "key:B1", "key:B", "key:A2",
                        "key:A1", "key:A"}));
}

TEST_F(PropagationTest, OnlyKeysReachUnhandledKeyInput) {
    build();
    tree->input_event(InputEventJoypadButton::make(JOY_BUTTON_A));
    EXPECT_EQ(log.back(), "unhandled:A");
}

TEST_F(PropagationTest, HandledEventsGoNoFurther) {
    struct Case {
        const char* where;
        std::function<void(PropagationTest&)> arm;
        Log expected;
    };
    // One case for each point where delivery can be cut short. Marking the event stops it at once,
    // inside a stage as well: after A2 handles it, A1 and A get nothing.
    const Case cases[] = {
        {"in _input",
         [](PropagationTest& t) {
             t.a2->hook = [&t](const std::string& stage, const Ref<InputEvent>&) {
                 if (stage == "input") t.scene_tree().set_input_as_handled();
             };
         },
         {"input:B1", "input:B", "input:A2"}},
        {"in the interface",
         [](PropagationTest& t) { t.gui_hook = [&t](const Ref<InputEvent>&) { t.scene_tree().set_input_as_handled(); }; },
         {"input:B1", "input:B", "input:A2", "input:A1", "input:A", "gui"}},
        {"in _unhandled_input",
         [](PropagationTest& t) {
             t.b1->hook = [&t](const std::string& stage, const Ref<InputEvent>&) {
                 if (stage == "unhandled") t.scene_tree().set_input_as_handled();
             };
         },
         {"input:B1", "input:B", "input:A2", "input:A1", "input:A", "gui", "unhandled:B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        build();
        c.arm(*this);
        tree->input_event(enter());
        EXPECT_EQ(log, c.expected);
        // The flag outlives the event that set it and is cleared when the next one begins.
        EXPECT_TRUE(tree->is_input_handled());
        // The next event starts unhandled.
        a2->hook = nullptr;
        b1->hook = nullptr;
        gui_hook = nullptr;
        // Cleared so that the count of 16 covers the second event alone.
        log.clear();
        tree->input_event(enter());
        EXPECT_EQ(log.size(), 16u);
        EXPECT_FALSE(tree->is_input_handled());
        // The next round calls build() again; nodes left under the root would receive events too
        // and add to its log.
        a->free();
        b->free();
        log.clear();
    }
}

TEST_F(PropagationTest, PausedNodesAreSkipped) {
    build();
    tree->set_pause(true);
    // B1 has no pause mode of its own and still receives the event, so it follows its parent. The
    // interface handler runs during a pause as well.
    b->set_pause_mode(PauseMode::PROCESS);
    tree->input_event(InputEventJoypadButton::make(JOY_BUTTON_A));
    EXPECT_EQ(log, (Log{"input:B1", "input:B", "gui", "unhandled:B1", "unhandled:B"}));
}

TEST_F(PropagationTest, ANodeFreedByAHandlerIsSkipped) {
    build();
    a2->hook = [this](const std::string& stage, const Ref<InputEvent>&) {
        // A1 would have been next in line, so the list being walked must cope with a node that
        // vanishes. The stage check keeps the hook from freeing it again in the unhandled stage.
        if (stage == "input") a1->free();
    };
    tree->input_event(InputEventJoypadButton::make(JOY_BUTTON_A));
    EXPECT_EQ(log, (Log{"input:B1", "input:B", "input:A2", "input:A", "gui", "unhandled:B1", "unhandled:B",
                        "unhandled:A2", "unhandled:A"}));
}

// An event sent from a handler (an injected action) waits until the current one is done.
TEST_F(PropagationTest, EventsSentByHandlersFollowTheCurrentOne) {
    build();
    std::vector<std::string> seen;
    b1->hook = [&](const std::string& stage, const Ref<InputEvent>& e) {
        seen.push_back(cat(stage, " ", e->as_text()));
        // The type check ends the chain: the injected action passes through this same hook and
        // would otherwise send another without end.
        if (stage == "input" && dynamic_cast<const InputEventKey*>(e.get()))
            Input::get().parse_input_event(InputEventAction::make("ui_accept"));
    };
    Input::get().parse_input_event(enter());
    // Delivered on the spot, the action would appear right after "input Enter". It has no key
    // stage because it is not a key event.
    EXPECT_EQ(seen, (Log{"input Enter", "unhandled Enter", "key Enter", "input Action ui_accept",
                         "unhandled Action ui_accept"}));
}

TEST_F(PropagationTest, InputCallbacksSwitchOnUnlessTurnedOffFirst) {
    build();
    auto* deaf = make<Deaf>("Deaf", nullptr);
    deaf->log = &log;
    root()->add_child(deaf);
    EXPECT_FALSE(deaf->is_processing_input());
    EXPECT_TRUE(deaf->is_processing_unhandled_input());
    EXPECT_TRUE(a->is_processing_input());
    // A plain Node overrides no input callback, so nothing is switched on for it.
    auto* plain = make<Node>("Plain", root());
    EXPECT_FALSE(plain->is_processing_input());
    tree->input_event(enter());
    EXPECT_EQ(std::count(log.begin(), log.end(), "input:Deaf"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "unhandled:Deaf"), 1);
}

} // namespace
} // namespace eng
