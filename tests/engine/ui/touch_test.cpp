// The on-screen controls of touch screens: buttons that hold an action while a finger is on
// them, and the virtual stick's reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/touch_screen_button.hpp"
#include "engine/ui/virtual_joystick.hpp"
#include "tests/support/ui_fixture.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

class TouchButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        map().add_action("jump");
        button = make<TouchScreenButton>("A", root());
        button->set_position(Vector2(100, 50));
        auto box = Ref<RectangleShape2D>::make();
        box->set_extents(Vector2(10, 10)); // 90..110 x 40..60 on screen
        button->set_shape(box);
        button->set_action("jump");
        record(button, "pressed");
        record(button, "released");
    }
    TouchScreenButton* button = nullptr;
};

TEST_F(TouchButtonTest, HoldsItsActionWhileTheFingerIsOnIt) {
    touch(0, Vector2(95, 45), true);
    EXPECT_TRUE(button->is_pressed());
    EXPECT_TRUE(input().is_action_pressed("jump"));
    tree->step_frame();
    EXPECT_TRUE(input().is_action_pressed("jump")) << "held across frames";
    touch(0, Vector2(95, 45), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, (Strings{"A:pressed", "A:released"}));
}

TEST_F(TouchButtonTest, ATouchOutsideTheShapeDoesNothing) {
    touch(0, Vector2(111, 45), true);
    touch(0, Vector2(111, 45), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, Strings{});
}

TEST_F(TouchButtonTest, OnlyTheFingerThatPressedItLetsGo) {
    touch(0, Vector2(95, 45), true);
    touch(1, Vector2(105, 55), true); // a second finger on the same button
    touch(1, Vector2(105, 55), false);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    touch(0, Vector2(95, 45), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, (Strings{"A:pressed", "A:released"}));
}

TEST_F(TouchButtonTest, SlidingInAndOutCountsOnlyWithPassbyPress) {
    touch(0, Vector2(50, 45), true);
    drag(0, Vector2(95, 45));
    EXPECT_FALSE(button->is_pressed()) << "without pass-by a finger must land on it";
    touch(0, Vector2(95, 45), false);
    button->set_passby_press(true);
    touch(0, Vector2(50, 45), true);
    drag(0, Vector2(95, 45));
    EXPECT_TRUE(input().is_action_pressed("jump"));
    drag(0, Vector2(150, 45));
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, (Strings{"A:pressed", "A:released"}));
}

TEST_F(TouchButtonTest, AConvexPolygonShapeIsTestedByItsOutline) {
    auto triangle = Ref<ConvexPolygonShape2D>::make();
    triangle->set_points({Vector2(0, 0), Vector2(20, 0), Vector2(0, 20)});
    button->set_shape(triangle);
    button->set_shape_centered(false);
    struct Case {
        Vector2 at;
        bool hits;
    };
    const Case cases[] = {{{102, 52}, true}, {{118, 51}, true}, {{118, 68}, false} /* in the box, not the triangle */,
                          {{99, 52}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(button->is_point_inside(c.at), c.hits);
    }
}

TEST_F(TouchButtonTest, HidingItOrLeavingTheTreeLetsGo) {
    touch(0, Vector2(95, 45), true);
    button->hide();
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, (Strings{"A:pressed", "A:released"}));
    button->show();
    events.clear();
    touch(1, Vector2(95, 45), true);
    root()->remove_child(button);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, Strings{"A:pressed"}) << "leaving lets go quietly";
    delete_object(button);
}

TEST_F(TouchButtonTest, WithoutAnActionItOnlyReports) {
    button->set_action("");
    touch(0, Vector2(95, 45), true);
    EXPECT_TRUE(button->is_pressed());
    EXPECT_FALSE(input().is_action_pressed("jump"));
    EXPECT_EQ(events, Strings{"A:pressed"});
}

TEST_F(TouchButtonTest, MenusMoveOnItsPressLikeOnAKey) {
    button->set_action("ui_down");
    auto* menu = place("Menu", Rect2(0, 0, 60, 60));
    auto* top = place<Button>("Top", Rect2(10, 10, 40, 12), menu);
    auto* bottom = place<Button>("Bottom", Rect2(10, 30, 40, 12), menu);
    top->grab_focus();
    touch(0, Vector2(95, 45), true);
    EXPECT_TRUE(bottom->has_focus());
}

