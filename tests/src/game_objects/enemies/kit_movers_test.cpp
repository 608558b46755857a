// The flyers' movers of the kit on a bare body: a glide on the tween replaces the one before and
// tells its start and its end; a dive heads for its point fixed at the start and ends there, at
// a wall or at its time limit, and stays ended until it is stopped; a bob swings by its distance,
// holds where it is frozen and goes on from there; homing heads for the point above its target.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/bob_mover.hpp"
#include "src/game_objects/enemies/kit/dive_mover.hpp"
#include "src/game_objects/enemies/kit/homing_mover.hpp"
#include "src/game_objects/enemies/kit/tween_mover.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {

// A flying body whose physics step is whatever the test gives it.
class MoverProbe : public EnemyBody {
    ENG_CLASS(MoverProbe, EnemyBody)
public:
    // Left empty, the body does nothing in its physics step, so any movement then comes from the
    // tween alone.
    std::function<void(MoverProbe&, double)> tick;
    static void bind_members(eng::ClassBinder<MoverProbe>&) {}
    void _physics_process(double delta) override {
        if (tick) tick(*this, delta);
    }
};
ENG_REGISTER_CLASS(MoverProbe);

namespace {

// Gives each test a bare flyer and the movers to drive it. The tween mover keeps no glide of its
// own: it finds the tween by name under the body it is handed, which lets it be const. The dive
// mover does carry state, so it belongs to the fixture and is stepped from the probe's tick. Call
// probe() before listen(), as the tween does not exist until then.
class KitMoversTest : public EnemyRoomTest {
protected:
    // A 16 x 16 flyer with its component and a tween, at `at` (its middle).
    MoverProbe* probe(eng::Vector2 at) {
        auto* p = new MoverProbe();
        p->set_name("Probe");
        p->set_position(at);
        p->set_collision_layer(512);
        p->set_collision_mask(TERRAIN_LAYER);
        add_box_shape(p, {8, 8});
        auto* base = instance_as<EnemyBase>(EnemyBase::SCENE);
        // Set while the component is still outside the tree, before its ready step could choose a
        // facing.
        base->auto_facing_on_ready = false;
        p->add_child(base);
        tween = new eng::Tween();
        tween->set_name("Tween");
        // The glide advances with the physics steps, in time with the body.
        tween->set_tween_process_mode(eng::Tween::ProcessMode::PHYSICS);
        p->add_child(tween);
        // The probe enters the room last, with its shape, component and tween already in place.
        scenario->add_child(p);
        return p;
    }
    // Counts the tween's signals.
    void listen() {
        tween->connect("tween_started", eng::Callable::from_function(tween, [this](std::span<const eng::Value>) {
                           ++started;
                           return eng::Value();
                       }));
        tween->connect("tween_all_completed", eng::Callable::from_function(tween, [this](std::span<const eng::Value>) {
                           ++ended;
                           return eng::Value();
                       }));
    }
    // The probe dives each frame as a member would, sliding after the step.
    void dive_each_frame(MoverProbe* p) {
        p->tick = [this](MoverProbe& k, double d) {
            // Before a start and after a stop, the body is left alone and not even slid.
            if (!dive.is_active()) return;
            // True in the frame the dive ends and in every later one until stop(), so this counts
            // all frames spent in the ended state.
            if (dive.step(k, d)) {
                ++over_frames;
                k.velocity = eng::Vector2();
            }
            k.velocity = k.move_and_slide(k.velocity);
        };
    }

