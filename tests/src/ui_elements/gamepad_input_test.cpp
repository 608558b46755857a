// The gamepad tester lights the picture of each control while it is held, by the codes of the
// settings' controller section.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.hpp"
#include "src/ui_elements/gamepad_input.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Pushes made-up joypad events for device 0 into the input singleton and asks the tester scene by
// control name what is lit. The tests call open_tester first, since it fills the pointer the
// checks use, and button and axis settle the scene after each event so that is_lit sees its
// effect. One test goes through presses, axis moves and releases; the other changes a stored code
// before the scene opens.
class GamepadInputTest : public test::FrontEndTest {
protected:
    void open_tester() {
        tester = open<GamepadInput>("src/ui_elements/gamepad_input");
        ASSERT_NE(tester, nullptr);
    }
    void button(int index, bool pressed) {
        eng::Input::get().push_device_event(eng::InputEventJoypadButton::make(index, pressed, 0));
        settle();
    }
    void axis(int index, double value) {
        eng::Input::get().push_device_event(eng::InputEventJoypadMotion::make(index, value, 0));
        settle();
    }
    GamepadInput* tester = nullptr;
};

TEST_F(GamepadInputTest, ControlsLightWhileHeld) {
    start();
    open_tester();
    for (const char* name : {"a", "lefttrigger", "leftstick", "l_joy_right", "r_joy_up"}) EXPECT_FALSE(tester->is_lit(name)) << name;
    EXPECT_EQ(tester->get_text(), "") << "with the picture it writes no marks";

    struct Case {
        const char* name;
        bool is_button;
        int index;
        double value;
        const char* lit;
    };
    const Case cases[] = {
        {"button a", true, 0, 1.0, "a"},
        {"left stick's click", true, 8, 1.0, "leftstick"},
        {"left trigger, an axis", false, 6, 0.9, "lefttrigger"},
        {"left stick to the right", false, 0, 0.9, "l_joy_right"},
        {"right stick up", false, 3, -0.9, "r_joy_up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.is_button) button(c.index, true);
        else axis(c.index, c.value);
        EXPECT_TRUE(tester->is_lit(c.lit));
        EXPECT_FALSE(tester->is_lit("leftx")) << "a stick axis lights only its directions";
        // An axis is let go by sending it back to 0.0, a button by a pressed flag of false.
        if (c.is_button) button(c.index, false);
        else axis(c.index, 0.0);
        EXPECT_FALSE(tester->is_lit(c.lit));
    }
    // Nothing is asserted here: the two calls only have to get through a code without a picture.
    button(30, true); // no name has this code
    button(30, false);
}

TEST_F(GamepadInputTest, TheFirstNameWithACodeLights) {
    start();
    config->set_value("controller", "dpup", "b0"); // before a in stored order
    open_tester();
    // Code 0 now belongs to both dpup and a, so the earlier entry lights and a stays dark.
    button(0, true);
    EXPECT_TRUE(tester->is_lit("dpup"));
    EXPECT_FALSE(tester->is_lit("a"));
    button(0, false);
    EXPECT_FALSE(tester->is_lit("dpup"));
}

} // namespace
} // namespace qv
