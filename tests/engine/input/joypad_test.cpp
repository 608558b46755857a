/*
 * Feeds raw button, axis and hat changes from a fake joystick through the input layer and checks
 * the events, polled state and actions that come out. A device listener turns joypad events into
 * short strings in a log; a test acts on the pad, then drains the log and compares. Mappings are
 * found by the pad's GUID and can be removed, restored or added while controls are held. Pads keep
 * their state between calls, so an expected result often depends on the steps before it.
 */
#include "engine/input/joypad.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/callable.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {
namespace {

// A pad whose raw layout is not ours (back on 6, start on 7, triggers on whole axes 2 and 5,
// the d-pad on a hat), described by a built-in mapping as the platform would supply it.
const std::string BUILTIN = std::string(FakeJoystick::GUID) +
                            ",Fake Pad,a:b0,b:b1,x:b2,y:b3,back:b6,guide:b8,start:b7,leftstick:b9,rightstick:b10,"
                            "leftshoulder:b4,rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
                            "leftx:a0,lefty:a1,rightx:a3,righty:a4,lefttrigger:a2,righttrigger:a5,";

// What the joypad layer sends, compactly: "b10+" (button 10 down), "a6=0.5" (axis 6 moved).
class JoypadTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The callback captures this, so its id is kept for TearDown. Events of other kinds match
        // neither cast and leave no entry.
        _listener = input().add_device_listener([this](const Ref<InputEvent>& e) {
            if (auto* b = dynamic_cast<const InputEventJoypadButton*>(e.get()))
                sent.push_back(cat("b", b->get_button_index(), b->is_pressed() ? "+" : "-"));
            else if (auto* m = dynamic_cast<const InputEventJoypadMotion*>(e.get()))
                sent.push_back(cat("a", m->get_axis(), "=", m->get_axis_value()));
        });
    }
    void TearDown() override {
        // Must happen while the object the callback points to still exists; a listener left behind
        // would write to a destroyed log.
        input().remove_device_listener(_listener);
        InputFixture::TearDown();
    }
    // Swapping with an empty vector returns the events and clears the log in one step, so a
    // comparison covers what was sent since the last call. Tests also call it and drop the result,
    // to discard events from their set-up.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(sent);
        return out;
    }
    // Names the platform the test runs on, because a mapping line for a different one is refused
    // with ERR_UNAVAILABLE.
    static std::string platform_field() { return cat("platform:", joy_mapping_platform(), ","); }

    std::vector<std::string> sent;

private:
    int _listener = 0;
};

using Sent = std::vector<std::string>;

