// The input buffer: a press counts for 150 ms, once, from whichever input of the action made it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/clock.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/input_buffer.hpp"

namespace qv {
namespace {

class InputBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_clock = eng::set_clock(std::unique_ptr<eng::Clock>(clock = new eng::ManualClock()));
        // Moves the time well past the 150 ms window, so that a time of zero cannot pass for a
        // recent press.
        clock->advance_usec(10'000'000);
        eng::Input::get().reset();
        eng::InputMap::get().load_default();
        install_game_actions();
        buffer = new InputBuffer();
        tree.add_autoload("InputBuffer", buffer);
    }
    void TearDown() override {
        eng::Input::get().reset();
        eng::InputMap::get().load_default();
        eng::set_clock(std::move(old_clock));
    }
    void wait_ms(uint64_t ms) { clock->advance_usec(ms * 1000); }
    static void send(const eng::Ref<eng::InputEvent>& e) { eng::Input::get().push_device_event(e); }

    eng::ManualClock* clock = nullptr;
    std::unique_ptr<eng::Clock> old_clock;
    eng::SceneTree tree;
    InputBuffer* buffer = nullptr;
};

// One way to press jump. The event is made on demand, because each source is pressed twice and
// gets a fresh event each time.
struct Source {
    const char* name;
    eng::Ref<eng::InputEvent> (*press)();
};

TEST_F(InputBufferTest, PressCountsWithinTheWindowOnceFromEveryKindOfInput) {
    // Adds a mouse button and a trigger, so that the table below can press jump with those kinds
    // of input too.
    eng::InputMap::get().action_add_event("jump", eng::InputEventMouseButton::make(eng::MOUSE_BUTTON_MIDDLE, true));
    eng::InputMap::get().action_add_event("jump", eng::InputEventJoypadMotion::make(eng::JOY_AXIS_TRIGGER_RIGHT, 1.0, -1));
    const Source sources[] = {
        {"key", [] { return eng::Ref<eng::InputEvent>(eng::InputEventKey::make('X', true)); }},
        {"joypad button", [] { return eng::Ref<eng::InputEvent>(eng::InputEventJoypadButton::make(eng::JOY_BUTTON_A, true)); }},
        {"trigger", [] { return eng::Ref<eng::InputEvent>(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_TRIGGER_RIGHT, 0.9)); }},
        {"mouse", [] { return eng::Ref<eng::InputEvent>(eng::InputEventMouseButton::make(eng::MOUSE_BUTTON_MIDDLE, true)); }},
        {"action", [] { return eng::Ref<eng::InputEvent>(eng::InputEventAction::make("jump", true)); }},
    };
    for (const Source& s : sources) {
        // Drops the press that the previous source left unused in its too-old check.
        buffer->clear_timestamps();
        send(s.press());
        wait_ms(100);
        EXPECT_TRUE(buffer->is_action_press_buffered("jump")) << s.name;
        // Now 120 ms after the press and still inside the window: the refusal comes from the first
        // query having used the press up, not from its age.
        wait_ms(20);
        EXPECT_FALSE(buffer->is_action_press_buffered("jump")) << s.name << ": consumed";
        // Lets go of the input, so that the next send is a new press and not a hold.
        eng::Input::get().reset();
        send(s.press());
        wait_ms(200);
        EXPECT_FALSE(buffer->is_action_press_buffered("jump")) << s.name << ": too old";
        eng::Input::get().reset();
    }
}

TEST_F(InputBufferTest, EchoesAndHeldSticksAreOnePress) {
    send(eng::InputEventKey::make('X', true));
    wait_ms(100);
    // This query uses the press up, so a true answer after the repeat could come from the repeat
    // alone.
    ASSERT_TRUE(buffer->is_action_press_buffered("jump"));
    send(eng::InputEventKey::make('X', true, true)); // repeat
    EXPECT_FALSE(buffer->is_action_press_buffered("jump"));

    // The same for an axis: 0.8 is the press, and the move to 0.9 without a return to the middle
    // adds none.
    eng::InputMap::get().action_add_event("jump", eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, 1.0, -1));
    send(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, 0.8));
    ASSERT_TRUE(buffer->is_action_press_buffered("jump"));
    send(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, 0.9)); // still held
    EXPECT_FALSE(buffer->is_action_press_buffered("jump"));
}

TEST_F(InputBufferTest, StickDirectionKeepsItsSign) {
    // ui_joy_left is the left stick pushed left; ui_joy_right pushed right.
    send(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, 0.7));
    EXPECT_FALSE(buffer->is_action_press_buffered("ui_joy_left"));
    EXPECT_TRUE(buffer->is_action_press_buffered("ui_joy_right"));
    // Back through the centre, so the push to -0.7 starts from rest.
    send(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, 0.0));
    send(eng::InputEventJoypadMotion::make(eng::JOY_AXIS_LEFT_X, -0.7));
    // The earlier push to the right was used up by the query above; the left push must not renew
    // it.
    EXPECT_FALSE(buffer->is_action_press_buffered("ui_joy_right"));
    EXPECT_TRUE(buffer->is_action_press_buffered("ui_joy_left"));
}

// Z is bound to backdash here; jump is queried as well to show that the press is not recorded for
// it.
TEST_F(InputBufferTest, RecordsWhileThePauseHoldsTheTree) {
    tree.set_pause(true);
    send(eng::InputEventKey::make('Z', true));
    EXPECT_TRUE(buffer->is_action_press_buffered("backdash"));
    EXPECT_FALSE(buffer->is_action_press_buffered("jump"));
}

} // namespace
} // namespace qv
