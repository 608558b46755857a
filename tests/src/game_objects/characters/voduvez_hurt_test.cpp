/*
 * Hits the heroine and checks how she is pushed, how long she is invulnerable and how she
 * recovers. Most tests place a node beside her, pass it to `hurt` and step frames until she lands;
 * others call `knockback`, `change_state` or `death` directly. The intensity passed in decides the
 * push and the landing: 0 is the strongest, 1 to 3 grow from light upwards, and -1 is read back
 * once no knockback is under way.
 */
#include <gtest/gtest.h>

#include "engine/physics/area2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

class HeroineHurt : public HeroineTest {
protected:
    // Something that hits her from `side` (1: her right).
    eng::Node2D* hitter(Voduvez* v, int side) {
        auto* n = new eng::Node2D();
        n->set_name("Hitter");
        // The place is taken from where she stands at the call, 20 px to either side, so she has
        // to be in position before the hitter is made.
        n->set_position(v->get_position() + eng::Vector2(20.0 * side, 0));
        room->add_child(n);
        return n;
    }
    static eng::Timer* timer(Voduvez* v, const char* name) {
        return v->get_node_as<eng::Timer>(eng::NodePath(std::string("Timers/") + name));
    }
    static double alpha(Voduvez* v) { return v->get_node_as<eng::Sprite>("BodyNode/Sprite")->get_modulate().a; }
    // The box is switched off while she is invulnerable after a hit. The tests step a frame before
    // expecting it off.
    static bool hurt_box_on(Voduvez* v) {
        return v->get_node_as<eng::Area2D>("HurtBoxPlayer")->is_monitoring();
    }
};

struct KnockCase {
    int64_t intensity;
    double rise, push; // px/s, against gravity and away from the hit
};

TEST_F(HeroineHurt, EachIntensityPushesHerAwayFromTheHitAndUp) {
    const KnockCase cases[] = {{0, 250, 500}, {1, 75, 25}, {2, 150, 75}, {3, 200, 100}};
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // No frame runs between the cases, so each knockback must replace the velocity and not add to
    // it: after (-500, -250) the light hit gives (-25, -75).
    for (const KnockCase& c : cases) {
        SCOPED_TRACE(c.intensity);
        v->knockback(c.intensity, -1);
        EXPECT_EQ(v->get_state_name(), "hurt");
        EXPECT_EQ(v->get_knockback_intensity(), c.intensity);
        EXPECT_DOUBLE_EQ(v->velocity.x, -c.push);
        EXPECT_DOUBLE_EQ(v->velocity.y, -c.rise);
        EXPECT_EQ(v->facing, 1) << "she faces the hit";
        EXPECT_EQ(v->get_snap_vector(), eng::Vector2());
    }
}

TEST_F(HeroineHurt, AHitTurnsHerToItPushesHerBackAndMakesHerInvulnerable) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    int damaged = 0;
    count(v, "damaged", damaged);
    v->hurt(1, hitter(v, 1));
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(v->facing, 1);
    EXPECT_LT(v->velocity.x, 0) << "pushed away, to her left";
    EXPECT_DOUBLE_EQ(alpha(v), 0.5);
    // Read before a frame has run, so the full 1.7 s is still there.
    EXPECT_NEAR(timer(v, "TimeInvencibility")->get_time_left(), 1.7, 1e-9);
    EXPECT_FALSE(timer(v, "TimerAfterDamage")->is_stopped()) << "no input for a moment";
    frames(1);
    EXPECT_FALSE(hurt_box_on(v));
    // She lands, the light hit only ends the no-input time, and she stands again.
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 120));
    frames(2);
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(v->get_knockback_intensity(), -1);
    // 120 frames are 2 s, longer than the 1.7 s, so the sprite and the hurt box must be back to
    // normal.
    frames(120);
    EXPECT_DOUBLE_EQ(alpha(v), 1.0);
    EXPECT_TRUE(hurt_box_on(v));
}

TEST_F(HeroineHurt, AStrongHitDoublesTheInvulnerableTimeAndCrouchesHerOnLanding) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    v->hurt(0, hitter(v, -1));
    // Twice the 1.7 s of a light hit.
    EXPECT_NEAR(timer(v, "TimeInvencibility")->get_time_left(), 3.4, 1e-9);
    ASSERT_TRUE(step_until([&] { return v->is_on_floor() && v->get_state_name() != "hurt"; }, 200));
    EXPECT_EQ(v->get_state_name(), "crouch");
    // The crouch timer may already have run a little when the loop sees the landing, so two frames
    // (1/30 s) are allowed.
    EXPECT_NEAR(timer(v, "AutoCrouch")->get_time_left(), 1.1, 1.0 / 30);
}

TEST_F(HeroineHurt, WeightBootsMakeAStrongHitMediumButLeaveALightOneLight) {
    wear(3, GVar::EQUIPMENT::WEIGHT_BOOTS);
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // With the boots intensity 0 is taken as 2: the push is 75 instead of 500, and the landing
    // crouch lasts 0.4 s instead of 1.1 s. The push is positive because the hit comes from her
    // left.
    v->hurt(0, hitter(v, -1));
    EXPECT_EQ(v->get_knockback_intensity(), 2);
    EXPECT_DOUBLE_EQ(v->velocity.x, 75.0);
    ASSERT_TRUE(step_until([&] { return v->is_on_floor() && v->get_state_name() != "hurt"; }, 200));
    EXPECT_NEAR(timer(v, "AutoCrouch")->get_time_left(), 0.4, 1.0 / 30);
    // 40 frames (0.67 s) outlast the 0.4 s crouch, so the light hit meets her recovered. It must
    // stay 1 and not be turned into 2.
    frames(40);
    v->knockback(1, 1);
    EXPECT_EQ(v->get_knockback_intensity(), 1);
}

