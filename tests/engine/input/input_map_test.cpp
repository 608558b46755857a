/*
 * Tests the action map: which events can be bound to an action, which actions an incoming event
 * answers to, and how a map is read from data and written back. Bindings are changed through
 * map(), while matching is asked of the event, which consults that same map. is_action says that
 * an event concerns an action at all, releases included; is_action_pressed and is_action_released
 * tell the two apart. The tests rely on the default ui_ actions and add names of their own beside
 * them.
 */
#include "engine/input/input_map.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/json.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {
namespace {

class InputMapTest : public InputFixture {
protected:
    // Turns a literal into the Value that load_from_value takes, with whole numbers kept as ints.
    // The check is an EXPECT because GoogleTest's ASSERT macros need a function that returns void.
    static Value json(const char* text) {
        Value v;
        JsonOptions o;
        o.integers_as_int = true;
        EXPECT_TRUE(ok(parse_json(text, v, nullptr, o))) << text;
        return v;
    }
};

TEST_F(InputMapTest, DefaultMapHasTheInterfaceActions) {
    for (const char* action : {"ui_accept", "ui_select", "ui_cancel", "ui_focus_next", "ui_focus_prev", "ui_left",
                               "ui_right", "ui_up", "ui_down"})
        EXPECT_TRUE(map().has_action(action)) << action;
    // The first key of an action is what the settings file seeds its keyboard binding with.
    auto first = map().action_get_first_key_or_mouse_event("ui_accept");
    // An ASSERT, since the next line goes through the pointer.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->as_text(), "Enter");
    EXPECT_EQ(map().action_get_first_key_or_mouse_event("ui_focus_prev")->as_text(), "Shift+Tab");
}

TEST_F(InputMapTest, EventsKeepTheirOrderAndDuplicatesAreRefused) {
    map().add_action("jump");
    map().action_add_event("jump", InputEventKey::make('X'));
    map().action_add_event("jump", InputEventMouseButton::make(MOUSE_BUTTON_LEFT));
    map().action_add_event("jump", InputEventJoypadButton::make(JOY_BUTTON_A, true, InputEvent::DEVICE_ALL));
    // The second argument of make is the pressed state, which plays no part when bindings are
    // compared.
    map().action_add_event("jump", InputEventKey::make('X', false)); // the same binding
    map().action_add_event("jump", InputEventAction::make("ui_up"));   // actions are no bindings
    map().action_add_event("jump", Ref<InputEventMouseMotion>::make());
    auto list = map().get_action_list("jump");
    // Three of the six adds count. As an ASSERT, the size check also keeps the indexing below in
    // range.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->as_text(), "X");
    EXPECT_EQ(list[1]->as_text(), "M1");
    EXPECT_EQ(list[2]->as_text(), "Joypad Button 0");
    EXPECT_TRUE(map().action_has_event("jump", InputEventKey::make('X')));
    // Modifiers do belong to a binding: Shift+X is not the same binding as X, although pressing it
    // can still trigger a plain X, as TheMostSpecificChordWins shows.
    EXPECT_FALSE(map().action_has_event("jump", InputEventKey::make('X' | KEY_MASK_SHIFT)));

    // Erasing goes by what the event describes, so a newly made equal event finds the bound one.
    map().action_erase_event("jump", InputEventMouseButton::make(MOUSE_BUTTON_LEFT));
    EXPECT_EQ(map().get_action_list("jump").size(), 2u);
}

TEST_F(InputMapTest, EraseJoypadEventsKeepsKeysAndMouse) {
    map().add_action("attack");
    map().action_add_event("attack", InputEventKey::make('C'));
    map().action_add_event("attack", InputEventJoypadButton::make(JOY_BUTTON_X, true, -1));
    map().action_add_event("attack", InputEventJoypadMotion::make(JOY_AXIS_TRIGGER_RIGHT, 1.0, -1));
    map().action_add_event("attack", InputEventMouseButton::make(MOUSE_BUTTON_LEFT));
    // Both the button and the trigger axis go; the two bindings that stay keep their order.
    map().action_erase_joypad_events("attack");
    auto list = map().get_action_list("attack");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->as_text(), "C");
    EXPECT_EQ(list[1]->as_text(), "M1");
}

