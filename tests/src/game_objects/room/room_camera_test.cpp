/*
 * Drives a RoomCamera in a headless room and checks its limits, shake, pans and stick look. The
 * fixture hands a new camera a 683 x 192 limit rectangle before each test and clears the shared
 * input on both sides of it. The tests set state, step the tree to let time pass and read the
 * camera back; limits and shake admission are also read with no frame in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

class RoomCameraTest : public RoomTest {
protected:
    void SetUp() override {
        eng::Input::get().reset();
        RoomTest::SetUp();
        cam = new RoomCamera();
        cam->set_name("Camera");
        room->add_child(cam);
        cam->shake_enabled = true;
        limit = new CameraLimit();
        limit->set_position({0, 0});
        limit->set_size({683, 192});
        room->add_child(limit);
        cam->set_limits(limit);
    }
    // Frames of 1/60 s until trauma is gone; -1 when it never goes.
    int frames_to_rest(int max_frames = 600) {
        // Counting starts at 1, so a shake that dies in the first step gives 1. The comparison
        // with 0.0 is exact: trauma has to land on zero, not just come near it.
        for (int i = 1; i <= max_frames; ++i) {
            tree.step_frame();
            if (cam->trauma == 0.0) return i;
        }
        return -1;
    }
    void TearDown() override {
        eng::Input::get().reset();
        RoomTest::TearDown();
    }
    RoomCamera* cam = nullptr;
    CameraLimit* limit = nullptr;
    int to_position = 0;
    int to_player = 0;
};

TEST_F(RoomCameraTest, LimitsComeFromTheRectangleAndCentreDropsTheFraction) {
    EXPECT_EQ(cam->get_limit_left(), 0);
    EXPECT_EQ(cam->get_limit_top(), 0);
    EXPECT_EQ(cam->get_limit_right(), 683);
    EXPECT_EQ(cam->get_limit_bottom(), 192);
    EXPECT_EQ(cam->get_center_limits(), eng::Vector2(341, 96));

    limit->set_position({-40.7, 10.9});
    limit->set_size({100.5, 50});
    cam->set_limits(limit);
    EXPECT_EQ(cam->get_limit_left(), -40);
    EXPECT_EQ(cam->get_limit_top(), 10);
    // Position and size are added before the fraction goes: -40.7 + 100.5 = 59.8 gives 59, where
    // truncating first would give -40 + 100 = 60.
    EXPECT_EQ(cam->get_limit_right(), 59);
    EXPECT_EQ(cam->get_limit_bottom(), 60);
    EXPECT_EQ(cam->get_center_limits(), eng::Vector2(9, 35)); // (-40 + 59) / 2 toward zero
}

TEST_F(RoomCameraTest, EdgesForAttacksStayInsideTheLimits) {
    // The view reaches 150 px to each side of x: at 400 the edges are 250 and 550. At 100 the left
    // edge would be -50, so it becomes 0 + 10; at 600 the right one would be 750, so it becomes
    // 683 - 10.
    struct Case { double x; double left; double right; };
    const Case cases[] = {
        {100, 10, 250},   // 100 px from the left limit: the limit plus 10
        {150, 0, 300},    // exactly at the limit is not past it
        {400, 250, 550},
        {600, 450, 673},  // past the right limit: the limit minus 10
    };
    for (const Case& c : cases) {
        cam->set_position({c.x, 96});
        EXPECT_DOUBLE_EQ(cam->get_limit_l(), c.left) << "x " << c.x;
        EXPECT_DOUBLE_EQ(cam->get_limit_r(), c.right) << "x " << c.x;
    }
}

TEST_F(RoomCameraTest, ShakeDecaysToRestAndEndsExactlyStill) {
    struct Case { double amount; double seconds; };
    // Both pairs mean a loss of 0.8 trauma a second: 0.3 / 0.8 = 0.375 and 1.0 / 0.8 = 1.25. The
    // second shake is let in only because the first has come to rest.
    for (const Case& c : {Case{0.3, 0.375}, Case{1.0, 1.25}}) {
        cam->start_shake(c.amount);
        EXPECT_DOUBLE_EQ(cam->trauma, c.amount);
        const int frames = frames_to_rest();
        EXPECT_NEAR(frames / 60.0, c.seconds, 1.5 / 60.0) << c.amount;
        EXPECT_EQ(cam->get_offset(), eng::Vector2()) << c.amount;
        EXPECT_EQ(cam->get_rotation(), 0.0) << c.amount;
    }
}

TEST_F(RoomCameraTest, ShakeMovesTheViewWhileItRunsAndIsRepeatableBySeed) {
    // Seed and noise_index are both set so that equal seeds start from equal state. Each run ends
    // at rest, because the next start_shake would otherwise be ignored.
    auto run = [&](int64_t seed) {
        cam->seed_noise(seed);
        cam->noise_index = 0;
        cam->start_shake(1.0);
        std::vector<eng::Vector2> offsets;
        for (int i = 0; i < 10; ++i) {
            tree.step_frame();
            offsets.push_back(cam->get_offset());
        }
        frames_to_rest();
        return offsets;
    };
    const auto a = run(1234), b = run(1234), c = run(99);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    bool moved = false;
    for (const eng::Vector2& o : a) {
        moved = moved || o != eng::Vector2();
        EXPECT_LE(std::abs(o.x), 100.0);
        EXPECT_LE(std::abs(o.y), 75.0);
    }
    EXPECT_TRUE(moved);
}

TEST_F(RoomCameraTest, ShakeAdmission) {
    // A second shake without add_trauma changes nothing.
    cam->start_shake(0.3);
    cam->start_shake(1.0);
    EXPECT_DOUBLE_EQ(cam->trauma, 0.3);
    // add_trauma lets a call in; with the default reset_trauma it starts the shake over at its
    // own amount, still and at rest first.
    tree.step_frames(3);
    // Had the view not moved by now, the zero offset after the restart would prove nothing.
    ASSERT_NE(cam->get_offset(), eng::Vector2());
    cam->start_shake(0.4, true);
    EXPECT_DOUBLE_EQ(cam->trauma, 0.4);
    EXPECT_EQ(cam->get_offset(), eng::Vector2());
    cam->start_shake(0.2, true);
    EXPECT_DOUBLE_EQ(cam->trauma, 0.2);
    // Only without the reset does it add up, capped at 1.
    cam->start_shake(0.5, true, false, false);
    // No frame runs between these calls, so nothing decays: 0.2 + 0.5 = 0.7, and then 0.7 + 0.5 =
    // 1.2 is cut to 1.
    EXPECT_DOUBLE_EQ(cam->trauma, 0.7);
    cam->start_shake(0.5, true, false, false);
    EXPECT_DOUBLE_EQ(cam->trauma, 1.0);
    frames_to_rest();

    // Shake switched off in the settings: only the calls that ignore it shake.
    cam->shake_enabled = false;
    cam->start_shake(0.5);
    EXPECT_EQ(cam->trauma, 0.0);
    cam->start_shake(0.5, false, true);
    EXPECT_DOUBLE_EQ(cam->trauma, 0.5);
}

TEST_F(RoomCameraTest, PansSignalTheirEndAndHandBackTheFollow) {
    StandInPlayer* player = add_player({300, 100});
    cam->follow_player = true;
    tree.step_frame();
    EXPECT_EQ(cam->get_global_position(), eng::Vector2(300, 100));

    cam->connect("tweened_to_position", eng::Callable::from_function(cam, [this](std::span<const eng::Value>) { ++to_position; return eng::Value(); }, "pos"));
    cam->connect("tweened_to_player", eng::Callable::from_function(cam, [this](std::span<const eng::Value>) { ++to_player; return eng::Value(); }, "player"));

    cam->move_to({500, 50}, 0.5);
    EXPECT_FALSE(cam->follow_player);
    // Halfway through the pan, so no signal yet; the next step brings the total to 0.6 s, past the
    // end at 0.5 s.
    tree.step_seconds(0.25);
    EXPECT_EQ(to_position, 0);
    tree.step_seconds(0.35);
    EXPECT_EQ(to_position, 1);
    EXPECT_EQ(to_player, 0);
    EXPECT_EQ(cam->get_global_position(), eng::Vector2(500, 50));

    cam->return_to_player(0.5);
    // She walks on during the pan: following catches her up once it ends.
    player->set_position({320, 100});
    tree.step_seconds(0.6);
    EXPECT_EQ(to_player, 1);
    EXPECT_EQ(to_position, 1);
    EXPECT_TRUE(cam->follow_player);
    tree.step_frame();
    EXPECT_EQ(cam->get_global_position(), eng::Vector2(320, 100));
}

TEST_F(RoomCameraTest, StickLookMovesByStepsAndReleaseResetsItEvenWhenHeld) {
    eng::InputMap& map = eng::InputMap::get();
    for (const char* a : {"r_joy_up", "r_joy_down"})
        if (!map.has_action(a)) map.add_action(a);
    add_player({100, 100});
    cam->follow_player = true;
    eng::Input::get().action_press("r_joy_up");
    tree.step_frames(3);
    // The look moves 0.1 a frame, negative for up. After 63 frames that would be -6.3, so -5.0
    // shows where it stops.
    EXPECT_NEAR(cam->get_look_offset(), -0.3, 1e-9);
    tree.step_frames(60);
    EXPECT_NEAR(cam->get_look_offset(), -5.0, 1e-9);

    // A cutscene holds the camera; letting go of the stick still recentres the view.
    cam->follow_player = false;
    eng::Input::get().action_release("r_joy_up");
    tree.step_frame();
    EXPECT_EQ(cam->get_look_offset(), 0.0);
}

} // namespace
} // namespace qv::test
