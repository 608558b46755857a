// The homing flyers in the enemy test room: the ghost's appearance, knock-backs and shrieks, the
// floating skull's attack polling and still figure, the small bat's flight out of view, the
// mocuana's attack draws and children.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/enemies/bat_chaser_small.hpp"
#include "src/game_objects/enemies/floating_skull.hpp"
#include "src/game_objects/enemies/ghost.hpp"
#include "src/game_objects/enemies/mocuana.hpp"
#include "src/game_objects/enemies/mocuana_dead_son.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

class HomingFlyersTest : public EnemyRoomTest {
protected:
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    // One whip hit, with only its own frame stepped; the enemy survives it.
    void hit_once(eng::Node* enemy) {
        HurtboxEnemy* hb = hurtbox_of(enemy);
        ASSERT_NE(hb, nullptr);
        // Far more health than one whip hit takes, so what follows shows the knock-back and not a
        // death.
        hb->hp_now = hb->hp_max = 999;
        HitboxPlayer* w = weapon("whip_a", hb);
        ASSERT_NE(w, nullptr);
        // Six pixels left of the hurtbox's middle, so a knock-back goes to the right.
        w->set_position(hb->get_global_position() + eng::Vector2(-6, 0));
        frames(1);
        // Taken away after a single frame, so that the same whip cannot hit again.
        w->free();
        frames(1);
    }
    // A ghost that has shown itself to a heroine standing beside it, chasing.
    Ghost* appeared_ghost(FakeHeroine*& her) {
        // She starts too far away to wake the ghost and is moved close once it has settled. The
        // caller gets her through the reference and can move her on.
        her = heroine_at({300, 0});
        auto* g = spawn<Ghost>("ghost", {0, -30});
        // EXPECT is used because this helper returns a value, and gtest's ASSERT macros work only
        // in functions returning void.
        EXPECT_NE(g, nullptr);
        frames(2);
        her->set_position({40, 0});
        EXPECT_TRUE(step_until([&] { return base_of(g)->state == "appear"; }, 30));
        EXPECT_TRUE(step_until([&] { return g->_is_chasing; }, 120));
        return g;
    }
    int64_t deaths_of(const char* id) {
        // Both lookups have a default, so an enemy with no entry, or a game with no table at all,
        // reads as 0 deaths.
        return VarsGlobal::singleton()->game_data.get("enemies_deaths", eng::Dictionary()).to_dictionary().get(id, 0).to_int();
    }
};

// --- ghost

