// The shooter's player: turning by steps, walking and stepping aside, the gun that waits for its
// animation, and death.
#include "stages/doomclone/player.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene3d/collision_shape3d.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"
#include "tests/support/arena3d.hpp"

namespace qv {

// Something the gun can hit, counting its deaths.
class ShotTarget : public eng::StaticBody3D {
    ENG_CLASS(ShotTarget, eng::StaticBody3D)
public:
    int kills = 0;
    // The player's code cannot know this test class, so kill is bound under its name for the gun
    // to reach it.
    static void bind_members(eng::ClassBinder<ShotTarget>& b) { b.method("kill", &ShotTarget::kill); }
    void kill() { ++kills; }
};
ENG_REGISTER_CLASS(ShotTarget);

namespace {

// The player stands alone under the root, without arena or game, so no wall stops the walking and
// no zombie interferes.
class DoomclonePlayerTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/doomclone/player");
        ASSERT_TRUE(scene);
        player = dynamic_cast<DoomclonePlayer*>(scene->instance());
        ASSERT_NE(player, nullptr);
        // No game scene is here to start a round, so the test itself allows the movement.
        player->can_move = true;
        root()->add_child(player);
        settle();
    }
    // Input is shared between tests; an action left held by a failed test would move the next
    // player.
    void TearDown() override {
        for (const char* a : {"ui_up", "ui_down", "ui_left", "ui_right", "backdash", "attack"}) eng::Input::get().action_release(a);
        test::FrontEndTest::TearDown();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tree->step_frame();
    }
    DoomclonePlayer* player = nullptr;
};

TEST_F(DoomclonePlayerTest, TurnsTwoDegreesAPhysicsStep) {
    eng::Input::get().action_press("ui_left");
    steps(60);
    // 60 steps of 2 degrees make 120, and 30 steps back leave 60. Both stay below 180, so the
    // angle does not wrap.
    EXPECT_NEAR(player->get_rotation_degrees().y, 120.0, 1e-6);
    eng::Input::get().action_release("ui_left");
    eng::Input::get().action_press("ui_right");
    steps(30);
    EXPECT_NEAR(player->get_rotation_degrees().y, 60.0, 1e-6);
}

TEST_F(DoomclonePlayerTest, WalksAndStepsAsideAlongItsHeading) {
    struct Case {
        const char* name;
        double heading;  // degrees
        std::vector<const char*> held;
        // 30 steps are half a second, which at 20 units a second gives 10 units.
        eng::Vector3 expected; // after 30 steps at 20 units/s
    };
    // Forward is -z at heading 0 and -x at heading 90. On the diagonal each axis gets 10 / sqrt(2)
    // = 7.07, so the distance covered is still 10.
    const Case cases[] = {
        {"forward", 0, {"ui_up"}, {0, 0, -10}},
        {"backward", 0, {"ui_down"}, {0, 0, 10}},
        {"step left", 0, {"backdash", "ui_left"}, {-10, 0, 0}},
        {"step right", 0, {"backdash", "ui_right"}, {10, 0, 0}},
        {"forward, turned left", 90, {"ui_up"}, {-10, 0, 0}},
        {"diagonal is not faster", 0, {"ui_up", "backdash", "ui_right"}, {10 / std::sqrt(2.0), 0, -10 / std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->set_translation({});
        player->set_rotation_degrees({0, c.heading, 0});
        for (const char* a : c.held) eng::Input::get().action_press(a);
        steps(30);
        for (const char* a : c.held) eng::Input::get().action_release(a);
        const eng::Vector3 at = player->get_translation();
        EXPECT_NEAR(at.x, c.expected.x, 1e-6);
        EXPECT_NEAR(at.z, c.expected.z, 1e-6);
        // With backdash held, left and right must move the player sideways and leave the heading
        // as it was.
        EXPECT_NEAR(player->get_rotation_degrees().y, c.heading, 1e-6);
    }
}

TEST_F(DoomclonePlayerTest, ShotKillsWhatItsRayTouchesAndWaitsForTheShootAnimation) {
    auto* target = eng::arena::add_body<ShotTarget>(root(), "Target", {0, 0, -5});
    target->set_collision_layer(2);
    settle();
    // Holds attack for one step and releases it for one, so that each call is a separate press.
    auto shoot = [&] {
        eng::Input::get().action_press("attack");
        steps(1);
        eng::Input::get().action_release("attack");
        steps(1);
    };
    shoot();
    EXPECT_EQ(target->kills, 1);
    shoot(); // "shoot" still plays
    EXPECT_EQ(target->kills, 1);
    // Outlasts the "shoot" animation, which blocks the next shot while it plays.
    tree->step_seconds(1.0);
    shoot();
    EXPECT_EQ(target->kills, 2);
    // A shape switched off is no longer hit.
    target->get_node_as<eng::CollisionShape3D>("Shape")->set_disabled(true);
    // Waits here too, so that the miss can only come from the disabled shape and not from a gun
    // that is still busy.
    tree->step_seconds(1.0);
    shoot();
    EXPECT_EQ(target->kills, 2);
}

TEST_F(DoomclonePlayerTest, DiesOnceStopsAndRevives) {
    record(player, "dead");
    player->kill();
    // The second call must neither emit the signal again nor change anything.
    player->kill();
    EXPECT_EQ(events, std::vector<std::string>{"Player:dead"});
    EXPECT_TRUE(player->is_dead);
    eng::Input::get().action_press("ui_up");
    steps(10);
    // Compared exactly: a dead player does not move at all, even with the key held.
    EXPECT_EQ(player->get_translation(), eng::Vector3());
    player->revive();
    EXPECT_FALSE(player->is_dead);
    // "ui_up" has been held since before the revival, so the player walks off towards -z without a
    // new press.
    steps(3);
    EXPECT_LT(player->get_translation().z, 0);
}

} // namespace
} // namespace qv
