/*
 * Checks the room's sensors: a probe that reports overlaps, a prompt that turns a key press into a
 * request, and a notifier that follows the camera's view area. The tests start most areas far
 * apart, move them together and step a frame so that the overlap is noticed, then read the
 * sensor's state and the counters its signals raise. Prompt tests need both the prompt and a
 * heroine whose HurtBox area enters it, and they send keys through the shared input.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

class SensorsTest : public RoomTest {
protected:
    void SetUp() override {
        // Process-wide input: nothing held or just pressed may come from an earlier test.
        eng::Input::get().reset();
        eng::InputMap::get().load_default();
        RoomTest::SetUp();
    }
    void TearDown() override {
        eng::Input::get().reset();
        RoomTest::TearDown();
    }
    // Farther out than any box used here reaches, the 170 x 96 view area included, so a node
    // placed here touches nothing near the origin.
    static constexpr eng::Vector2 FAR{1000, 1000};

    // The icon, timer and shape are attached before the prompt joins the room, so they are in
    // place when it enters the tree. The same goes for down_action. Its 0.5 s delay is 30 frames
    // of 1/60 s, which the step counts below depend on.
    InteractableArea2DIndicator* add_prompt(bool down_action = false) {
        auto* p = new InteractableArea2DIndicator();
        p->set_name("Prompt");
        p->down_action = down_action;
        auto* icon = new eng::Node2D();
        icon->set_name("HelperIconBtn");
        p->add_child(icon);
        auto* t = new eng::Timer();
        t->set_name("TimerAppearHelper");
        t->set_one_shot(true);
        t->set_wait_time(0.5);
        p->add_child(t);
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents({16, 16});
        cs->set_shape(shape);
        p->add_child(cs);
        room->add_child(p);
        p->connect("interact_requested", eng::Callable::from_function(p, [this](std::span<const eng::Value>) {
            ++requests;
            return eng::Value();
        }, "count"));
        return p;
    }
    // The heroine with her hurt area, far from everything.
    StandInPlayer* heroine() {
        StandInPlayer* p = add_player(FAR);
        add_area(p, {0, 0}, "HurtBox");
        return p;
    }
    // One frame sees the action go down and a second sees it released, so the next call counts as
    // a fresh press.
    void press(const char* action) {
        eng::Input::get().action_press(action);
        tree.step_frame();
        eng::Input::get().action_release(action);
        tree.step_frame();
    }
    // Members, not locals: the handlers can still run while the tree is torn down.
    int requests = 0;
    int entered = 0;
    int exited = 0;
};

TEST_F(SensorsTest, ProbeStaysTrueWhileAnyObjectIsStillInside) {
    auto* probe = add_area<Area2DCast>(room, {0, 0}, "Probe");
    eng::Area2D* a = add_area(room, FAR, "A");
    eng::Area2D* b = add_area(room, FAR, "B");
    probe->connect("object_entered", eng::Callable::from_function(probe, [this](std::span<const eng::Value>) { ++entered; return eng::Value(); }, "in"));
    probe->connect("object_exited", eng::Callable::from_function(probe, [this](std::span<const eng::Value>) { ++exited; return eng::Value(); }, "out"));
    tree.step_frame();
    EXPECT_FALSE(probe->is_colliding());

    a->set_position({2, 0});
    b->set_position({-2, 0});
    tree.step_frame();
    EXPECT_TRUE(probe->is_colliding());
    EXPECT_EQ(entered, 2);

    a->set_position(FAR);
    tree.step_frame();
    EXPECT_EQ(exited, 1);
    EXPECT_TRUE(probe->is_colliding()) << "B is still inside";

    // Being freed has to count as leaving, just as moving away does: the exit count goes to 2 and
    // nothing stays recorded as inside.
    b->queue_free();
    tree.step_frame();
    EXPECT_FALSE(probe->is_colliding());
    EXPECT_EQ(exited, 2);

    // Switched off later: it answers false even with something inside.
    a->set_position({0, 0});
    tree.step_frame();
    EXPECT_TRUE(probe->is_colliding());
    // No frame is stepped after this, so the answer has to change at once.
    probe->enabled = false;
    EXPECT_FALSE(probe->is_colliding());
}

TEST_F(SensorsTest, ProbeMadeDisabledNeverSignals) {
    auto* probe = new Area2DCast();
    // Set before the probe enters the tree; switching it off later is a different case, tested
    // above.
    probe->enabled = false;
    probe->set_name("Probe");
    auto* cs = new eng::CollisionShape2D();
    auto shape = eng::Ref<eng::RectangleShape2D>::make();
    shape->set_extents({8, 8});
    cs->set_shape(shape);
    probe->add_child(cs);
    room->add_child(probe);
    probe->connect("object_entered", eng::Callable::from_function(probe, [this](std::span<const eng::Value>) { ++entered; return eng::Value(); }, "in"));
    add_area(room, {0, 0}, "A");
    tree.step_frames(2);
    // A disabled probe answers false whatever it holds. Only with it switched on again does the
    // false below show that the overlap was not recorded.
    probe->enabled = true;
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(probe->is_colliding());
}

TEST_F(SensorsTest, ProbeWatchingBodiesIgnoresAreas) {
    auto* probe = new Area2DCast();
    // Chosen before the probe joins the room, with an area right on top of it, so only the kind of
    // object can explain the false.
    probe->detect = Area2DCast::BODY;
    probe->set_name("Probe");
    auto* cs = new eng::CollisionShape2D();
    auto shape = eng::Ref<eng::RectangleShape2D>::make();
    shape->set_extents({8, 8});
    cs->set_shape(shape);
    probe->add_child(cs);
    room->add_child(probe);
    add_area(room, {0, 0}, "A");
    tree.step_frames(2);
    EXPECT_FALSE(probe->is_colliding());
}

TEST_F(SensorsTest, PromptRequestsOnAFreshPressOnlyAndAfterItsDelay) {
    auto* prompt = add_prompt();
    StandInPlayer* p = heroine();
    tree.step_frame();
    EXPECT_FALSE(prompt->is_icon_shown());
    p->set_position({0, 0});
    tree.step_frame();
    EXPECT_TRUE(prompt->is_icon_shown());

    press("ui_down"); // the wrong direction
    EXPECT_EQ(requests, 0);

    eng::Input::get().action_press("ui_up");
    tree.step_frames(40); // held through the delay: no second request
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(prompt->is_icon_shown()) << "back after the delay";
    eng::Input::get().action_release("ui_up");
    tree.step_frame();
    // This press is accepted and sends the icon away. Only two frames have passed when the next
    // one comes, well inside the 0.5 s delay, so that one is lost.
    press("ui_up");
    EXPECT_EQ(requests, 2);

    // Pressing while the icon is still away does nothing.
    press("ui_up");
    EXPECT_EQ(requests, 2);
}

TEST_F(SensorsTest, PromptMadeForDownIgnoresUp) {
    add_prompt(true);
    StandInPlayer* p = heroine();
    p->set_position({0, 0});
    tree.step_frame();
    // A refused press must not start the delay either: the right one follows two frames later and
    // is accepted.
    press("ui_up");
    EXPECT_EQ(requests, 0);
    press("ui_down");
    EXPECT_EQ(requests, 1);
}

TEST_F(SensorsTest, PromptEnteredDuringACutsceneOffersItselfWhenInputComesBack) {
    auto* prompt = add_prompt();
    StandInPlayer* p = heroine();
    p->enabled_input = false;
    p->set_position({0, 0});
    tree.step_frame();
    EXPECT_FALSE(prompt->is_icon_shown());
    press("ui_up");
    EXPECT_EQ(requests, 0);

    p->enabled_input = true;
    // She has not moved since she came in, so there is no new entry to react to; the prompt has to
    // notice the returned input by itself.
    tree.step_frame();
    EXPECT_TRUE(prompt->is_icon_shown());
    press("ui_up");
    EXPECT_EQ(requests, 1);
}

TEST_F(SensorsTest, DisabledPromptNeverShowsAgain) {
    auto* prompt = add_prompt();
    StandInPlayer* p = heroine();
    p->set_position({0, 0});
    tree.step_frame();
    prompt->set_disabled();
    // The second call checks that disabling twice does no harm. She still stands in the box here,
    // yet is no longer reported as inside.
    prompt->set_disabled();
    EXPECT_FALSE(prompt->is_visible());
    EXPECT_FALSE(prompt->is_player_inside());
    p->set_position(FAR);
    tree.step_frame();
    p->set_position({0, 0});
    tree.step_frame();
    press("ui_up");
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(prompt->is_player_inside());
}

TEST_F(SensorsTest, OnScreenFollowsOnlyTheCameraViewArea) {
    auto* notifier = add_area<VisibilityNotifierCameraArea>(room, {0, 0}, "Notifier");
    eng::Area2D* other = add_area(room, FAR, "Other");
    // Besides its size, only the name sets this area apart from Other, which covers the notifier
    // first and must not count. At x 100 the view spans -70 to 270 and so reaches the notifier.
    eng::Area2D* view = add_area(room, FAR, VisibilityNotifierCameraArea::VIEW_AREA_NAME, {170, 96});
    tree.step_frame();
    other->set_position({0, 0});
    tree.step_frame();
    EXPECT_FALSE(notifier->is_on_screen());
    view->set_position({100, 0});
    tree.step_frame();
    EXPECT_TRUE(notifier->is_on_screen());
    view->set_position(FAR);
    tree.step_frame();
    EXPECT_FALSE(notifier->is_on_screen());
}

} // namespace
} // namespace qv::test
