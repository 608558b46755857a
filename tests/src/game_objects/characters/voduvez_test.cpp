/*
 * Drives the heroine through small built rooms with held and tapped buttons, steps the scene frame
 * by frame, and checks her state name, animation, velocity and position. The fixture supplies the
 * floors, boxes, input and stepping; a test sets up the room, spawns her, gives input, lets frames
 * pass and only then looks. Positions are in pixels with y growing downward, so a negative
 * velocity.y is a rise and a height above the floor is a negative y. A frame is 1/60 s, so normal
 * gravity adds 525 / 60 = 8.75 px/s to the fall in each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/animation_tree.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/support/scene_values.hpp"

namespace qv::test {
namespace {

using Heroine = HeroineTest;

std::string anim_of(const Voduvez* v) { return v->anim_state_machine->get_current_node().str(); }
bool timer_running(const Voduvez* v, const char* name) {
    auto* t = v->get_node_as<eng::Timer>(eng::NodePath(std::string("Timers/") + name));
    // A timer that is not found reads as not running, so a wrong name fails an ASSERT_TRUE but
    // would slip through an ASSERT_FALSE.
    return t && !t->is_stopped();
}

TEST_F(Heroine, StandsOnTheFloorIdleAfterSpawning) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->is_on_floor());
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_NEAR(v->get_position().y, 0.0, 0.5);
    EXPECT_EQ(vars->Player.get(), v);
}

// The facing number and the body's scale change at different moments: facing flips on the first
// frame of the turn, the scale only when the turn animation has given way to running.
TEST_F(Heroine, RunsAtHerRunSpeedAndTurnsWithATurnAnimation) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("ui_right");
    frames(20);
    EXPECT_EQ(v->get_state_name(), "run");
    EXPECT_DOUBLE_EQ(v->velocity.x, 125.0);
    EXPECT_EQ(v->facing, 1);
    release("ui_right");
    hold("ui_left");
    // A single frame catches the turn in progress; after the 20 frames further down it is already
    // over.
    frames(1);
    EXPECT_EQ(v->get_state_name(), "changedir");
    EXPECT_EQ(v->facing, -1);
    // The saved player_facing has to follow facing at once, not wait for the end of the turn.
    EXPECT_EQ(vars->game_data.get("player_facing").to_int(), -1);
    // The body keeps facing the old way until the turn is over.
    EXPECT_GT(v->BodyNode->get_scale().x, 0);
    frames(20);
    EXPECT_EQ(v->get_state_name(), "run");
    EXPECT_LT(v->BodyNode->get_scale().x, 0);
    EXPECT_DOUBLE_EQ(v->velocity.x, -125.0);
    release("ui_left");
    frames(2);
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
}

// Just past the ledge she is in the air but still in "run" while CoyoteTime counts. A press in
// that window counts one jump, which leaves the second for the press five frames later.
TEST_F(Heroine, AJumpInCoyoteTimeCountsAsAFloorJumpAndLeavesTheDoubleJump) {
    Voduvez* v = run_off_a_ledge();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(timer_running(v, "CoyoteTime"));
    EXPECT_EQ(v->get_state_name(), "run");
    tap("jump");
    EXPECT_EQ(v->get_num_jumps(), 1);
    EXPECT_EQ(v->get_state_name(), "jump");
    frames(5);
    tap("jump");
    EXPECT_EQ(v->get_num_jumps(), 2);
    EXPECT_EQ(anim_of(v), "jump-up-2");
}

TEST_F(Heroine, AJumpAfterCoyoteTimeUsesBothJumps) {
    Voduvez* v = run_off_a_ledge();
    ASSERT_NE(v, nullptr);
    // Twelve frames, 0.2 s, are enough for the coyote timer to run out, so the next press is an
    // air jump and the count goes straight from 0 to 2.
    frames(12);
    ASSERT_FALSE(timer_running(v, "CoyoteTime"));
    tap("jump");
    EXPECT_EQ(v->get_num_jumps(), 2);
    EXPECT_LT(v->velocity.y, 0);
    // Not begun from the floor, so no double-jump flourish.
    EXPECT_NE(anim_of(v), "jump-up-2");
    frames(3);
    // Gravity can only raise velocity.y, while a jump would throw it back to a negative value. A
    // larger value after the press therefore proves that no jump began.
    const double vy = v->velocity.y;
    tap("jump");
    EXPECT_GT(v->velocity.y, vy) << "a third jump was allowed";
}

TEST_F(Heroine, WithoutTheDoubleJumpASecondPressDoesNothing) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    tap("jump");
    EXPECT_EQ(v->get_num_jumps(), 1);
    frames(5);
    const double vy = v->velocity.y;
    tap("jump");
    // The count must stay at 1 as well: a refused press may not use up a jump.
    EXPECT_EQ(v->get_num_jumps(), 1);
    EXPECT_GT(v->velocity.y, vy);
}

// The cut multiplies the upward speed by 0.4 on release, and the same frame then adds gravity.
// Rising at -200 px/s, she is left with -200 * 0.4 + 8.75 = -71.25.
TEST_F(Heroine, JumpCutKeepsFourTenthsOfTheRiseOnlyWhileRising) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("jump");
    frames(4);
    ASSERT_LT(v->velocity.y, 0);
    // The speed is read before the release because the expected value is built from it; after the
    // next frame it has already been cut.
    const double rising = v->velocity.y;
    release("jump");
    frames(1);
    EXPECT_NEAR(v->velocity.y, rising * 0.4 + 525.0 / 60.0, 1e-6);

    hold("jump");
    // The button is pressed again in the air, where it starts no jump without the double jump, so
    // that there is something to release once she falls.
    ASSERT_TRUE(step_until([&] { return v->velocity.y > 30; }));
    const double falling = v->velocity.y;
    release("jump");
    frames(1);
    // Falling: gravity plus the heavier fall, nothing cut.
    EXPECT_NEAR(v->velocity.y, std::min(600.0, falling + 10.0 + 525.0 / 60.0), 1e-6);
}

// One drop: height is in pixels above the floor, and crouches tells whether the landing should
// force her down.
struct LandingCase {
    const char* name;
    double height;
    bool crouches;
};

class HeroineLanding : public HeroineTest, public ::testing::WithParamInterface<LandingCase> {};

// A fall gains 10 + 8.75 = 18.75 px/s per frame, or 1125 px/s each second, up to 600. From 40 px
// that gives about 300 px/s, well under 550; from 400 px the cap of 600 is reached, so she
// crouches.
TEST_P(HeroineLanding, CrouchesOnlyAfterAFallFasterThan550) {
    const LandingCase& c = GetParam();
    floor_at(0);
    Voduvez* v = spawn({0, -c.height});
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 200));
    // The landing is seen first and answered by the state after it, hence one more frame before
    // the state is read.
    frames(1);
    EXPECT_EQ(v->get_state_name() == "crouch", c.crouches) << "state " << v->get_state_name() << " after landing at "
                                                 << v->get_last_velocity_y();
    // The forced crouch is held by the AutoCrouch timer, so state and timer must agree in both
    // cases: no crouch, no timer.
    EXPECT_EQ(timer_running(v, "AutoCrouch"), c.crouches);
    if (c.crouches) {
        // 40 frames are 0.67 s, just past the 0.6 s of the crouch.
        frames(40);
        EXPECT_EQ(v->get_state_name(), "idle") << "the landing crouch lasts 0.6 s";
    }
}

// The last argument turns each case's name into the end of its test name, so names must be unique
// and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Heights, HeroineLanding,
                         ::testing::Values(LandingCase{"hop", 40, false}, LandingCase{"high_fall", 400, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Heroine, CrouchesWithDownAndStaysDownUnderALowCeiling) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->can_stand());
    crouch_under_low_roof();
    EXPECT_EQ(v->get_state_name(), "crouch");
    EXPECT_FALSE(v->can_stand());
    // With the button up, only the roof can keep her down, which is what the next check is about.
    release("ui_down");
    frames(5);
    EXPECT_EQ(v->get_state_name(), "crouch");
    tap("jump");
    EXPECT_GE(v->velocity.y, 0) << "no jump without room to stand";
}

// The thin box at y = 0 is the one-way floor, and the solid floor 100 px below catches her.
TEST_F(Heroine, DropsThroughAOneWayFloorWithDownAndJump) {
    floor_at(100);
    box(eng::Rect2(-100, 0, 200, 8), true);
    Voduvez* v = spawn({0, -1});
    ASSERT_NE(v, nullptr);
    frames(10);
    ASSERT_TRUE(v->is_on_floor());
    ASSERT_NEAR(v->get_position().y, 0.0, 0.5);
    hold("ui_down");
    frames(2);
    // The drop needs her crouched on the floor before jump is pressed, and down still held during
    // the press; that is why down is released only afterwards.
    ASSERT_EQ(v->get_state_name(), "crouch");
    tap("jump");
    release("ui_down");
    // Being on a floor is not enough to end the wait, since she may still stand on the upper one
    // at y = 0. The y > 50 part makes sure it is the lower floor.
    ASSERT_TRUE(step_until([&] { return v->is_on_floor() && v->get_position().y > 50; }, 120));
    EXPECT_NEAR(v->get_position().y, 100.0, 0.5);
}

// Counterpart of the drop above: the same buttons on a solid floor neither move her down nor make
// her jump, and as down stays held she remains crouched.
TEST_F(Heroine, DownAndJumpOnASolidFloorStaysPut) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("ui_down");
    frames(2);
    tap("jump");
    frames(5);
    EXPECT_NEAR(v->get_position().y, 0.0, 0.5);
    EXPECT_EQ(v->get_state_name(), "crouch");
}

// Corner correction: a ceiling whose edge overlaps her by `overlap` pixels on her left. Shifts
// come in half pixels and must clear the ledge by the body's safe margin, so 7.4 px takes the
// last shift of 7.5 px.
struct CornerCase {
    // Used as the end of the test's name.
    const char* name;
    double overlap;
    double shift; // 0: not nudged
};

class HeroineCorner : public HeroineTest, public ::testing::WithParamInterface<CornerCase> {};

// The ledge's right edge lies at -6 + overlap. With an overlap of 3 it is at x = -3, so her left
// side at -6 must move 3 px plus the margin, and the next half pixel that clears it is 3.5.
TEST_P(HeroineCorner, RisingIntoALedgeIsNudgedAsideUpTo7AndAHalfPixels) {
    const CornerCase& c = GetParam();
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // Her body spans x -6..6 and rises from y -40; the ledge hangs 16 px above her head.
    box(eng::Rect2(-200, -88, 200 - 6 + c.overlap, 32));
    frames(1);
    hold("jump");
    // Jump stays down for half a second so that the rise is not cut. Starting at 287.5 px/s
    // against 525 px/s of gravity each second, a free rise covers about 78 px by then, clearly
    // beyond the ledge's underside at -56.
    frames(30);
    release("jump");
    if (c.shift > 0) {
        EXPECT_NEAR(v->get_position().x, c.shift, 1e-6);
        EXPECT_LT(v->get_position().y, -56) << "she kept rising past the ledge";
    } else {
        EXPECT_DOUBLE_EQ(v->get_position().x, 0.0);
        // Her head has 16 px of room, so a blocked jump cannot lift her feet above y = -16; the
        // half pixel is tolerance.
        EXPECT_GT(v->get_position().y, -16.5) << "the ledge stopped her";
    }
}

// 7.4 and 7.6 sit on either side of the 7.5 px limit. Past it she is not moved part of the way but
// not at all, so the expected x is exactly 0.
INSTANTIATE_TEST_SUITE_P(Overlaps, HeroineCorner,
                         ::testing::Values(CornerCase{"a_hair", 0.4, 0.5}, CornerCase{"three", 3.0, 3.5},
                                           CornerCase{"up_to_seven_and_a_half", 7.4, 7.5},
                                           CornerCase{"past_seven_and_a_half", 7.6, 0}, CornerCase{"eight", 8.0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// Two walls 60 px apart, 300 px high, on a floor at y = 0.
class HeroineWalls : public HeroineTest {
protected:
    // The inner faces are at x = -30 and 30. She starts in the middle and is 6 px wide to each
    // side, so either wall is 24 px away.
    Voduvez* spawn_between_walls() {
        floor_at(0);
        box(eng::Rect2(-46, -300, 16, 300));
        box(eng::Rect2(30, -300, 16, 300));
        // High up, so there is time to reach a wall before the floor.
        return spawn({0, -200});
    }
    // Steers toward `side` until she slides down that wall (or lands first).
    bool slide_on(Voduvez* v, const char* side) {
        hold(side);
        // The wait also ends when she lands, so the state is checked again to tell a slide from a
        // landing. The side button is still held on return, and a test that wants to steer
        // elsewhere has to release it.
        return step_until([&] { return v->get_state_name() == "wallslide" || v->is_on_floor(); }, 120) && v->get_state_name() == "wallslide";
    }
    // A full jump off the wall: the button held, so the rise is not cut.
    void jump_off() {
        hold("jump");
        frames(1);
    }
    // With the ability, down the right wall and off it again; null when the slide never came.
    Voduvez* jumped_off_the_right_wall() {
        // The ability is granted before she is spawned and reaches the wall.
        obtain(GVar::EC_ABILITY::WALL_SLIDE);
        Voduvez* v = spawn_between_walls();
        if (!v || !slide_on(v, "ui_right")) return nullptr;
        jump_off();
        return v;
    }
    // Steers into the right wall and holds there in the air a moment; whether she got to it.
    bool push_right_wall(Voduvez* v) {
        hold("ui_right");
        // A landing ends this wait too, and counts as a failure unless she is pushing the wall as
        // well.
        if (!step_until([&] { return v->is_pushing_wall() || v->is_on_floor(); }, 120) || !v->is_pushing_wall())
            return false;
        // Five more frames against the wall give a slide the chance to begin, so a test that finds
        // "fall" afterwards has ruled it out.
        frames(5);
        return true;
    }
};

// Taking hold of the wall sets the jump count to 0 and remembers the side as 1 for right or -1 for
// left. Jumping off sets the count to 2, so she cannot jump again in the air.
TEST_F(HeroineWalls, SlidesDownAWallWhilePushingItAndGetsAJumpBack) {
    obtain(GVar::EC_ABILITY::WALL_SLIDE);
    Voduvez* v = spawn_between_walls();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(slide_on(v, "ui_right"));
    EXPECT_EQ(v->get_num_jumps(), 0);
    EXPECT_EQ(v->get_last_dirx_on_wallslide(), 1);
    const double y = v->get_position().y;
    frames(5);
    EXPECT_GT(v->get_position().y, y) << "she slides down";
    // In free fall five frames alone would add 5 * 18.75 = 93.75 px/s, so staying below 60 shows
    // that the slide brakes her.
    EXPECT_LT(v->velocity.y, 60) << "slowly";
    // The jump off the wall leaves no jump in hand.
    jump_off();
    EXPECT_EQ(v->get_state_name(), "jump");
    EXPECT_EQ(anim_of(v), "jump-up-2");
    EXPECT_EQ(v->get_num_jumps(), 2);
}

TEST_F(HeroineWalls, RegrabsOnlyTheOtherWallBeforeLanding) {
    Voduvez* v = jumped_off_the_right_wall();
    ASSERT_NE(v, nullptr);
    // Right must be let go first, as both directions held together would not steer her to the left
    // wall.
    release("ui_right");
    hold("ui_left");
    EXPECT_TRUE(step_until([&] { return v->get_state_name() == "wallslide"; }, 120)) << "the opposite wall takes her";
    EXPECT_EQ(v->get_last_dirx_on_wallslide(), -1);
    // Landing forgets the side.
    release("ui_left");
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 240));
    frames(1);
    // 0 means no wall is remembered, so after a landing either wall can be grabbed again.
    EXPECT_EQ(v->get_last_dirx_on_wallslide(), 0);
}

// Right is still held from the first slide, so she presses toward the same wall all the way down.
TEST_F(HeroineWalls, PushingTheSameWallAfterJumpingOffItDoesNotGrabItAgain) {
    Voduvez* v = jumped_off_the_right_wall();
    ASSERT_NE(v, nullptr);
    bool grabbed = false;
    // The state is looked at after each frame because a short grab would be gone by the time she
    // lands. The limit of 240 frames is 4 s, and the floor check below tells a landing from a loop
    // that ran out.
    for (int i = 0; i < 240 && !v->is_on_floor(); ++i) {
        frames(1);
        grabbed = grabbed || v->get_state_name() == "wallslide";
    }
    EXPECT_TRUE(v->is_on_floor());
    EXPECT_FALSE(grabbed);
}

TEST_F(HeroineWalls, NoWallSlideWithoutTheAbility) {
    Voduvez* v = spawn_between_walls();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(push_right_wall(v));
    EXPECT_EQ(v->get_state_name(), "fall");
}

TEST_F(HeroineWalls, NoWallSlideInWater) {
    obtain(GVar::EC_ABILITY::WALL_SLIDE);
    Voduvez* v = spawn_between_walls();
    ASSERT_NE(v, nullptr);
    // Water is set while she is still clear of the walls, so the ability is there and only the
    // physics can stop the slide.
    v->change_physics_params("water");
    ASSERT_TRUE(push_right_wall(v));
    EXPECT_EQ(v->get_state_name(), "fall");
}

// Changing the physics swaps gravity, jump speed, fall multiplier and run speed together; going
// back to "normal" must restore each constant checked here.
TEST_F(Heroine, WaterChangesHerConstantsAndEveryJumpIsAStroke) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // A speed other than zero is set first so that the reset on entering the water can be seen.
    v->velocity = {50, -50};
    v->change_physics_params("water");
    EXPECT_EQ(v->physics_param, "water");
    EXPECT_EQ(v->velocity, eng::Vector2());
    EXPECT_DOUBLE_EQ(v->gravity, 200.0);
    EXPECT_DOUBLE_EQ(v->jump_velocity, 225.0);
    EXPECT_DOUBLE_EQ(v->fall_multiplier, 2.5);
    hold("ui_right");
    frames(2);
    EXPECT_DOUBLE_EQ(v->velocity.x, 75.0);
    release("ui_right");
    // Strokes use no jump, so she can keep swimming up.
    for (int i = 0; i < 4; ++i) {
        // On land a second press would raise the count; in water it stays at 0 through four
        // strokes, each of which must still turn her upward.
        tap("jump");
        EXPECT_EQ(v->get_num_jumps(), 0);
        EXPECT_LT(v->velocity.y, 0);
        frames(8);
    }
    EXPECT_LT(v->get_position().y, -40) << "four strokes carry her up";
    v->change_physics_params("normal");
    EXPECT_DOUBLE_EQ(v->gravity, 525.0);
    EXPECT_DOUBLE_EQ(v->jump_velocity, 287.5);
    EXPECT_DOUBLE_EQ(v->fall_multiplier, 20.0);
}

TEST_F(Heroine, WaterTurnsAWallSlideIntoAFall) {
    Voduvez* v = spawn({0, -100});
    ASSERT_NE(v, nullptr);
    // The state is forced in the open air, without a wall or the ability, because only the
    // reaction to the change of physics matters here.
    v->change_state("wallslide", true);
    v->change_physics_params("water");
    EXPECT_EQ(v->get_state_name(), "fall");
}

// A slide as the dash moves start one: the state and its timer.
void start_slide(Voduvez* v, double secs = 0.4) {
    v->change_state("slide", true);
    // The default of 0.4 s is 24 frames, so the 30 frames stepped by the tests below outlast the
    // slide.
    v->get_node_as<eng::Timer>("Timers/DashTime")->start(secs);
}

// A request made during the slide is kept and carried out when she leaves it, so physics_param
// stays "normal" until then.
TEST_F(Heroine, WaterAskedDuringASlideAppliesWhenTheSlideEnds) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    start_slide(v);
    v->change_physics_params("water");
    EXPECT_EQ(v->physics_param, "normal") << "a slide keeps its physics";
    frames(30);
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(v->physics_param, "water");
    EXPECT_DOUBLE_EQ(v->gravity, 200.0);
}

TEST_F(Heroine, ASlideEndingUnderALowRoofLeavesHerCrouching) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    crouch_under_low_roof();
    // Down is released before the slide starts, so the crouch at its end can come only from the
    // lack of room.
    release("ui_down");
    start_slide(v);
    // The slide speed is given by hand, and it must be gone once she crouches.
    v->velocity.x = 180;
    frames(30);
    EXPECT_EQ(v->get_state_name(), "crouch");
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
}

struct SpeedCase {
    const char* name;
    GVar::EQUIPMENT boots;
    bool swimsuit;
    bool water;
    double steering, scripted; // px/s with her input on, and in a story walk
};

class HeroineSpeed : public HeroineTest, public ::testing::WithParamInterface<SpeedCase> {};

// The same move is made twice, with her input on and then off. On land the swift boots give 160
// and then 125: without player input the equipment no longer counts, so scripted walks keep one
// pace whatever she wears.
TEST_P(HeroineSpeed, BootsCountOnlyWhileThePlayerSteers) {
    const SpeedCase& c = GetParam();
    wear(3, c.boots);
    if (c.swimsuit) wear(2, GVar::EQUIPMENT::SWIMSUIT);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // Entering water clears the velocity, so it comes before the moves that are measured.
    if (c.water) v->change_physics_params("water");
    v->move({1, 0});
    EXPECT_NEAR(v->velocity.x, c.steering, 1e-9);
    v->set_enabled_input(false);
    v->move({1, 0});
    EXPECT_NEAR(v->velocity.x, c.scripted, 1e-9);
}

// The swimsuit multiplies the water speed: 75 * 1.7 = 127.5 while steering and 75 in a scripted
// walk. Boots have their own values in water, 90 and 65 around the plain 75.
INSTANTIATE_TEST_SUITE_P(
    Equipment, HeroineSpeed,
    ::testing::Values(SpeedCase{"plain", GVar::EQUIPMENT::NONE, false, false, 125, 125},
                      SpeedCase{"hermes", GVar::EQUIPMENT::HERMES_BOOTS, false, false, 160, 125},
                      SpeedCase{"weight", GVar::EQUIPMENT::WEIGHT_BOOTS, false, false, 90, 125},
                      SpeedCase{"plain_water", GVar::EQUIPMENT::NONE, false, true, 75, 75},
                      SpeedCase{"hermes_water", GVar::EQUIPMENT::HERMES_BOOTS, false, true, 90, 75},
                      SpeedCase{"weight_water", GVar::EQUIPMENT::WEIGHT_BOOTS, false, true, 65, 75},
                      SpeedCase{"swimsuit_water", GVar::EQUIPMENT::NONE, true, true, 75 * 1.7, 75}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Heroine, InvertingGravityIsRefusedUnderALowCeiling) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    crouch_under_low_roof();
    ASSERT_FALSE(v->can_stand());
    // The magnet is reported through the handler itself, so no overlap has to be simulated. With a
    // magnet known, the low roof is the only reason left for the refusal.
    v->call("_on_AreaDetectMagnes_object_entered", eng::Value(static_cast<eng::Object*>(magnet())));
    v->invert_gravity();
    EXPECT_FALSE(v->is_gravity_inverted());
    EXPECT_TRUE(Audio::singleton()->sfx_is_playing("ui_not_enough_mana"));
}

TEST_F(Heroine, InvertsNearAMagnetAndTurnsBackWhenItGoes) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // No magnet near: the call keeps gravity normal.
    v->invert_gravity();
    EXPECT_FALSE(v->is_gravity_inverted());
    eng::Node* m = magnet();
    v->call("_on_AreaDetectMagnes_object_entered", eng::Value(static_cast<eng::Object*>(m)));
    v->invert_gravity();
    EXPECT_TRUE(v->is_gravity_inverted());
    EXPECT_DOUBLE_EQ(v->BodyNode->get_scale().y, -1.0);
    // The body is mirrored by a negative y scale and moved from -24 to -20 along with it; both
    // values have to return together when she turns back.
    EXPECT_DOUBLE_EQ(v->BodyNode->get_position().y, -20.0);
    // Losing the magnet turns her back by itself, with no second call to invert_gravity.
    v->call("_on_AreaDetectMagnes_object_exited", eng::Value(static_cast<eng::Object*>(m)));
    EXPECT_FALSE(v->is_gravity_inverted());
    EXPECT_DOUBLE_EQ(v->BodyNode->get_scale().y, 1.0);
    EXPECT_DOUBLE_EQ(v->BodyNode->get_position().y, -24.0);
}

TEST_F(Heroine, FallsUpwardWhileInvertedAndLandsOnTheCeiling) {
    floor_at(0);
    box(eng::Rect2(-200, -132, 400, 32)); // ceiling underside at y = -100
    Voduvez* v = spawn({0, -1});
    ASSERT_NE(v, nullptr);
    frames(5);
    v->call("_on_AreaDetectMagnes_object_entered", eng::Value(static_cast<eng::Object*>(magnet())));
    v->invert_gravity();
    // She was standing on the floor a moment ago. Two frames let her leave it, or the wait below
    // could end on the floor she started from.
    frames(2);
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 120));
    EXPECT_LT(v->get_position().y, -50) << "the ceiling is her floor now";
}

TEST_F(Heroine, DisablingInputInTheAirLeavesHerFallingToTheFloor) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("jump");
    frames(5);
    // Jump is still held and she is rising; switching the input off has to end the jump state at
    // once instead of waiting for the button.
    v->set_enabled_input(false);
    EXPECT_EQ(v->get_state_name(), "fall");
    EXPECT_FALSE(v->enabled_input);
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 120));
    frames(2);
    EXPECT_EQ(v->get_state_name(), "idle");
    // Buttons do nothing meanwhile.
    tap("jump");
    hold("ui_right");
    frames(3);
    EXPECT_TRUE(v->is_on_floor());
    EXPECT_DOUBLE_EQ(v->velocity.x, 0.0);
}

TEST_F(Heroine, TheSameStateCheckComparesTheNameAskedFor) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    hold("ui_down");
    frames(2);
    // Down stays held through the whole test, so her own logic has no reason to stand her up
    // between the checks.
    ASSERT_EQ(v->get_state_name(), "crouch");
    // "pos-crouch" is kept as "crouch" but is another name: it plays.
    v->change_state("pos-crouch");
    EXPECT_EQ(anim_of(v), "pos-crouch");
    EXPECT_EQ(v->get_prev_state_name(), "crouch");
    // Forced, it is a change, and the state before it is the same state.
    v->change_state("idle", true);
    // Only this second call can make the previous state "idle", because the first one comes from
    // the crouch.
    v->change_state("idle", true);
    EXPECT_EQ(v->get_prev_state_name(), "idle");
    release("ui_down");
}

// The hanging pose is set up by hand: gravity and input off, no speed left, then the forced state.
// With leftover speed or gravity she would drift during the 30 frames.
TEST_F(Heroine, TheSwingChainHoldsHerWithoutGravityAndGivesHerJumpsBack) {
    floor_at(0);
    Voduvez* v = spawn({0, -100});
    ASSERT_NE(v, nullptr);
    v->is_chain_swing = true;
    v->gravity_enabled = false;
    v->set_enabled_input(false);
    v->velocity = {};
    v->change_state("swing", true);
    const double y = v->get_position().y;
    frames(30);
    EXPECT_EQ(v->get_state_name(), "swing");
    EXPECT_NEAR(v->get_position().y, y, 1e-9) << "no gravity while she hangs";
    v->jump();
    ASSERT_EQ(v->get_num_jumps(), 2) << "a jump off the chain in the air uses both";
    v->reset_num_jumps();
    EXPECT_EQ(v->get_num_jumps(), 0);
}

TEST_F(Heroine, StoryStatesStayUntilTheNextChange) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // None of these poses runs out by itself: ten frames later the state and the animation still
    // carry the name asked for.
    for (const char* s : {"sit", "mark", "sleep", "rendition"}) {
        v->change_state(s);
        frames(10);
        EXPECT_EQ(v->get_state_name(), s);
        EXPECT_EQ(anim_of(v), s);
    }
    v->change_state("dead", true);
    // Even a forced change is refused once she is dead.
    v->change_state("idle", true);
    EXPECT_EQ(v->get_state_name(), "dead") << "nothing follows death";
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// Counts only direct children, known by the scene they were made from, so ghosts placed deeper in
// the tree would not be found.
int ghosts_in(eng::Node* n) {
    int count = 0;
    for (int64_t i = 0; i < int64_t(n->get_child_count()); ++i)
        if (n->get_child(i)->get_filename().find("ghost_trail_sprite") != std::string::npos) ++count;
    return count;
}

TEST_F(Heroine, CrouchingLeavesAfterimagesForHalfASecond) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // The ghosts are placed under GameScenario, so it must be the room that ghosts_in searches.
    vars->GameScenario = room;
    hold("ui_down");
    // 30 frames are 0.5 s, and 0.5 / 0.08 = 6.25 allows for about six ghosts. Asking for four
    // leaves slack for the frames before the crouch begins.
    frames(30);
    const int made = ghosts_in(room);
    EXPECT_GE(made, 4) << "a ghost every 0.08 s";
    frames(60);
    EXPECT_EQ(ghosts_in(room), 0) << "the trail ended after 0.5 s and its ghosts faded";
}

TEST_F(Heroine, NoAfterimagesWhenTheSettingIsOff) {
    Config::singleton()->set_value("gameplay", "player_afterimage", false);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    vars->GameScenario = room;
    hold("ui_down");
    frames(30);
    // Without this check, a crouch that failed to start would also give zero ghosts and the test
    // would pass for the wrong reason.
    ASSERT_EQ(v->get_state_name(), "crouch");
    EXPECT_EQ(ghosts_in(room), 0);
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

TEST_F(Heroine, StandingStillLongEnoughGoesFromTheGuardToTheIdlePose) {
    // The wait is read from her scene, so the test follows the timer when its length is changed
    // there.
    const double wait =
        eng::scene_value(eng::ResourceLoader::load_scene("src/game_objects/characters/voduvez"), "Timers/TimerIdle",
                         "wait_time")
            .to_real();
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(anim_of(v), "idle-guard");
    // The state is "idle" before and after; only the animation changes. Five extra frames cover
    // the start of the timer.
    tree.step_seconds(wait + 5 * FRAME);
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(anim_of(v), "idle");
    // Any change of state restarts the wait.
    tap("ui_down");
    frames(3);
    EXPECT_EQ(anim_of(v), "idle-guard");
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// The prompt stands 80 px to her right at body height. She starts outside it, so the icon must
// first be hidden, then appear as she walks in.
TEST_F(Heroine, WalkingIntoAPromptShowsItsIconAndUpAsks) {
    floor_at(0);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/room/interactable_area_2d_indicator");
    ASSERT_TRUE(scene);
    eng::Node* prompt = scene->instance();
    auto* prompt2d = dynamic_cast<eng::Node2D*>(prompt);
    ASSERT_NE(prompt2d, nullptr);
    prompt2d->set_position({80, -20});
    room->add_child(prompt);
    int asked = 0;
    // Raises asked on each interact_requested, so the check for exactly 1 also catches a press
    // that asks twice.
    count(prompt, "interact_requested", asked);
    auto* icon = prompt->get_node_as<eng::CanvasItem>("HelperIconBtn");
    ASSERT_NE(icon, nullptr);
    Voduvez* v = spawn({0, -1});
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(icon->is_visible());
    hold("ui_right");
    ASSERT_TRUE(step_until([&] { return icon->is_visible(); }, 120)) << "she reached the prompt";
    release("ui_right");
    frames(2);
    tap("ui_up");
    frames(1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(icon->is_visible()) << "hidden until it may be asked again";
}

} // namespace
} // namespace qv::test