TEST_F(HeroineHurt, AHitDuringACutsceneShowsNoReaction) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    v->set_enabled_input(false);
    // Even the strongest hit leaves no push and no invulnerable time while the input is off.
    v->hurt(0, hitter(v, 1));
    EXPECT_EQ(v->get_state_name(), "idle");
    EXPECT_EQ(v->velocity, eng::Vector2());
    EXPECT_TRUE(timer(v, "TimeInvencibility")->is_stopped());
    // On the swing chain a hit still throws her.
    v->is_chain_swing = true;
    v->hurt(1, hitter(v, 1));
    EXPECT_EQ(v->get_state_name(), "hurt");
}

// The hit switches the input off itself and gives it back when the crouch timer ends. If a
// cutscene has switched it off meanwhile, the flag looks the same, yet the timer must leave it
// off.
TEST_F(HeroineHurt, AHitUnderALowRoofHoldsHerCrouchingUntilTheTimerGivesBackOnlyWhatItTook) {
    struct Case {
        const char* name;
        bool cutscene_meanwhile; // a story event takes the controls during the crouch
        bool input_after;
    } cases[] = {{"alone", false, true}, {"cutscene", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voduvez* v = spawn_on_floor(0);
        ASSERT_NE(v, nullptr);
        crouch_under_low_roof();
        // With the button up, only the roof keeps her down.
        release("ui_down");
        ASSERT_FALSE(v->can_stand());
        const eng::Vector2 at = v->get_position();
        v->hurt(3, hitter(v, 1));
        EXPECT_EQ(v->get_state_name(), "crouch");
        EXPECT_EQ(anim_name(v), "pos-crouch");
        EXPECT_FALSE(v->enabled_input) << "held down by the hit";
        if (c.cutscene_meanwhile) v->set_enabled_input(false);
        frames(60);
        EXPECT_NEAR(v->get_position().x, at.x, 1e-9) << "no push";
        EXPECT_EQ(v->enabled_input, c.input_after);
        EXPECT_EQ(v->get_state_name(), "crouch");
        EXPECT_EQ(v->get_knockback_intensity(), -1);
        v->free();
    }
}

TEST_F(HeroineHurt, OnlyAStrongHitSlamsHerIntoTheWallBehind) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    for (int64_t intensity : {1, 0}) {
        SCOPED_TRACE(intensity);
        const size_t before = starts("impact_body_wall");
        v->hurt(intensity, hitter(v, 1));
        // Called straight after the hit, while she is still being thrown. The same contact is
        // silent for intensity 1 and heard for 0.
        v->call("_on_Area2DBackWall_body_entered", eng::Value(static_cast<eng::Object*>(room)));
        EXPECT_EQ(starts("impact_body_wall") - before, intensity == 0 ? 1u : 0u);
        ASSERT_TRUE(step_until([&] { return v->is_on_floor() && v->get_state_name() != "hurt"; }, 200));
        frames(90);
    }
}

TEST_F(HeroineHurt, StoryPosesHoldAndTheStandingOnesTakeTheStandingShape) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    auto* shapes = v->get_node_as<eng::AnimationPlayer>("AnimCollisions");
    for (const char* pose : {"sit", "mark"}) {
        SCOPED_TRACE(pose);
        // Forced into the crouching shape first, so that "stand" below can only come from the
        // pose.
        v->change_state("crouch", true);
        ASSERT_EQ(shapes->get_assigned_animation(), eng::StringName("crouch"));
        v->change_state(pose);
        EXPECT_EQ(shapes->get_assigned_animation(), eng::StringName("stand"));
        // Half a second without input would show whether the usual state changes take the pose
        // away.
        frames(30);
        EXPECT_EQ(v->get_state_name(), pose);
    }
    v->change_state("no-such-pose");
    EXPECT_EQ(v->get_state_name(), "mark") << "an unknown name changes nothing";
}

TEST_F(HeroineHurt, DeathComesOnceAndNothingFollowsIt) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    int dead = 0;
    count(v, "dead", dead);
    const double y = v->get_position().y;
    v->death();
    v->death();
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(v->get_state_name(), "dead");
    // The forced change is refused too, and so is the hit that follows: "dead" is final.
    v->change_state("idle", true);
    v->hurt(1, hitter(v, 1));
    EXPECT_EQ(v->get_state_name(), "dead");
    EXPECT_FALSE(v->is_physics_processing());
    frames(60);
    // 60 frames are 1 s of the 10 s rise, so 10 of the 100 px. Physics processing is off by then,
    // so the rise does not depend on it.
    EXPECT_NEAR(v->get_position().y, y - 10.0, 0.5) << "she floats up, 100 px in 10 s";
    EXPECT_EQ(v->get_modulate(), eng::Color::html("ff0000"));
}

} // namespace
} // namespace qv::test
