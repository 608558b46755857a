// The d-pad repeat in a menu: a held direction walks the focus down a column of buttons, while
// a polling screen still sees one fresh press.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "src/ui_elements/gamepad_dpad_echo.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

class GamepadDpadEchoTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        auto* column = place<eng::VBoxContainer>("Column", {0, 0, 60, 190});
        for (int i = 0; i < 40; ++i) {
            auto* b = make<eng::Button>(eng::cat("B", i).c_str(), column);
            b->set_custom_minimum_size({60, 4});
            b->connect("focus_entered", eng::Callable::from_function(nullptr, [this](std::span<const eng::Value>) -> eng::Value {
                           moves.push_back(frames);
                           return {};
                       }, "echo-focus"));
            buttons.push_back(b);
        }
        echo = open<GamepadDpadEcho>("src/ui_elements/gamepad_dpad_echo");
        ASSERT_NE(echo, nullptr);
        settle();
        buttons[0]->grab_focus();
        moves.clear();
    }
    // Holds the d-pad's down for `seconds`, stepping frame by frame; counts the frames in which
    // a polling screen sees a fresh ui_down.
    void hold_down(double seconds, int button = eng::JOY_BUTTON_DPAD_DOWN) {
        eng::Input& input = eng::Input::get();
        input.push_device_event(eng::InputEventJoypadButton::make(button, true, 0));
        const int n = int(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) {
            if (input.is_action_just_pressed("ui_down")) ++fresh;
            tree->step_frame();
            ++frames;
        }
        input.push_device_event(eng::InputEventJoypadButton::make(button, false, 0));
        for (int i = 0; i < 30; ++i) {
            tree->step_frame();
            ++frames;
        }
    }

    GamepadDpadEcho* echo = nullptr;
    std::vector<eng::Button*> buttons;
    std::vector<int> moves; // frame of each focus move, counted from the press
    int frames = 0;
    int fresh = 0;
};

TEST_F(GamepadDpadEchoTest, HeldDirectionsRepeatAfterTheDelay) {
    struct Case {
        const char* name;
        double hold;   // s
        size_t repeats; // injected presses, besides the real one
    };
    // 0.3 s to the first repeat, then one every 0.05 s while held.
    const Case cases[] = {{"0.2 s tap", 0.2, 0}, {"1 s hold", 1.0, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buttons[0]->grab_focus();
        moves.clear();
        frames = 0;
        fresh = 0;
        hold_down(c.hold);
        ASSERT_GE(moves.size(), 1u);
        EXPECT_EQ(moves[0], 0) << "the real press moves the focus at once";
        EXPECT_NEAR(double(moves.size() - 1), double(c.repeats), 1.0);
        if (moves.size() > 1) {
            EXPECT_NEAR(moves[1] / 60.0, GamepadDpadEcho::FIRST_DELAY, 2.0 / 60.0);
            for (size_t i = 2; i < moves.size(); ++i)
                EXPECT_NEAR((moves[i] - moves[i - 1]) / 60.0, GamepadDpadEcho::REPEAT_TIME, 1.5 / 60.0) << i;
            EXPECT_LT(moves.back(), int(c.hold * 60 + 0.5)) << "nothing after the release";
        }
        EXPECT_EQ(fresh, 1) << "polling screens see one press";
        EXPECT_TRUE(echo->get_held().empty());
        EXPECT_FALSE(eng::Input::get().is_action_pressed("ui_down"));
    }
}

TEST_F(GamepadDpadEchoTest, NothingRepeatsWhenInactiveOrForOtherButtons) {
    echo->active = false;
    hold_down(1.0);
    EXPECT_EQ(moves.size(), 1u) << "inactive: only the real press";
    echo->active = true;
    moves.clear();
    hold_down(1.0, eng::JOY_BUTTON_A);
    EXPECT_TRUE(moves.empty()) << "a is no direction";
}

} // namespace
} // namespace qv