TEST_F(InputMapTest, DeviceMinusOneAnswersEveryDevice) {
    map().add_action("any_pad");
    map().action_add_event("any_pad", InputEventJoypadButton::make(JOY_BUTTON_A, true, InputEvent::DEVICE_ALL));
    map().add_action("first_pad");
    map().action_add_event("first_pad", InputEventJoypadButton::make(JOY_BUTTON_A, true, 0));
    // Device 3, for example, answers any_pad but not first_pad, which is bound to device 0 alone.
    for (int device : {0, 1, 3}) {
        auto e = InputEventJoypadButton::make(JOY_BUTTON_A, true, device);
        EXPECT_TRUE(e->is_action("any_pad")) << device;
        EXPECT_EQ(e->is_action("first_pad"), device == 0) << device;
    }
}

TEST_F(InputMapTest, AxisBindingsHaveTwoSides) {
    struct Case {
        double value;
        bool left, right;       // belongs to
        bool left_pressed, right_pressed;
    };
    // ui_left and ui_right share the axis with opposite signs, and the dead zone is 0.5. So -0.8
    // presses ui_left, while -0.3 still belongs to it, but not as a press. 0.0 has no side and
    // must belong to both, or an action held by the stick would stay held once it springs back to
    // the centre.
    const Case cases[] = {
        {-0.8, true, false, true, false},
        {-0.3, true, false, false, false}, // inside the dead zone: a release of the left side
        {0.0, true, true, false, false},   // centred: a release of both
        {0.9, false, true, false, true},
    };
    for (const Case& c : cases) {
        auto e = InputEventJoypadMotion::make(JOY_AXIS_LEFT_X, c.value);
        EXPECT_EQ(e->is_action("ui_left"), c.left) << c.value;
        EXPECT_EQ(e->is_action("ui_right"), c.right) << c.value;
        EXPECT_EQ(e->is_action_pressed("ui_left"), c.left_pressed) << c.value;
        EXPECT_EQ(e->is_action_pressed("ui_right"), c.right_pressed) << c.value;
    }
    auto e = InputEventJoypadMotion::make(JOY_AXIS_LEFT_X, -0.75);
    // Strength is measured from the edge of the dead zone, so it starts at 0 there and reaches 1
    // at full deflection. For ui_left the distance counts, not the minus sign.
    EXPECT_DOUBLE_EQ(e->get_action_strength("ui_left"), 0.5); // (0.75 - 0.5) / (1 - 0.5)
}

// A chord presses the bindings that name most of its modifiers; extra modifiers do not stop a
// plain binding when nothing more specific is bound.
TEST_F(InputMapTest, TheMostSpecificChordWins) {
    map().add_action("jump");
    map().action_add_event("jump", InputEventKey::make('X'));
    // Tab is bound to ui_focus_next and Shift+Tab to ui_focus_prev. This event fits both, but only
    // the second binding names Shift, so ui_focus_next must not answer; otherwise one key press
    // would ask for both directions.
    auto shift_tab = InputEventKey::make(KEY_TAB | KEY_MASK_SHIFT);
    EXPECT_TRUE(shift_tab->is_action_pressed("ui_focus_prev"));
    EXPECT_FALSE(shift_tab->is_action("ui_focus_next"));
    EXPECT_TRUE(InputEventKey::make(KEY_TAB)->is_action_pressed("ui_focus_next"));
    EXPECT_FALSE(InputEventKey::make(KEY_TAB)->is_action("ui_focus_prev"));
    // No binding names Shift+X, so plain X answers.
    EXPECT_TRUE(InputEventKey::make('X' | KEY_MASK_SHIFT)->is_action_pressed("jump"));
    // Letting go ignores modifiers, so releasing Shift first never leaves an action held.
    EXPECT_TRUE(InputEventKey::make(KEY_TAB, false)->is_action_released("ui_focus_prev"));
}

