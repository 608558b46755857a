// The sword master and its swords in the enemy test room: the master's delayed, pause-held start
// and its hover, the sorties of its swords (aim, flight, spin, way home), the order in which it
// sends them, and its fury once the fourth is broken.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/floating_sword.hpp"
#include "src/game_objects/enemies/sword_master.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Tests drive the master by hand here: swords leave when a test calls start_chase() on one or
// send_sword() on the master, so counts and timings do not depend on its send timer. The helpers
// take sword numbers from 0 to 3, while the scene's nodes are numbered from 1.
class SwordMasterTest : public EnemyRoomTest {
protected:
    // The master hanging still where the test put it: its own sends stopped, chasing not yet on.
    SwordMaster* master(eng::Vector2 at) {
        auto* m = spawn<SwordMaster>("sword_master", at);
        EXPECT_NE(m, nullptr);
        m->get_node_as<eng::Timer>("TimerSendSword")->stop();
        return m;
    }
    static FloatingSword* sword(SwordMaster* m, int i) {
        return m->get_node_as<FloatingSword>(eng::cat("Swords/FloatingSword", i + 1));
    }
    // Read from the marker at each call, so the result follows the master when it moves. A value
    // kept from before a move would name the old place.
    static eng::Vector2 home(SwordMaster* m, int i) {
        return m->get_node_as<eng::Node2D>(eng::cat("PositionSword", i + 1))->get_global_position();
    }
    // Adds is_active as 0 or 1. A sword on its way home has already dropped that flag, so it is
    // not counted although it is not yet back at its marker.
    static int out(SwordMaster* m) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += sword(m, i)->is_active;
        return n;
    }
};

TEST_F(SwordMasterTest, ChasingStartsOneSecondAfterReadyAndAPauseHoldsTheWait) {
    heroine_at({0, 0});
    auto* m = master({60, -60});
    frames(1);
    // One frame has run by now, so the wait is under way when the pause begins. The two paused
    // seconds are longer than the whole wait and would end it if they counted.
    tree.set_pause(true);
    seconds(2);
    tree.set_pause(false);
    EXPECT_FALSE(m->is_chasing());
    // At 60 frames a second this makes 51 unpaused frames, 0.85 s. The 12 that follow make 63, or
    // 1.05 s, just past the one-second wait.
    frames(50);
    EXPECT_FALSE(m->is_chasing()) << "the paused time did not count";
    frames(12);
    EXPECT_TRUE(m->is_chasing());
}

TEST_F(SwordMasterTest, ItHoversTowardAPointAboveHerAndSettlesNearIt) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({80, -50});
    seconds(1.1);
    frames(1);
    // Worked out after the frame, from the moved position. That is sound because the step ran
    // along the line to the point, which leaves the direction unchanged.
    const eng::Vector2 to = m->get_global_position().direction_to({0, -100}) * 20;
    EXPECT_NEAR(m->velocity.x, to.x, 1e-6);
    EXPECT_NEAR(m->velocity.y, to.y, 1e-6);
    // About 7.1 px from the point at (0, -100), so inside the 10 px circle, and a drift of 20 px/s
    // moves it a third of a pixel a frame, too little to leave it during the two checks.
    m->set_position({5, -105});
    m->velocity = {20, 0};
    frames(1);
    EXPECT_NEAR(m->velocity.x, 10, 1e-6) << "within 10 px it stops steering and its velocity halves";
    frames(1);
    EXPECT_NEAR(m->velocity.x, 5, 1e-6);
}

TEST_F(SwordMasterTest, AWhipKnocksItAwayForHalfASecondThenItStillsAndSteersAgain) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -100});
    seconds(1.1);
    HitboxPlayer* w = weapon("whip_a", hurtbox_of(m));
    ASSERT_NE(w, nullptr);
    // Ten pixels to the left of the hurtbox, so that the push has to point right, toward positive
    // x.
    w->set_position(hurtbox_of(m)->get_global_position() + eng::Vector2(-10, 0));
    frames(1);
    // Gone after a single frame, so that a lasting overlap cannot disturb the push that is
    // compared 25 frames later.
    w->free();
    EXPECT_NEAR(m->velocity.x, 100, 1.0) << "away from the whip";
    EXPECT_LE(std::abs(m->velocity.y), 30.0);
    const eng::Vector2 push = m->velocity;
    frames(25);
    EXPECT_EQ(m->velocity, push) << "no steering while it is pushed";
    // The push lasts 30 frames. 25 have been checked for a constant velocity, and up to 10 more
    // cover its end.
    ASSERT_TRUE(step_until([&] { return m->get_node_as<eng::Timer>("TimerPush")->is_stopped(); }, 10));
    frames(1);
    EXPECT_NEAR(m->velocity.length(), 20, 1e-6) << "steering again at its own speed";
}

