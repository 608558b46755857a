// The swipe area: one direction step per threshold of travel, from a finger or, when asked, the
// mouse, and nothing from touches that began elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/swipe_detector.hpp"
#include "tests/support/ui_fixture.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

class SwipeTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        area = place<SwipeDetector>("Map", Rect2(20, 20, 100, 80)); // 20..120 x 20..100 on screen
        area->set_threshold(10);
        record(area, "swipe_updated");
    }
    SwipeDetector* area = nullptr;
};

TEST_F(SwipeTest, EachThresholdOfTravelIsOneStepAlongTheLongerAxis) {
    struct Case {
        const char* what;
        std::vector<Vector2> path; // the drag's points after touching down at (60, 60)
        Strings steps;
    };
    const Case cases[] = {
        {"under the threshold", {{65, 60}, {69, 63}}, {}},
        {"right", {{65, 60}, {70, 61}}, {"Map:swipe_updated right Map"}},
        {"left", {{48, 62}}, {"Map:swipe_updated left Map"}},
        {"up", {{62, 49}}, {"Map:swipe_updated up Map"}},
        {"down, mostly", {{66, 75}}, {"Map:swipe_updated down Map"}},
        {"a long drag steps again from the last step",
         {{71, 60}, {78, 60}, {82, 60}},
         {"Map:swipe_updated right Map", "Map:swipe_updated right Map"}},
        {"followed out of the area", {{60, 110}}, {"Map:swipe_updated down Map"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        touch(0, Vector2(60, 60), true);
        for (Vector2 at : c.path) drag(0, at);
        touch(0, c.path.back(), false);
        EXPECT_EQ(events, c.steps);
        EXPECT_FALSE(area->is_swiping());
    }
}

TEST_F(SwipeTest, OnlyTheFingerThatLandedInsideCounts) {
    touch(0, Vector2(200, 60), true); // outside
    drag(0, Vector2(260, 60));
    EXPECT_FALSE(area->is_swiping());
    touch(1, Vector2(60, 60), true);
    touch(2, Vector2(60, 60), true); // a second finger inside is not followed
    drag(2, Vector2(90, 60));
    EXPECT_EQ(events, Strings{});
    drag(1, Vector2(60, 30));
    EXPECT_EQ(events, Strings{"Map:swipe_updated up Map"});
    touch(1, Vector2(60, 30), false);
    drag(1, Vector2(60, 0));
    EXPECT_EQ(events.size(), 1u) << "nothing after the lift";
}

TEST_F(SwipeTest, TheMouseSwipesOnlyWhenAskedTo) {
    mouse_button(Vector2(60, 60), true);
    move_mouse(Vector2(90, 60), mouse_button_mask(MOUSE_BUTTON_LEFT));
    mouse_button(Vector2(90, 60), false);
    EXPECT_EQ(events, Strings{}) << "a mouse is not a finger";
    area->set_mouse_as_touch(true);
    mouse_button(Vector2(60, 60), true);
    move_mouse(Vector2(60, 80), mouse_button_mask(MOUSE_BUTTON_LEFT));
    mouse_button(Vector2(60, 80), false);
    move_mouse(Vector2(60, 100), 0); // no button held: a hover
    EXPECT_EQ(events, Strings{"Map:swipe_updated down Map"});
}

TEST_F(SwipeTest, HidingOrStoppingForgetsTheDrag) {
    touch(0, Vector2(60, 60), true);
    area->hide();
    drag(0, Vector2(90, 60));
    area->show();
    drag(0, Vector2(120, 60));
    touch(3, Vector2(60, 60), true);
    area->stop();
    drag(3, Vector2(90, 60));
    EXPECT_EQ(events, Strings{});
    area->set_threshold(0); // refused
    area->set_threshold(-4);
    EXPECT_DOUBLE_EQ(area->get_threshold(), 10);
}

} // namespace
} // namespace eng