    eng::Tween* tween = nullptr;
    const kit::TweenMover mover{"Tween"};
    kit::DiveMover dive;
    int started = 0, ended = 0, over_frames = 0;
};

// --- the glide

TEST_F(KitMoversTest, AGlideLandsOnItsPointInItsTimeAndTellsItsStartAndEnd) {
    MoverProbe* p = probe({0, 0});
    listen();
    ASSERT_TRUE(mover.glide_to(*p, {60, -30}, 1.0, eng::TRANS_CUBIC, eng::EASE_IN_OUT));
    frames(1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(mover.is_moving(*p));
    seconds(0.5);
    const eng::Vector2 half = p->get_position();
    // One frame more than half the time has passed. At 31 of 60 frames the cubic curve has x at
    // about 32.9, just inside the allowance.
    EXPECT_NEAR(half.x, 30.0, 3.0) << "eased in and out: half way at half time";
    step_until([&] { return !mover.is_moving(*p); }, 60);
    EXPECT_EQ(p->get_position(), eng::Vector2(60, -30));
    EXPECT_EQ(ended, 1);
}

TEST_F(KitMoversTest, ANewGlideOrAStopReplacesTheOneUnderWayWithoutItsEnd) {
    MoverProbe* p = probe({0, 0});
    listen();
    mover.glide_to(*p, {100, 0}, 1.0, eng::TRANS_LINEAR, eng::EASE_IN_OUT);
    seconds(0.5);
    const eng::Vector2 from = p->get_position();
    mover.glide_to(*p, from + eng::Vector2(0, -40), 0.5, eng::TRANS_LINEAR, eng::EASE_IN_OUT);
    EXPECT_EQ(tween->get_interpolation_count(), 1u) << "one at a time";
    // A little longer than the second glide's half second, so it has surely ended.
    seconds(0.6);
    EXPECT_EQ(p->get_position(), from + eng::Vector2(0, -40)) << "from where the first left it";
    EXPECT_EQ(ended, 1) << "only the second ended";
    mover.glide_to(*p, {0, 0}, 1.0, eng::TRANS_LINEAR, eng::EASE_IN_OUT);
    frames(5);
    mover.stop(*p);
    const eng::Vector2 held = p->get_position();
    EXPECT_FALSE(mover.is_moving(*p));
    // Longer than the stopped glide would have taken, so a glide merely paused or still running
    // would show.
    seconds(1.2);
    EXPECT_EQ(p->get_position(), held);
    EXPECT_EQ(ended, 1);
    // The stopped glide counts as a start but not as an end.
    EXPECT_EQ(started, 3);
}

TEST_F(KitMoversTest, WithoutATweenNothingGlides) {
    MoverProbe* p = probe({0, 0});
    // No child of the probe has this name, so each call must cope with finding no tween: glide_to
    // reports false, and stop does nothing.
    const kit::TweenMover none{"NoTween"};
    EXPECT_FALSE(none.glide_to(*p, {50, 0}, 0.5, eng::TRANS_LINEAR, eng::EASE_IN_OUT));
    EXPECT_FALSE(none.is_moving(*p));
    none.stop(*p);
    seconds(0.6);
    EXPECT_EQ(p->get_position(), eng::Vector2(0, 0));
}

// --- the dive

TEST_F(KitMoversTest, ADiveHeadsForItsPointAtItsSpeedAndEndsWithinReach) {
    MoverProbe* p = probe({0, 0});
    dive_each_frame(p);
    // A limit of 0.0 means none. The way is 150 px, half a second at 300 px/s, and the dive ends
    // by coming within 10 px.
    dive.start({120, 90}, 0.0);
    frames(1);
    EXPECT_NEAR(p->velocity.length(), 300.0, 1e-9);
    // The way is 120 across and 90 down, 150 in all, so x takes 120 / 150 = 0.8 of the direction.
    EXPECT_NEAR(p->velocity.normalized().x, 0.8, 1e-9);
    ASSERT_TRUE(step_until([&] { return dive.is_over(); }, 60));
    EXPECT_LT(p->get_position().distance_to({120, 90}), 10.0);
    const eng::Vector2 at = p->get_position();
    frames(10);
    EXPECT_TRUE(dive.is_active()) << "ended, not stopped";
    EXPECT_EQ(p->get_position(), at) << "an ended dive moves nothing";
    // The frame in which it ended and the ten stepped after it.
    EXPECT_EQ(over_frames, 11);
    dive.stop();
    EXPECT_FALSE(dive.is_active());
    EXPECT_FALSE(dive.step(*p, FRAME));
}

TEST_F(KitMoversTest, ADiveIntoAWallEndsAtTheWall) {
    box(eng::Rect2(60, -100, 16, 200));
    MoverProbe* p = probe({0, 0});
    dive_each_frame(p);
    dive.start({200, 0}, 0.0);
    ASSERT_TRUE(step_until([&] { return dive.is_over(); }, 60));
    // The wall's near face is at x = 60 and the probe reaches 8 px from its middle, which leaves
    // it at 52.
    EXPECT_NEAR(p->get_position().x, 52.0, 1.0) << "against the wall, far from its point";
}

TEST_F(KitMoversTest, AWallTouchedBeforeTheDiveDoesNotEndIt) {
    box(eng::Rect2(8, -100, 16, 200));
    MoverProbe* p = probe({0, 0});
    // Presses the probe against a wall that already touches its right side, so the body still
    // holds a collision from its last slide when the dive starts.
    p->tick = [](MoverProbe& k, double) { k.velocity = k.move_and_slide({50, 0}); };
    frames(3);
    ASSERT_GT(p->get_slide_count(), 0);
    dive_each_frame(p);
    dive.start({-200, 0}, 0.0);
    frames(3);
    // That old collision must not be taken for one met by the dive, which leads away from the
    // wall.
    EXPECT_FALSE(dive.is_over());
    // Three frames at 5 px each bring it to about -15.
    EXPECT_LT(p->get_position().x, -10.0);
}

TEST_F(KitMoversTest, ADiveGivesUpOnAPointItCannotReachInTime) {
    MoverProbe* p = probe({0, 0});
    dive_each_frame(p);
    dive.start({2000, 0}, 0.5);
    ASSERT_TRUE(step_until([&] { return dive.is_over(); }, 120));
    // The allowance is about one frame of travel, 5 px, as the limit may be noticed a frame early
    // or late.
    EXPECT_NEAR(p->get_position().x, 150.0, 6.0) << "half a second at 300 px/s";
}

// --- the bob

TEST_F(KitMoversTest, ABobLegLastsDistanceOverSpeedAndAFreezeHoldsBothTheBodyAndTheBeat) {
    MoverProbe* p = probe({0, 0});
    auto* beat = new eng::Timer();
    // The mover finds its timer by this name, as it does the tween, so the timer must be there
    // before start().
    beat->set_name("TimerMove");
    p->add_child(beat);
    const kit::BobMover bob;
    // A distance of 40 at a speed of 80 makes each leg last 0.5 s. The direction is turned round
    // as a leg begins, so 1 here sends the first one up.
    kit::Bob numbers{40.0, 80.0, 1, {}};
    bob.start(*p, numbers);
    EXPECT_DOUBLE_EQ(beat->get_wait_time(), 0.5);
    EXPECT_EQ(numbers.dir_y, -1) << "the first leg goes up";
    EXPECT_EQ(numbers.initial_position, eng::Vector2(0, 0));
    seconds(0.25);
    bob.freeze(*p);
    const double held = p->get_position().y;
    const double left = beat->get_time_left();
    EXPECT_LT(held, -5.0);
    EXPECT_GT(held, -35.0);
    // Twice the length of a leg: a timer or tween still running would have finished by now.
    seconds(1.0);
    EXPECT_DOUBLE_EQ(p->get_position().y, held);
    EXPECT_DOUBLE_EQ(beat->get_time_left(), left);
    bob.resume(*p);
    // Stops one frame short of the beat, so the body is measured at the top of its first leg,
    // before the timer runs out.
    seconds(left - 1.0 / 60.0);
    EXPECT_NEAR(p->get_position().y, -40.0, 1.0);
    bob.stop(*p);
    EXPECT_TRUE(beat->is_stopped());
}

TEST_F(KitMoversTest, ABobWithoutSpeedOrTweenDoesNothing) {
    MoverProbe* p = probe({0, 0});
    const kit::BobMover bob("NoTween", "NoTimer");
    // With no speed, distance over speed has no usable value. The leg must give up before it turns
    // the direction round, so dir_y stays 1.
    kit::Bob still{40.0, 0.0, 1, {}};
    bob.leg(*p, still);
    frames(30);
    EXPECT_EQ(p->get_position(), eng::Vector2(0, 0));
    EXPECT_EQ(still.dir_y, 1);
}

TEST(KitHomingMover, StraightAtThePointAboveItsTargetAtItsSpeed) {
    eng::Node2D body;
    body.set_position({0, 0});
    // A speed of 50 and a point 30 above the target. The target at (40, 60) gives the point (40,
    // 30), which is 50 away, so the velocity comes out as exactly (40, 30).
    const kit::HomingMover homing{50.0, 30.0};
    const eng::Vector2 v = homing.toward(body, {40, 60});
    EXPECT_NEAR(v.x, 40.0, 1e-9);
    EXPECT_NEAR(v.y, 30.0, 1e-9);
    // Here the point is the body's own position, so there is no direction to take and the result
    // must be zero, not a division by a zero length.
    EXPECT_EQ(homing.toward(body, {0, 30}), eng::Vector2()) << "at the point it rests";
    // No player gives no movement, so a caller can use the result without checking first.
    EXPECT_EQ(homing.toward_player(body, nullptr), eng::Vector2());
}

} // namespace
} // namespace qv::test