TEST_F(SwordMasterTest, OffScreenItNeitherMovesNorSendsButASwordOutFinishesItsSortie) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -60});
    seconds(1.2);
    FloatingSword* s = sword(m, 0);
    s->start_chase();
    frames(1);
    m->set_position({600, -60});
    frames(2);
    // Taken two frames after the jump off screen, once the master has had time to notice that it
    // is out of view.
    const eng::Vector2 at = m->get_position();
    m->send_sword();
    // The first sword aims for 1.5 s and has used little more than one by the end of this wait, so
    // it is still the one that out() counts.
    seconds(1);
    EXPECT_EQ(m->get_position(), at);
    EXPECT_EQ(out(m), 1) << "no sword sent off screen";
    ASSERT_TRUE(step_until([&] { return !s->is_active; }, 240)) << "the sortie goes on";
    // The sortie ends in two steps: is_active drops when the flight home begins, moving drops on
    // arrival. The position may be compared after the second.
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 240));
    EXPECT_LT(s->get_global_position().distance_to(home(m, 0)), 1e-6) << "home at its marker, where the master went";
}

TEST_F(SwordMasterTest, ASwordAimsForOneAndAHalfSecondsThenFliesAtWhereSheStoodAndMissesHerIfSheMoved) {
    FakeHeroine* her = heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -70});
    frames(2);
    FloatingSword* s = sword(m, 2);
    const eng::Vector2 start = s->get_global_position();
    s->start_chase();
    EXPECT_TRUE(s->targeting);
    frames(45);
    // She moves in the middle of the aim, so the angle and the target checked below can match only
    // if the sword keeps following her rather than fixing her place at the start.
    her->set_position({-40, 0});
    frames(40);
    EXPECT_TRUE(s->targeting) << "still aiming at 1.42 s";
    EXPECT_LT(s->get_global_position().distance_to(start), 1e-6) << "it aims from where it is";
    // The vector runs from the aimed point to the sword, so a sword straight to the right of that
    // point has rotation 0.
    const double angle = (s->get_global_position() - eng::Vector2(-40, -20)).angle();
    EXPECT_NEAR(s->get_node_as<eng::Sprite>("Sprite")->get_rotation(), angle, 1e-6) << "pointing at her";
    ASSERT_TRUE(step_until([&] { return s->moving; }, 10));
    EXPECT_EQ(s->target_position, eng::Vector2(-40, -20)) << "20 above where she stood at the aim's end";
    // Moved again only after the flight has begun, when the target is already fixed; the sword
    // must not follow her to x = 100.
    her->set_position({100, 0});
    frames(1);
    // 300 px/s is 5 px a frame, which is also the tolerance for the stopping place below.
    EXPECT_NEAR(s->velocity.length(), 300, 1e-6);
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 120));
    EXPECT_LE(s->get_global_position().distance_to({-40, -20}), 5.0) << "she moved on: it misses her";
    EXPECT_TRUE(s->is_active) << "it spins at the point";
    // moving is true on both flights; origin_following tells the way home from the way out.
    ASSERT_TRUE(step_until([&] { return s->moving && s->origin_following; }, 120));
    EXPECT_FALSE(s->is_active) << "flying home, it is off its sortie";
    EXPECT_NEAR(s->get_node_as<eng::Sprite>("Sprite")->get_rotation_degrees(), 90, 1e-6);
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 120));
    EXPECT_EQ(s->get_global_position(), home(m, 2));
}

TEST_F(SwordMasterTest, StartChaseIsIgnoredWhileAimingFlyingOutOrSpinningButASwordFlyingHomeAimsAgain) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -70});
    frames(2);
    FloatingSword* s = sword(m, 0);
    s->start_chase();
    eng::Timer* aim = s->get_node_as<eng::Timer>("TimerStartChase");
    frames(30);
    s->start_chase();
    // 30 frames of the 1.5 s aim are gone, leaving 1.0 s. A restarted timer would read close to
    // 1.5.
    EXPECT_NEAR(aim->get_time_left(), 1.0, 2 * FRAME) << "aiming: the aim is not restarted";
    ASSERT_TRUE(step_until([&] { return s->moving; }, 70));
    s->start_chase();
    EXPECT_FALSE(s->targeting) << "flying out";
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 120));
    s->start_chase();
    EXPECT_FALSE(s->targeting) << "spinning";
    ASSERT_TRUE(step_until([&] { return s->moving && s->origin_following; }, 120));
    frames(3);
    const eng::Vector2 at = s->get_global_position();
    s->start_chase();
    EXPECT_TRUE(s->targeting);
    EXPECT_TRUE(s->is_active);
    frames(5);
    EXPECT_LT(s->get_global_position().distance_to(at), 1e-6) << "it takes aim from where it is";
}