TEST_F(InputMapTest, EchoesArePressesOnlyWhenAskedFor) {
    // The third argument marks the event as a key repeat.
    auto echo = InputEventKey::make(KEY_ENTER, true, true);
    EXPECT_FALSE(echo->is_action_pressed("ui_accept"));
    EXPECT_TRUE(echo->is_action_pressed("ui_accept", true));
    EXPECT_TRUE(InputEventAction::make("ui_accept")->is_action_pressed("ui_accept"));
    // An action event answers to the name it carries and to no other.
    EXPECT_FALSE(InputEventAction::make("ui_accept")->is_action("ui_cancel"));
}

TEST_F(InputMapTest, LoadsAMapKeptAsDataAndWritesItBack) {
    std::string error;
    ASSERT_TRUE(ok(map().load_from_value(json(R"({
        "jump": {"deadzone": 0.4, "events": [{"type": "key", "key": "X"}, {"type": "joy_button", "button": 0}]},
        "attack": {"events": [{"type": "mouse_button", "button": 1},
                              {"type": "joy_motion", "axis": 7, "value": 1, "device": 0}]}
    })"), error)))
        << error;
    // Loading replaces the whole map: the ui_ actions are gone, and the order is that of the data.
    EXPECT_EQ(map().get_actions(), (std::vector<StringName>{"jump", "attack"}));
    EXPECT_DOUBLE_EQ(map().action_get_deadzone("jump"), 0.4);
    // A binding without "device" is for all devices; an explicit 0 is kept as 0.
    EXPECT_EQ(map().get_action_list("jump")[1]->get_device(), InputEvent::DEVICE_ALL);
    EXPECT_EQ(map().get_action_list("attack")[1]->get_device(), 0);

    // If to_value dropped or altered something that load_from_value reads, such as a dead zone or
    // a device, the text written after the reload could differ from this one.
    std::string before = to_json(map().to_value());
    ASSERT_TRUE(ok(map().load_from_value(map().to_value(), error))) << error;
    EXPECT_EQ(to_json(map().to_value()), before);
}

TEST_F(InputMapTest, BadMapsAreRefusedWholeAndSayWhere) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The faults range from a wrong outer shape down to a single field: an unknown name, a number
    // out of range (value 3, deadzone 2), a fraction where a whole number is needed. The misspelt
    // "event" must be refused too, or jump would quietly end up with no bindings.
    const Case cases[] = {
        {R"([1, 2])", "an action map must be an object"},
        {R"({"jump": 3})", "action \"jump\": must be an object"},
        {R"({"jump": {"events": [{"type": "key", "key": "Hyper"}]}})", "action \"jump\": event 0: unknown key \"Hyper\""},
        {R"({"jump": {"events": [{"type": "key", "key": "X", "colour": 1}]}})", "unknown field \"colour\""},
        {R"({"jump": {"events": [{"type": "wiggle"}]}})", "unknown event type \"wiggle\""},
        {R"({"jump": {"events": [{"type": "mouse_motion"}]}})", "cannot be bound to InputEventMouseMotion"},
        {R"({"jump": {"events": [{"type": "joy_motion", "axis": 6, "value": 3}]}})", "\"value\" must be from -1 to 1"},
        {R"({"jump": {"events": [{"type": "joy_button", "button": 1.5}]}})", "\"button\" must be a whole number"},
        {R"({"jump": {"deadzone": 2, "events": []}})", "\"deadzone\" must be from 0 to 1"},
        {R"({"jump": {"event": []}})", "unknown field \"event\""},
    };
    // Taken once, before the loop: a refused map changes nothing, so this text has to hold after
    // each case, and a map loaded halfway shows up at the case that caused it.
    std::string before = to_json(map().to_value());
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(map().load_from_value(json(c.text), error), Error::ERR_INVALID_DATA) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(to_json(map().to_value()), before) << c.text;
    }
}

} // namespace
} // namespace eng