TEST_F(TouchButtonTest, TheMouseWorksItWhenAskedTo) {
    click(Vector2(95, 45));
    EXPECT_EQ(events, Strings{}) << "a mouse is not a finger";
    button->set_mouse_as_touch(true);
    mouse_button(Vector2(95, 45), true);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    mouse_button(Vector2(95, 45), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
    input().set_emulate_touch_from_mouse(true); // or for every touch control at once
    button->set_mouse_as_touch(false);
    mouse_button(Vector2(95, 45), true);
    EXPECT_TRUE(input().is_action_pressed("jump"));
    mouse_button(Vector2(95, 45), false);
    EXPECT_FALSE(input().is_action_pressed("jump"));
}

// ---------------------------------------------------------------- virtual stick

class JoystickTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        stick = place<VirtualJoystick>("VirtualJoystick", Rect2(20, 100, 60, 60)); // centre (50, 130), radius 30
        stick->connect("position_changed", Callable::from_function(nullptr, [this](std::span<const Value> args) -> Value {
                           reports.push_back(args[0].to_vector2());
                           return {};
                       }));
        record(stick, "released");
    }
    VirtualJoystick* stick = nullptr;
    std::vector<Vector2> reports;
};

TEST_F(JoystickTest, ReportsEveryMoveAndOnceMoreWhenLetGo) {
    touch(0, Vector2(50, 130), true);
    drag(0, Vector2(65, 130));
    drag(0, Vector2(50, 100));
    drag(0, Vector2(200, 130)); // beyond the rim: full tilt
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], Vector2()) << "the first touch, at the centre";
    EXPECT_EQ(reports[1], Vector2(0.5, 0));
    EXPECT_EQ(reports[2], Vector2(0, -1));
    EXPECT_EQ(reports[3], Vector2(1, 0));
    EXPECT_EQ(events, Strings{});
    touch(0, Vector2(200, 130), false);
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[4], Vector2()) << "letting go is reported as the centre";
    EXPECT_EQ(events, Strings{"VirtualJoystick:released"});
    drag(0, Vector2(65, 130));
    EXPECT_EQ(reports.size(), 5u) << "nothing more until the next touch";
}

TEST_F(JoystickTest, SmallMovesStayInTheDeadZone) {
    touch(0, Vector2(50, 130), true);
    drag(0, Vector2(54, 130)); // 4 px of 30: under the 20 % dead zone
    EXPECT_EQ(reports.back(), Vector2());
    EXPECT_TRUE(stick->get_directions(reports.back()).empty());
}

TEST_F(JoystickTest, OtherFingersAndTouchesOutsideAreIgnored) {
    touch(0, Vector2(150, 130), true); // outside
    EXPECT_FALSE(stick->is_pressed());
    touch(1, Vector2(50, 130), true);
    touch(2, Vector2(60, 130), true);
    drag(2, Vector2(80, 130));
    touch(2, Vector2(80, 130), false);
    EXPECT_TRUE(stick->is_pressed());
    EXPECT_EQ(reports.size(), 1u) << "only the first finger steers";
}

TEST_F(JoystickTest, StopLetsGoAsIfTheFingerLifted) {
    touch(0, Vector2(50, 130), true);
    drag(0, Vector2(50, 160));
    stick->stop();
    EXPECT_FALSE(stick->is_pressed());
    EXPECT_EQ(reports.back(), Vector2());
    EXPECT_EQ(events, Strings{"VirtualJoystick:released"});
    touch(0, Vector2(50, 160), false);
    EXPECT_EQ(events.size(), 1u) << "the late lift is not a second release";
}

TEST_F(JoystickTest, DirectionsOfAPosition) {
    struct Case {
        Vector2 at;
        Strings dirs;
    };
    const Case cases[] = {
        {{-1, 0}, {"left"}},          {{1, 0.2}, {"right"}},           {{0, -0.8}, {"up"}},
        {{0.7, 0.7}, {"right", "down"}}, {{-0.6, -0.6}, {"left", "up"}}, {{0, 0}, {}},
        {{0.3, -1}, {"up"}} /* 17 degrees off up */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Strings got;
        for (const Value& v : stick->get_directions(c.at)) got.push_back(v.to_string());
        EXPECT_EQ(got, c.dirs);
    }
}

TEST_F(JoystickTest, ADynamicStickCentresWhereTheFingerLands) {
    stick->set_joystick_mode(VirtualJoystick::JOYSTICK_DYNAMIC);
    touch(0, Vector2(30, 110), true);
    drag(0, Vector2(45, 110));
    EXPECT_EQ(reports.back(), Vector2(0.5, 0));
}

} // namespace
} // namespace eng