TEST_F(SwordMasterTest, ItSendsOnlyIdleSwordsThreeDownStillSendsTheLastAndTheFourthWakesItIntoAFury) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -70});
    frames(2);
    // Breaking three leaves index 3 as the one candidate, so send_sword() has no choice to make
    // and the result does not hang on a draw.
    for (int i = 0; i < 3; ++i) defeat(sword(m, i));
    EXPECT_EQ(m->total_swords, 1);
    EXPECT_EQ(base_of(m)->state, "fly");
    m->send_sword();
    EXPECT_TRUE(sword(m, 3)->is_active) << "the one left standing";
    m->send_sword();
    EXPECT_EQ(out(m), 1) << "none other qualifies";
    ASSERT_TRUE(step_until([&] { return !sword(m, 3)->is_active; }, 300));
    defeat(sword(m, 3));
    EXPECT_EQ(m->total_swords, 0);
    EXPECT_EQ(base_of(m)->state, "awake");
    // Four swords have broken and the sound has started once, so it belongs to the fourth and not
    // to each break.
    EXPECT_EQ(played("sword_slash_slow3"), 1u);
    ASSERT_TRUE(step_until([&] { return base_of(m)->state == "fury"; }, 120)) << "its animation ends in the fury";
}

TEST_F(SwordMasterTest, NoSwordIsSentInAwakeOrFury) {
    heroine_at({0, 0});
    auto* m = master({60, -70});
    frames(2);
    for (const char* state : {"awake", "fury"}) {
        // The swords are all whole and idle here, so the state alone can be what holds the send
        // back.
        base_of(m)->change_state(state);
        m->send_sword();
        EXPECT_EQ(out(m), 0) << state;
    }
}

TEST_F(SwordMasterTest, InItsFuryItHeadsForSixtyAboveHerAtEighty) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({100, -20});
    seconds(1.1);
    base_of(m)->change_state("fury");
    frames(1);
    const eng::Vector2 to = m->get_global_position().direction_to({0, -60}) * 80;
    EXPECT_NEAR(m->velocity.x, to.x, 1e-6);
    EXPECT_NEAR(m->velocity.y, to.y, 1e-6);
    // Four pixels from the point 100 above her but about 40 from the point 60 above that it heads
    // for. The settling check thus uses the hover point even in the fury.
    m->set_position({4, -100});
    const eng::Vector2 v = m->velocity;
    frames(1);
    EXPECT_NEAR(m->velocity.x, v.x / 2, 1e-6) << "near the point 100 above her it stops steering";
}

TEST_F(SwordMasterTest, ABrokenSwordStillFliesHomeAndHangsThereDead) {
    heroine_at({0, 0});
    untouchable();
    auto* m = master({60, -70});
    frames(2);
    FloatingSword* s = sword(m, 1);
    s->start_chase();
    ASSERT_TRUE(step_until([&] { return s->moving; }, 120));
    // Past the aim and the flight out, the sword is spinning at its target when it is broken, away
    // from its marker.
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 120));
    defeat(s);
    ASSERT_TRUE(base_of(s)->is_dead());
    ASSERT_TRUE(step_until([&] { return s->moving && s->origin_following; }, 120)) << "the spin ends anyway";
    ASSERT_TRUE(step_until([&] { return !s->moving; }, 120));
    frames(1);
    // The sink is 3.33 px/s, about 0.056 px in one frame. The distance stays at one frame's worth
    // because the sword is put back on the marker before each sink; otherwise it would grow.
    EXPECT_NEAR(s->get_global_position().distance_to(home(m, 1)), 200.0 / 60.0 * FRAME, 1e-9)
        << "back on its marker every frame, then a frame's sink";
    EXPECT_NEAR(s->velocity.y, 200.0 / 60.0, 1e-9) << "a dead sword's sink, in px/s";
}

} // namespace
} // namespace qv::test