TEST_F(HomingFlyersTest, AGhostHangsStillUntilSheComesNearThenShowsItselfAndChases) {
    FakeHeroine* her = heroine_at({300, 0});
    auto* g = spawn<Ghost>("ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    seconds(1.0);
    EXPECT_EQ(base_of(g)->state, "idle");
    EXPECT_FALSE(g->_is_chasing);
    EXPECT_EQ(g->get_position(), eng::Vector2(0, -30));
    her->set_position({40, 0});
    ASSERT_TRUE(step_until([&] { return base_of(g)->state == "appear"; }, 30));
    EXPECT_TRUE(g->_active);
    ASSERT_TRUE(step_until([&] { return g->_is_chasing; }, 120));
    EXPECT_EQ(base_of(g)->state, "idle");
    EXPECT_FALSE(timer_of(g, "TimerStartShriek")->is_stopped());
    const double d0 = g->get_global_position().distance_to({40, -30});
    frames(20);
    EXPECT_LT(g->get_global_position().distance_to({40, -30}), d0) << "it homes on the point 30 above her feet";
}

TEST_F(HomingFlyersTest, AGhostIsNotKnockedBackDuringItsAppearCoolDownNorWhileItShrieks) {
    FakeHeroine* her = nullptr;
    Ghost* g = appeared_ghost(her);
    // A precondition: if the cool-down had already run out, the hit below would test something
    // else.
    ASSERT_FALSE(timer_of(g, "TimerAppearCooldown")->is_stopped());
    hit_once(g);
    EXPECT_FALSE(g->is_pushed()) << "the appear cool-down holds it";

    ASSERT_TRUE(step_until([&] { return timer_of(g, "TimerAppearCooldown")->is_stopped(); }, 120));
    // Stopped so that a shriek of its own cannot change the state between the steps below.
    timer_of(g, "TimerStartShriek")->stop();
    base_of(g)->change_state("shriek");
    hit_once(g);
    EXPECT_FALSE(g->is_pushed()) << "no knock-back in \"shriek\"";

    base_of(g)->change_state("idle");
    hit_once(g);
    EXPECT_TRUE(g->is_pushed());
    const eng::Vector2 push = g->velocity;
    EXPECT_GT(push.x, 95.0) << "away from the hit, which came from its left";
    // The two bounds belong together: a push of 100 px/s with 31 of it upright leaves the square
    // root of 10000 - 961, about 95.1, sideways.
    EXPECT_LE(std::abs(push.y), 31.0) << "100 px/s and the jitter";
    seconds(0.55);
    EXPECT_FALSE(g->is_pushed());
}

TEST_F(HomingFlyersTest, AGhostShrieksOnlyWithHerInsideItsAreaAndItselfOnScreen) {
    FakeHeroine* her = nullptr;
    Ghost* g = appeared_ghost(her);
    timer_of(g, "TimerStartShriek")->stop();
    // Runs the handler as often as asked without stepping a frame, so the ghost's surroundings
    // stay the same for all tries. Each shriek is written back to "idle", giving the next try the
    // same start.
    auto shrieks_in = [&](int tries) {
        int n = 0;
        for (int i = 0; i < tries; ++i) {
            g->_on_TimerStartShriek_timeout();
            if (base_of(g)->state == "shriek") {
                ++n;
                base_of(g)->state = "idle";
            }
        }
        return n;
    };
    const int inside = shrieks_in(40);
    // Forty even chances give 20 on average with a spread of about 3.2, so limits near 5 and 35
    // lie more than four spreads away and chance hardly ever breaks them.
    EXPECT_GT(inside, 5) << "one chance in two";
    EXPECT_LT(inside, 35);

    // Written by hand, and the tries follow with no frame between, so the area has no chance to
    // set it again.
    g->_is_player_on_area = false;
    EXPECT_EQ(shrieks_in(40), 0) << "she is outside its area";

    g->_is_player_on_area = true;
    // Without this it would fly back towards her during the frames below.
    g->_is_chasing = false;
    g->set_position({800, -30});
    frames(3);
    EXPECT_EQ(shrieks_in(40), 0) << "off screen";
}

TEST_F(HomingFlyersTest, AfterAShriekTheGhostMayShriekAgainTwoSecondsLaterThoughSheLeftDuringIt) {
    FakeHeroine* her = nullptr;
    Ghost* g = appeared_ghost(her);
    eng::Timer* shriek = timer_of(g, "TimerStartShriek");
    shriek->stop();
    base_of(g)->change_state("shriek");
    frames(2);
    // She leaves while the shriek is still going on.
    her->set_position({400, 0});
    ASSERT_TRUE(step_until([&] { return base_of(g)->state == "idle"; }, 120));
    EXPECT_TRUE(g->_is_player_on_area) << "counted inside until the area next reports her leaving";
    EXPECT_TRUE(g->_is_chasing);
    // The timer may have run for a frame or so by now; 0.05 s allows three.
    EXPECT_NEAR(shriek->get_time_left(), 2.0, 0.05);
}

TEST_F(HomingFlyersTest, ADefeatedGhostStopsChasingAndHidesItsCircles) {
    FakeHeroine* her = nullptr;
    Ghost* g = appeared_ghost(her);
    defeat(g);
    frames(1);
    EXPECT_FALSE(g->_is_chasing);
    EXPECT_EQ(g->velocity, eng::Vector2());
    EXPECT_FALSE(g->get_node_as<eng::Node2D>("Circles")->is_visible());
}

// --- floating skull

TEST_F(HomingFlyersTest, AFloatingSkullOffScreenNeverAttacksAndPollsEverySecondUntilItCan) {
    heroine_at({700, 0});
    untouchable();
    auto* s = spawn<FloatingSkull>("floating_skull", {500, -40});
    ASSERT_NE(s, nullptr);
    eng::Timer* atk = timer_of(s, "TimerAtk");
    s->_on_TimerAtk_timeout();
    // No frame has passed since the handler ran, so the full second is still there.
    EXPECT_NEAR(atk->get_time_left(), 1.0, 1e-9);
    for (int i = 0; i < 3; ++i) {
        seconds(1.0);
        EXPECT_EQ(base_of(s)->state, "fly");
        // The pause after a real attack is three to four seconds, so a value above one would mean
        // that it had attacked.
        EXPECT_LE(atk->get_time_left(), 1.0);
    }
    // In view, it attacks at the next poll.
    s->set_position({40, -40});
    VarsGlobal::singleton()->Player->set("position", eng::Vector2(0, 0));
    ASSERT_TRUE(step_until([&] { return base_of(s)->state == "attack"; }, 60 * 4));
    ASSERT_TRUE(step_until([&] { return base_of(s)->state == "fly"; }, 120));
    // step_until notices the return to "fly" after a frame that may already have used 1/60 s of
    // the pause.
    EXPECT_GE(atk->get_time_left(), 3.0 - 1.0 / 60.0);
    EXPECT_LE(atk->get_time_left(), 4.0);
}

TEST_F(HomingFlyersTest, AFloatingSkullWithOnlyIdleStaysWhereItWasPlacedAndIgnoresHits) {
    heroine_at({60, 0});
    untouchable();
    auto* s = spawn<FloatingSkull>("floating_skull", {0, -40}, [](FloatingSkull& f) { f.only_idle = true; });
    ASSERT_NE(s, nullptr);
    seconds(3.5);
    hit_once(s);
    EXPECT_FALSE(s->is_pushed());
    seconds(1.0);
    // Compared exactly: even a slight drift over the four and a half seconds, or from the hit,
    // fails.
    EXPECT_EQ(s->get_position(), eng::Vector2(0, -40));
    EXPECT_EQ(base_of(s)->state, "fly");
}

// --- small bat

TEST_F(HomingFlyersTest, ASmallBatWakesChasesOnScreenAndKeepsItsVelocityOffScreen) {
    heroine_at({100, 0});
    untouchable();
    auto* b = spawn<BatChaserSmall>("bat_chaser_small", {0, -40});
    ASSERT_NE(b, nullptr);
    frames(2);
    EXPECT_EQ(base_of(b)->state, "idle");
    EXPECT_EQ(b->velocity, eng::Vector2());
    ASSERT_TRUE(step_until([&] { return base_of(b)->state == "fly"; }, 120));
    frames(2);
    EXPECT_NEAR(b->velocity.length(), 30.0, 1e-6);
    b->set_position({400, -40});
    frames(3);
    // Read after three frames out of view. She is far to the left, so any further homing would
    // change this velocity.
    const eng::Vector2 kept = b->velocity;
    frames(30);
    EXPECT_EQ(b->velocity, kept) << "out of view it flies on in a straight line";
}

// --- mocuana

TEST_F(HomingFlyersTest, MocuanaDrawsHairThreeTimesInFiveAndTheOthersOnceEachAndBrakes) {
    heroine_at({100, 0});
    untouchable();
    auto* m = spawn<Mocuana>("mocuana", {0, -40});
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(step_until([&] { return base_of(m)->state == "fly"; }, 120));
    // A fixed seed makes the draws the same in every run.
    eng::global_random().seed(4242);
    std::map<std::string, int> drawn;
    constexpr int DRAWS = 1000;
    for (int i = 0; i < DRAWS; ++i) {
        // A draw changes the state, and drawing works only in "fly", so it is put back each time,
        // as is the speed that the draw cuts to a quarter, 40 to 10.
        base_of(m)->state = "fly";
        m->velocity = {40, 0};
        m->_on_TimerNewAtk_timeout();
        ++drawn[base_of(m)->state];
        EXPECT_NEAR(m->velocity.x, 10.0, 1e-9);
    }
    // This check must come before the lookups below, because operator[] on a map adds a missing
    // name and would raise the size.
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_NEAR(drawn["atk_hair"], 600, 60);
    EXPECT_NEAR(drawn["atk_hair2"], 200, 50);
    EXPECT_NEAR(drawn["cry"], 200, 50);

    base_of(m)->state = "cry";
    m->_on_TimerNewAtk_timeout();
    EXPECT_EQ(base_of(m)->state, "cry") << "draws only in \"fly\"";
}

TEST_F(HomingFlyersTest, AMocuanaChildPlacedAroundHerDiesByItsTimerAndBooksNothing) {
    heroine_at({100, 0});
    untouchable();
    auto* m = spawn<Mocuana>("mocuana", {0, -40});
    ASSERT_NE(m, nullptr);
    frames(1);
    int defeats = 0;
    scenario->connect("enemy_defeated", eng::Callable::from_function(scenario, [&](std::span<const eng::Value>) {
                          ++defeats;
                          return eng::Value();
                      }));
    m->spawn_son();
    EXPECT_EQ(spawned<MocuanaDeadSon>(), 0u) << "it comes in at the frame's end";
    frames(1);
    ASSERT_EQ(spawned<MocuanaDeadSon>(), 1u);
    MocuanaDeadSon* son = nullptr;
    for (eng::Node* c : scenario->get_children())
        if (auto* s = dynamic_cast<MocuanaDeadSon*>(c)) son = s;
    ASSERT_NE(son, nullptr);
    EXPECT_GE(son->speed, 50);
    EXPECT_LE(son->speed, 90);
    // The child dies by its own timer here, with no blow struck; seven seconds is the limit for
    // that.
    ASSERT_TRUE(step_until([&] { return base_of(son)->is_dead(); }, 60 * 7));
    frames(1);
    defeat(son); // a blow while it fades
    // Neither the timed death nor the blow after it may raise the signal, or the room would count
    // a defeat.
    EXPECT_EQ(defeats, 0);
    EXPECT_EQ(deaths_of("mocuana_dead_son"), 0);
}

} // namespace
} // namespace qv::test
