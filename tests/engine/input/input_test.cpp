/*
 * Feeds key, joypad, mouse and injected action input to Input and checks the state it reports,
 * both between frames and from nodes inside a stepped tree. Input given before a frame leaves
 * press and release edges that the first physics step and the frame see once. EdgeProbe nodes
 * record these edges, one entry a step, so a test can compare the whole sequence. The held state
 * is separate from the edges and changes at once, without a step. Rumble and mouse mode go out
 * through an InputBackend, whose calls are recorded here.
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {
namespace {

// Reads one action's edges in both kinds of step, the way game code would.
class EdgeProbe : public Node {
    ENG_CLASS(EdgeProbe, Node)
public:
    void _physics_process(double) override {
        // The hook runs first, so a press it makes comes before this node's own reading in the
        // same step.
        if (on_physics) on_physics();
        physics.push_back(Input::get().is_action_just_pressed(action));
        physics_released.push_back(Input::get().is_action_just_released(action));
    }
    void _process(double) override {
        // One entry a frame, against one a physics step above; the lists differ in length when a
        // frame holds more than one physics step.
        idle.push_back(Input::get().is_action_just_pressed(action));
        idle_released.push_back(Input::get().is_action_just_released(action));
    }
    StringName action = "ui_accept";
    std::function<void()> on_physics;
    std::vector<bool> physics, physics_released, idle, idle_released;
};
ENG_REGISTER_CLASS(EdgeProbe);

class InputTest : public InputFixture {
protected:
    // The probe goes under root, where the tree steps it; its action is set before a step can read
    // it.
    EdgeProbe* probe(const char* action = "ui_accept") {
        auto* p = make<EdgeProbe>("Probe", root());
        p->action = action;
        return p;
    }
};

// Three ways to press and let go of an action within one frame; each must read as one fresh
// press, in the physics step and in the frame alike, and nothing the frame after.
TEST_F(InputTest, PressAndReleaseWithinOneFrameCountsAsOnePress) {
    struct Way {
        const char* name;
        std::function<void()> press, release;
    };
    // The first way goes through the key bound to ui_accept, the other two name the action
    // directly. The lambdas capture nothing, so they reach the singleton through Input::get().
    const Way ways[] = {
        {"key events", [] { key(KEY_ENTER); }, [] { key(KEY_ENTER, false); }},
        {"injected action events",
         [] { Input::get().parse_input_event(InputEventAction::make("ui_accept", true)); },
         [] { Input::get().parse_input_event(InputEventAction::make("ui_accept", false)); }},
        {"action_press and action_release", [] { Input::get().action_press("ui_accept"); },
         [] { Input::get().action_release("ui_accept"); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Drops what the previous way left behind, so its edges cannot count for this one.
        input().reset();
        EdgeProbe* p = probe();
        way.press();
        way.release();
        // The held state is already off, yet the coming frame must still report the press;
        // otherwise a tap shorter than a frame would be lost.
        EXPECT_FALSE(input().is_action_pressed("ui_accept"));
        tree->step_frames(2);
        EXPECT_EQ(p->physics, (std::vector<bool>{true, false}));
        EXPECT_EQ(p->idle, (std::vector<bool>{true, false}));
        EXPECT_EQ(p->physics_released, (std::vector<bool>{true, false}));
        EXPECT_EQ(p->idle_released, (std::vector<bool>{true, false}));
        // Freed so that the next way has a single probe in the tree.
        p->free();
    }
}

TEST_F(InputTest, JustPressedHoldsForOneStepOfEachKind) {
    EdgeProbe* p = probe();
    key(KEY_ENTER);
    EXPECT_TRUE(input().is_action_just_pressed("ui_accept")) << "between frames it counts for the frame to come";
    // A frame with two physics steps: only the first sees the press.
    tree->iteration(2.0 / 60.0);
    tree->step_frame();
    // Two of the physics entries come from the iteration of 2/60 s and one from step_frame, while
    // each of the two calls adds one frame entry.
    EXPECT_EQ(p->physics, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(p->idle, (std::vector<bool>{true, false}));
    EXPECT_TRUE(input().is_action_pressed("ui_accept"));
    key(KEY_ENTER, false);
    tree->step_frame();
    EXPECT_EQ(p->physics_released.back(), true);
    EXPECT_EQ(p->idle_released.back(), true);
}

// Pressed by code during a physics step: the rest of that step and the coming frame see it,
// the next physics step does not.
TEST_F(InputTest, APressDuringAPhysicsStepCountsForTheRestOfItAndTheFrame) {
    // Added ahead of the probe, so that its press lands before the probe's reading in the same
    // physics step.
    auto* injector = make<EdgeProbe>("Injector", root());
    EdgeProbe* p = probe();
    int step = 0;
    injector->on_physics = [&] {
        // The press falls in the second physics step, hence the true in the middle of both lists
        // below.
        if (++step == 2) Input::get().action_press("ui_accept");
    };
    tree->step_frames(3);
    EXPECT_EQ(p->physics, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(p->idle, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, SeveralPressesInOneStepCountOnce) {
    EdgeProbe* p = probe();
    key(KEY_ENTER);
    key(KEY_ENTER, false);
    // The last event is a press, so the action ends up held, while the two presses fold into one
    // edge.
    key(KEY_ENTER);
    tree->step_frames(2);
    EXPECT_EQ(p->physics, (std::vector<bool>{true, false}));
    EXPECT_TRUE(input().is_action_pressed("ui_accept"));
}

// Held by a key, the action takes an injected press (the d-pad repeat, the marimba keys)
// without a second fresh press, while the injected event still reaches the nodes.
class PressCounter : public Node {
    ENG_CLASS(PressCounter, Node)
public:
    void _input(const Ref<InputEvent>& e) override {
        // Key repeats are not counted, since is_action_pressed leaves them out unless asked for
        // them.
        if (e->is_action_pressed("ui_accept")) ++presses;
    }
    int presses = 0;
};
ENG_REGISTER_CLASS(PressCounter);

TEST_F(InputTest, AnInjectedPressOfAHeldActionIsNoSecondPress) {
    EdgeProbe* p = probe();
    auto* seen = make<PressCounter>("Seen", root());
    key(KEY_ENTER);
    tree->step_frame();
    input().parse_input_event(InputEventAction::make("ui_accept"));
    // This changes the state only and sends no event to the nodes, so the counter ends at 3 and
    // not 4.
    input().action_press("ui_accept");
    joy_button(JOY_BUTTON_A, true);
    tree->step_frame();
    EXPECT_EQ(p->physics, (std::vector<bool>{true, false}));
    EXPECT_EQ(p->idle, (std::vector<bool>{true, false}));
    EXPECT_EQ(seen->presses, 3) << "the key, the injected action event and the joypad button";
}

TEST_F(InputTest, AnActionStaysHeldWhileAnyOfItsInputsIs) {
    key(KEY_ENTER);
    joy_button(JOY_BUTTON_A, true);
    key(KEY_ENTER, false);
    // Button A is still down, so letting go of Enter may not release the action; one shared flag
    // for both inputs would fail here.
    EXPECT_TRUE(input().is_action_pressed("ui_accept"));
    joy_button(JOY_BUTTON_A, false);
    EXPECT_FALSE(input().is_action_pressed("ui_accept"));
}

// action_release lets go outright: a key still held stops counting until pressed again.
TEST_F(InputTest, ActionReleaseBeatsAHeldKey) {
    key(KEY_UP);
    tree->step_frame();
    input().action_release("ui_up");
    EXPECT_FALSE(input().is_action_pressed("ui_up"));
    EXPECT_TRUE(input().is_action_just_released("ui_up"));
    // The key itself is still down: the physical query follows the devices and ignores
    // action_release.
    EXPECT_TRUE(input().is_action_physically_pressed("ui_up"));
    key(KEY_UP, true, true); // the key repeats
    // A repeat is no new press; if it were, the action would come back by itself while the key
    // stays down.
    EXPECT_FALSE(input().is_action_pressed("ui_up"));
    key(KEY_UP, false);
    EXPECT_FALSE(input().is_action_physically_pressed("ui_up"));
    tree->step_frame();
    key(KEY_UP);
    EXPECT_TRUE(input().is_action_just_pressed("ui_up"));
}

TEST_F(InputTest, InjectedPressesAreNotPhysical) {
    // Held through code alone: no device input is down, so the physical query says no.
    input().action_press("ui_left");
    EXPECT_TRUE(input().is_action_pressed("ui_left"));
    EXPECT_FALSE(input().is_action_physically_pressed("ui_left"));
}

// A binding erased while its key is down must not leave the action held for good.
TEST_F(InputTest, ReleasingAnUnboundKeyStillLetsGo) {
    key(KEY_ENTER);
    map().action_erase_events("ui_accept");
    // No binding leads from Enter to ui_accept any more, so the release has to be matched to what
    // the key pressed earlier, not to the current map.
    key(KEY_ENTER, false);
    EXPECT_FALSE(input().is_action_pressed("ui_accept"));
}

TEST_F(InputTest, TriggerAxesActAsButtons) {
    map().add_action("attack");
    map().action_add_event("attack", InputEventJoypadMotion::make(JOY_AXIS_TRIGGER_RIGHT, 1.0, -1));
    struct Step {
        double value;
        bool pressed;
        bool just_pressed;
        double strength;
    };
    // The dead zone is 0.5 and the strength is (value - 0.5) / 0.5: 0.6 gives 0.2, 0.9 gives 0.8.
    // At exactly 0.5 the held action stays pressed with strength 0; 0.4 releases it, so 1.0 is a
    // fresh press.
    const Step steps[] = {
        {0.3, false, false, 0.0}, {0.6, true, true, 0.2}, {0.9, true, false, 0.8},
        {0.5, true, false, 0.0},  {0.4, false, false, 0.0}, {1.0, true, true, 1.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        // Device 2 reaches the action because the binding was made with device -1, which answers
        // every device.
        joy_axis(JOY_AXIS_TRIGGER_RIGHT, s.value, 2);
        EXPECT_EQ(input().is_action_pressed("attack"), s.pressed);
        EXPECT_EQ(input().is_action_just_pressed("attack"), s.just_pressed);
        EXPECT_NEAR(input().get_action_strength("attack"), s.strength, 1e-9);
        EXPECT_DOUBLE_EQ(input().get_joy_axis(2, JOY_AXIS_TRIGGER_RIGHT), s.value);
        // Uses up the edge of this step, so 0.9 after 0.6 reads as held but not as just pressed.
        tree->step_frame();
    }
}

TEST_F(InputTest, AStickSwingingAcrossReleasesTheOtherSide) {
    joy_axis(JOY_AXIS_LEFT_X, 0.9);
    EXPECT_TRUE(input().is_action_pressed("ui_right"));
    // The axis jumps past the centre with no event near 0, so this one event has to release
    // ui_right as well as press ui_left.
    joy_axis(JOY_AXIS_LEFT_X, -0.9);
    EXPECT_FALSE(input().is_action_pressed("ui_right"));
    EXPECT_TRUE(input().is_action_pressed("ui_left"));
    // The strength of ui_right less that of ui_left: 0 - (0.9 - 0.5) / 0.5 = -0.8.
    EXPECT_DOUBLE_EQ(input().get_axis("ui_left", "ui_right"), -0.8);
}

TEST_F(InputTest, DevicesAreTrackedOutsideActions) {
    key('W' | KEY_MASK_SHIFT);
    // Keys are tracked without their modifiers: pressed as Shift+W, asked for and let go as W.
    EXPECT_TRUE(input().is_key_pressed('W'));
    input().push_device_event(InputEventMouseButton::make(MOUSE_BUTTON_RIGHT, true, Vector2(3, 4)));
    EXPECT_TRUE(input().is_mouse_button_pressed(MOUSE_BUTTON_RIGHT));
    EXPECT_EQ(input().get_mouse_position(), Vector2(3, 4));
    joy_button(JOY_BUTTON_START, true, 1);
    EXPECT_TRUE(input().is_joy_button_pressed(1, JOY_BUTTON_START));
    EXPECT_FALSE(input().is_joy_button_pressed(0, JOY_BUTTON_START));
    key('W', false);
    EXPECT_FALSE(input().is_key_pressed('W'));
}

TEST_F(InputTest, MouseCanStandInForTouch) {
    input().set_emulate_touch_from_mouse(true);
    input().push_device_event(InputEventMouseButton::make(MOUSE_BUTTON_LEFT, true, Vector2(10, 20)));
    ASSERT_EQ(input().get_touches().size(), 1u);
    // The mouse poses as the touch with index 0, and letting go of the button removes that touch.
    EXPECT_EQ(input().get_touches().at(0), Vector2(10, 20));
    input().push_device_event(InputEventMouseButton::make(MOUSE_BUTTON_LEFT, false, Vector2(10, 20)));
    EXPECT_TRUE(input().get_touches().empty());
}

// Keeps each call as text in the order it came, so a test compares the whole log at once, and a
// call too many fails as well as a missing one.
class RecordingBackend : public InputBackend {
public:
    void set_mouse_mode(MouseMode mode) override { calls.push_back(cat("mouse ", int(mode))); }
    void start_joy_vibration(int device, double weak, double strong, double duration) override {
        calls.push_back(cat("rumble ", device, " ", weak, " ", strong, " ", duration));
    }
    void stop_joy_vibration(int device) override { calls.push_back(cat("stop ", device)); }
    std::vector<std::string> calls;
};

TEST_F(InputTest, ALaterRumbleReplacesARunningOne) {
    RecordingBackend backend;
    input().set_backend(&backend);
    input().start_joy_vibration(0, 0.4, 0.4, 0.5);
    tree->step_seconds(0.25);
    input().start_joy_vibration(0, 0.0, 1.0, 0.5);
    EXPECT_EQ(input().get_joy_vibration_strength(0), Vector2(0.0, 1.0));
    // This is 0.65 s after the first rumble began, past its 0.5 s, but only 0.4 s into the second.
    // If the end of the first still counted, the strength would be zero here.
    tree->step_seconds(0.4);
    EXPECT_EQ(input().get_joy_vibration_strength(0), Vector2(0.0, 1.0)) << "the second one runs its own time";
    // At 0.6 s the second rumble is over as well.
    tree->step_seconds(0.2);
    EXPECT_EQ(input().get_joy_vibration_strength(0), Vector2());
    // There is no "stop" entry: neither the replacement nor running out of time calls
    // stop_joy_vibration on the backend, which was given the duration at the start.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"rumble 0 0.4 0.4 0.5", "rumble 0 0 1 0.5"}));
}

TEST_F(InputTest, ARumbleWithoutDurationRunsUntilStopped) {
    RecordingBackend backend;
    input().set_backend(&backend);
    // The duration defaults to 0, which means no end; the backend receives that 0 as it is.
    input().start_joy_vibration(0, 0.8, 0.8);
    tree->step_seconds(120);
    EXPECT_EQ(input().get_joy_vibration_strength(0), Vector2(0.8, 0.8));
    input().stop_joy_vibration(0);
    EXPECT_EQ(input().get_joy_vibration_strength(0), Vector2());
    input().set_mouse_mode(MouseMode::HIDDEN);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"rumble 0 0.8 0.8 0", "stop 0", "mouse 1"}));
}

TEST_F(InputTest, AskingForAnUnknownActionSaysSoOnce) {
    LogCapture log;
    EXPECT_FALSE(input().is_action_pressed("jmup"));
    // A second query of the same unknown name, even through another method, adds no record, so a
    // check made in each frame does not flood the log.
    EXPECT_FALSE(input().is_action_just_pressed("jmup"));
    EXPECT_EQ(log.count("no action \"jmup\""), 1u);
}

} // namespace
} // namespace eng