TEST_F(JoypadTest, TheBuiltInMappingGivesTheGameNumbering) {
    FakeJoystick pad("Fake Pad", FakeJoystick::GUID, BUILTIN);
    ASSERT_TRUE(input().is_joy_known(pad.device()));
    struct Case {
        const char* what;
        std::function<void()> act;
        Sent expected;
    };
    // The cases share one pad and run in order: "back let go" releases what "back" pressed. Hat
    // values are bit sets (1 up, 2 right, 4 down, 8 left), so going from 1 to 2 | 4 releases up,
    // then presses down and right. A trigger on a whole axis is rescaled by (v + 1) / 2: raw -1
    // becomes 0, which the trigger already held, so nothing is sent.
    const Case cases[] = {
        {"bottom face", [&] { pad.button(0, true); }, {"b0+"}},
        {"back", [&] { pad.button(6, true); }, {"b10+"}},
        {"start", [&] { pad.button(7, true); }, {"b11+"}},
        {"left stick press", [&] { pad.button(9, true); }, {"b8+"}},
        {"hat up", [&] { pad.hat(0, 1); }, {"b12+"}},
        {"hat down and right", [&] { pad.hat(0, 2 | 4); }, {"b12-", "b13+", "b15+"}},
        {"left trigger first seen at rest", [&] { pad.axis(2, -1.0); }, {}},
        {"left trigger pulled", [&] { pad.axis(2, 1.0); }, {"a6=1"}},
        {"right stick x", [&] { pad.axis(3, 0.5); }, {"a2=0.5"}},
        {"back let go", [&] { pad.button(6, false); }, {"b10-"}},
        {"unmapped raw button", [&] { pad.button(12, true); }, {}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(take(), c.expected) << c.what;
    }
    // No case let go of start or the trigger, so polling must still show both.
    EXPECT_TRUE(input().is_joy_button_pressed(pad.device(), JOY_BUTTON_START));
    EXPECT_DOUBLE_EQ(input().get_joy_axis(pad.device(), JOY_AXIS_TRIGGER_LEFT), 1.0);
}

// A change of mapping under held controls must not leave anything stuck. What was down under the
// old numbers is released first, then the same physical controls are pressed under the new ones,
// without the pad sending anything.
TEST_F(JoypadTest, RemovingTheMappingReportsRawNumbersAndRestoringBringsItBack) {
    FakeJoystick pad("Fake Pad", FakeJoystick::GUID, BUILTIN);
    pad.button(6, true);
    pad.hat(0, 1);
    take();
    input().remove_joy_mapping(pad.guid());
    EXPECT_FALSE(input().is_joy_known(pad.device()));
    EXPECT_EQ(input().get_joy_mapping(pad.guid()), "");
    // Hats come after the 16 raw buttons: up is 16.
    EXPECT_EQ(take(), (Sent{"b10-", "b12-", "b6+", "b16+"}));
    // With no mapping the value passes through unscaled, on the raw axis number.
    pad.axis(5, 0.25);
    EXPECT_EQ(take(), (Sent{"a5=0.25"}));

    // The raw axis is sent back to 0 before its value reappears as the trigger, (0.25 + 1) / 2 =
    // 0.625; otherwise axis 5 would seem to stay deflected.
    input().restore_joy_mapping(pad.guid());
    EXPECT_TRUE(input().is_joy_known(pad.device()));
    // Raw axis 5 becomes the right trigger, a quarter of the way up its whole range.
    EXPECT_EQ(take(), (Sent{"b6-", "b16-", "b10+", "b12+", "a5=0", "a7=0.625"}));
}

// The calibration screen records raw numbers and stores them as a mapping line.
TEST_F(JoypadTest, AnAddedMappingReplacesTheBuiltInOne) {
    FakeJoystick pad("Fake Pad", FakeJoystick::GUID, BUILTIN);
    input().remove_joy_mapping(pad.guid());
    // The dpup field can use b16 because an unmapped hat's up direction is raw button 16, the
    // number a calibration would record.
    std::string line = cat(pad.guid(), ",Fake Pad,a:b1,b:b0,dpup:b16,righttrigger:a2,", platform_field());
    ASSERT_EQ(input().add_joy_mapping(line), Error::OK);
    EXPECT_EQ(input().get_joy_mapping(pad.guid()), line);
    take();
    // The line swaps the two face buttons, so raw 1 comes out as b0. Raw axis 2, the left trigger
    // in the built-in mapping, now drives the right one.
    pad.button(1, true);
    pad.hat(0, 1);
    pad.axis(2, 1.0);
    EXPECT_EQ(take(), (Sent{"b0+", "b12+", "a7=1"}));

    // Not asked to replace, an existing mapping stays.
    EXPECT_EQ(input().add_joy_mapping(cat(pad.guid(), ",Other,a:b5,"), false), Error::OK);
    // Declining to replace also returns OK, so the stored text is what tells the two outcomes
    // apart.
    EXPECT_EQ(input().get_joy_mapping(pad.guid()), line);
    EXPECT_TRUE(take().empty());
}

TEST_F(JoypadTest, BadMappingLinesAreRefusedAndChangeNothing) {
    FakeJoystick pad("Fake Pad", FakeJoystick::GUID, BUILTIN);
    struct Case {
        std::string line;
        Error error;
    };
    const std::string g = pad.guid();
    // Covers a missing or malformed GUID, no fields at all, an unknown source letter, a field
    // without a colon, a half-axis sign on a button as target or source, a hat with no direction
    // bit and a button number out of range. A well-formed line for another platform has its own
    // error code.
    const Case cases[] = {
        {"", Error::ERR_PARSE_ERROR},
        {"nonsense,Pad,a:b0,", Error::ERR_PARSE_ERROR},
        {"0300fade,Pad,a:b0,", Error::ERR_PARSE_ERROR},
        {g, Error::ERR_PARSE_ERROR},
        {g + ",Pad,a:q3,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,a,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,+a:b0,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,a:+b0,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,dpup:h0.0,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,a:b99999,", Error::ERR_PARSE_ERROR},
        {g + ",Pad,a:b0,platform:Nowhere,", Error::ERR_UNAVAILABLE},
    };
    for (const Case& c : cases) EXPECT_EQ(input().add_joy_mapping(c.line), c.error) << c.line;
    // Checked both as stored text and as behaviour: raw 6 must still come out as back, b10.
    EXPECT_EQ(input().get_joy_mapping(g), BUILTIN);
    take();
    pad.button(6, true);
    EXPECT_EQ(take(), (Sent{"b10+"}));
}

TEST_F(JoypadTest, HalvesInversionAndUnknownFields) {
    FakeJoystick pad("Fake Pad");
    // A sign before the target picks half of the output axis, a sign before the source picks half
    // of the input, and a trailing ~ inverts. The crc and hint fields name no control and must not
    // make the line fail, even with the extra colon inside hint.
    std::string line = cat(pad.guid(),
                           ",Pad,-leftx:b14,+leftx:b15,righty:a1~,lefttrigger:+a2,a:-a3,crc:1234,hint:!SDL_X:=1,");
    ASSERT_EQ(input().add_joy_mapping(line), Error::OK);
    take();
    struct Case {
        const char* what;
        std::function<void()> act;
        Sent expected;
    };
    // Buttons 14 and 15 push axis 0 to -1 and 1. Held together they tie, so the earlier value
    // stays and nothing is sent; releasing 14 leaves 1. A half axis is not rescaled: 0.5 gives
    // 0.5, and the other side reads 0.
    const Case cases[] = {
        {"button as the left half", [&] { pad.button(14, true); }, {"a0=-1"}},
        {"both halves: the stronger stays", [&] { pad.button(15, true); }, {}},
        {"left half let go", [&] { pad.button(14, false); }, {"a0=1"}},
        {"inverted axis", [&] { pad.axis(1, 0.5); }, {"a3=-0.5"}},
        {"upper half of an axis as a trigger", [&] { pad.axis(2, 0.5); }, {"a6=0.5"}},
        {"lower half is ignored", [&] { pad.axis(2, -0.5); }, {"a6=0"}},
        {"half axis as a button", [&] { pad.axis(3, -0.7); }, {"b0+"}},
        {"back under the threshold", [&] { pad.axis(3, -0.4); }, {"b0-"}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(take(), c.expected) << c.what;
    }
}

TEST_F(JoypadTest, HotPlugNumbersDevicesAndReleasesWhatTheyHeld) {
    std::vector<std::string> changes;
    Callable on_change = Callable::from_function(root(), [&](std::span<const Value> args) {
        changes.push_back(cat(args[0].to_int(), args[1].to_bool() ? " in" : " out"));
        return Value();
    }, "hotplug");
    input().connect("joy_connection_changed", on_change);

    // Held by pointer so that the pad can be unplugged mid-test by destroying it.
    auto first = std::make_unique<FakeJoystick>("Pad One", FakeJoystick::GUID, BUILTIN);
    FakeJoystick second("Pad Two", "0300000000000000000000000000beef");
    EXPECT_EQ(first->device(), 0);
    EXPECT_EQ(second.device(), 1);
    EXPECT_EQ(input().get_connected_joypads(), (std::vector<int>{0, 1}));
    EXPECT_EQ(input().get_joy_name(1), "Pad Two");
    EXPECT_EQ(input().get_joy_guid(1), "0300000000000000000000000000beef");
    EXPECT_FALSE(input().is_joy_known(1)) << "no mapping: raw numbers";

    map().add_action("jump");
    // Device -1 leaves the binding open to whichever pad sends the button, here device 0.
    map().action_add_event("jump", InputEventJoypadButton::make(JOY_BUTTON_A, true, -1));
    first->button(0, true);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    take();
    // Button 0 is still down at this point. Without a release on unplugging, the action would stay
    // pressed with no pad left to end it.
    first.reset();
    EXPECT_EQ(take(), (Sent{"b0-"}));
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(input().get_connected_joypads(), (std::vector<int>{1}));
    EXPECT_EQ(input().get_joy_name(0), "");

    FakeJoystick third("Pad Three");
    EXPECT_EQ(third.device(), 0) << "the lowest free number";
    EXPECT_EQ(changes, (std::vector<std::string>{"0 in", "1 in", "0 out", "0 in"}));
    // The callback writes to a local vector, so it must be gone before the test returns.
    input().disconnect("joy_connection_changed", on_change);
}

// A trigger bound to an action through the mapping presses it like a button.
TEST_F(JoypadTest, ATriggerPressesItsActionThroughTheMapping) {
    FakeJoystick pad("Fake Pad", FakeJoystick::GUID, BUILTIN);
    map().add_action("attack");
    map().action_add_event("attack", InputEventJoypadMotion::make(JOY_AXIS_TRIGGER_RIGHT, 1.0, -1));
    pad.axis(5, -1.0);
    EXPECT_FALSE(input().is_action_pressed("attack"));
    pad.axis(5, 0.5); // 0.75 of the trigger's travel
    EXPECT_TRUE(input().is_action_pressed("attack"));
    // (-0.5 + 1) / 2 = 0.25 of the travel, too little to keep the action pressed.
    pad.axis(5, -0.5);
    EXPECT_FALSE(input().is_action_pressed("attack"));
}

} // namespace
} // namespace eng
