// The chasing casters in the enemy test room: the wake, the chase in view, the side step after an
// attack, xiov's attacks by distance, slashes and cursing water balls, and bocuk's attacks while
// the heroine stays in front, its ice shots and its sinking death.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/bocuk.hpp"
#include "src/game_objects/enemies/xiov.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Supports tests that call the casters' timer handlers and attack methods directly: a caster is
// brought to its chase with its attack timers stopped, and what it makes is then found by type
// among the scenario's children.
class ChasingCastersTest : public EnemyRoomTest {
protected:
    // Awake and chasing, its own attack timers stopped so that the test calls them.
    template <class T>
    T* awake(const char* scene, eng::Vector2 at) {
        auto* e = spawn<T>(scene, at);
        // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
        // function that returns one.
        EXPECT_NE(e, nullptr);
        // A timer that the scene doesn't have is passed over. The wake must not hang on either of
        // these, as the wait below still expects the chase to begin after they are stopped.
        for (const char* t : {"TimerRepeatAtk", "Timer"})
            if (auto* timer = e->template get_node_as<eng::Timer>(t)) timer->stop();
        EXPECT_TRUE(step_until([&] { return e->chase_move; }, 60));
        return e;
    }
    static bool gliding(eng::Node* e) {
        auto* t = e->get_node_as<eng::Tween>("Tween");
        // An active tween with nothing left to interpolate doesn't count as a glide, nor does a
        // caster without a tween.
        return t && t->is_active() && t->get_interpolation_count() > 0;
    }
    template <class T>
    T* only_spawned() {
        // Gives the first match, or null when there is none. It can't tell one from several, so a
        // test that makes a second attack frees the first before looking again.
        for (eng::Node* c : scenario->get_children())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
};

class WakeTest : public ChasingCastersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WakeTest, ItRestsUntilItsWakeTimerThenChasesFortyFiveAboveHerWhileInView) {
    heroine_at({0, 0});
    untouchable();
    auto* e = spawn<ChasingCaster>(GetParam(), {100, -60});
    EXPECT_EQ(base_of(e)->state, "idle");
    EXPECT_FALSE(e->chase_move);
    frames(5);
    EXPECT_EQ(e->velocity, eng::Vector2());
    ASSERT_TRUE(step_until([&] { return e->chase_move; }, 60));
    EXPECT_EQ(base_of(e)->state, "fly");
    frames(1);
    const double speed = std::string(GetParam()) == "xiov" ? 55 : 40;
    // The aim is 45 px above her feet. From (100, -60) the way there is (-100, 15), so a xiov at
    // speed 55 flies at about (-54.4, 8.2). The half pixel of tolerance covers the direction being
    // taken after the frame's move.
    const eng::Vector2 to = e->get_global_position().direction_to({0, -45}) * speed;
    EXPECT_NEAR(e->velocity.x, to.x, 0.5);
    EXPECT_NEAR(e->velocity.y, to.y, 0.5);
    e->set_position({400, -60});
    frames(1); // its enabler learns at the frame's end that it left the view
    const eng::Vector2 v = e->velocity;
    frames(3);
    EXPECT_EQ(e->velocity, v) << "out of view it neither steers nor stops";
}

INSTANTIATE_TEST_SUITE_P(Casters, WakeTest, ::testing::Values("xiov", "bocuk"));

// The step is measured from the caster's own start at x = 0, not from her. With her at x = 150 a
// xiov ends at x = 80 or -80, and at y = -80 since her feet are at 0; with her at 250 the step is
// just 10.
struct StepCase {
    const char* scene;
    double her_x;    // she stands at (her_x, 0); the caster at (0, -60)
    double step;     // px either side
    double height;   // px above her feet
};

class SideStepTest : public ChasingCastersTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SideStepTest, AfterAnAttackItGlidesASecondBesideAndAboveHerAndChasesOnlyOnceThere) {
    const StepCase& c = GetParam();
    heroine_at({c.her_x, 0});
    untouchable();
    auto* e = awake<ChasingCaster>(c.scene, {0, -60});
    // It has already chased for a while since waking, so it is put back to where the expected
    // distances are measured from.
    e->set_position({0, -60});
    // These three lines set up what an attack leaves behind: an attack state, no chase and no
    // speed. The attack itself need not be played to its end.
    base_of(e)->change_state(std::string(c.scene) == "xiov" ? "attack_b" : "attack");
    e->chase_move = false;
    e->velocity = {};
    e->return_to_chase();
    EXPECT_EQ(base_of(e)->state, "fly");
    EXPECT_FALSE(e->chase_move);
    ASSERT_TRUE(gliding(e));
    // Half of the one-second glide. The wait that follows allows 40 frames more, so it must be
    // over within 70 frames in all.
    frames(30);
    EXPECT_FALSE(e->chase_move) << "not during the glide";
    ASSERT_TRUE(step_until([&] { return !gliding(e); }, 40));
    // Either side will do, so the sign is dropped. The place can be checked this closely because
    // it is read as soon as the glide is over, before the chase has moved the caster.
    EXPECT_NEAR(std::abs(e->get_position().x), c.step, 1e-6);
    EXPECT_NEAR(e->get_position().y, -c.height, 1e-6);
    EXPECT_TRUE(e->chase_move);
}

INSTANTIATE_TEST_SUITE_P(Casters, SideStepTest,
                         ::testing::Values(StepCase{"xiov", 150, 80, 80}, StepCase{"xiov", 250, 10, 80},
                                           StepCase{"bocuk", 150, 40, 70}, StepCase{"bocuk", 250, 10, 70}),
                         [](const ::testing::TestParamInfo<StepCase>& tp) {
                             // Gives names such as "xiov_150". The test names may hold only
                             // letters, digits and underscores and must differ, which scene and
                             // distance together ensure.
                             return std::string(tp.param.scene) + "_" + std::to_string(int(tp.param.her_x));
                         });

struct DistanceCase {
    double distance;
    const char* attack;
};

class XiovDistanceTest : public ChasingCastersTest, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(XiovDistanceTest, CloserThanOneHundredItSlashesElseItCastsFromAfar) {
    const DistanceCase& c = GetParam();
    heroine_at({-60, 0});
    auto* x = awake<Xiov>("xiov", {-60 + c.distance, 0});
    // Both are at y = 0, so the gap is purely horizontal: for 99 the xiov is at x = 39. Putting it
    // back undoes its drift since waking, which matters with cases as close as 99 and 100.
    x->set_position({-60 + c.distance, 0});
    x->_on_TimerRepeatAtk_timeout();
    EXPECT_EQ(base_of(x)->state, c.attack);
    EXPECT_FALSE(x->chase_move);
    EXPECT_EQ(x->velocity, eng::Vector2());
    EXPECT_EQ(base_of(x)->facing, -1);
    auto* t = x->get_node_as<eng::Timer>("TimerRepeatAtk");
    // The timer was stopped while waking it, so any time left shows that the handler started it
    // again, with a wait of 2 to 6 s.
    EXPECT_GE(t->get_time_left(), 2.0);
    EXPECT_LE(t->get_time_left(), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Casters, XiovDistanceTest,
                         ::testing::Values(DistanceCase{99, "attack_a"}, DistanceCase{100, "attack_b"}, DistanceCase{180, "attack_b"}),
                         [](const ::testing::TestParamInfo<DistanceCase>& tp) {
                             return std::to_string(int(tp.param.distance));
                         });

TEST_F(ChasingCastersTest, AXiovOffScreenNeitherAttacksNorThrowsWaterBalls) {
    heroine_at({0, 0});
    auto* x = awake<Xiov>("xiov", {60, -40});
    x->set_position({500, -40});
    // Gives the view check time to notice that it has left, as this is not known at the moment it
    // is moved.
    frames(3);
    x->_on_TimerRepeatAtk_timeout();
    x->_on_Timer_timeout();
    frames(1);
    EXPECT_EQ(base_of(x)->state, "fly");
    EXPECT_EQ(spawned<StandInAttack>(), 0u);
    EXPECT_GE(x->get_node_as<eng::Timer>("Timer")->get_time_left(), 4.0) << "its timer tries again";
}

TEST_F(ChasingCastersTest, AXiovSlashHurtsWithItsOwnRowAtHalfHeightAndCurses) {
    heroine_at({0, 0});
    auto* x = awake<Xiov>("xiov", {-60, -20});
    x->spawn_slash();
    frames(1);
    auto* slash = only_spawned<StandInAttack>();
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->get_fields_set().get("dir").to_int(), base_of(x)->facing);
    auto* hit = slash->get_node_as<HitboxEnemy>("AeriaSlash/HitboxEnemy");
    EXPECT_EQ(hit->identifier, "xiov");
    EXPECT_FALSE(hit->is_weapon);
    EXPECT_TRUE(hit->curse);
    EXPECT_NEAR(std::abs(slash->get_node_as<eng::Node2D>("AeriaSlash")->get_scale().y), 0.5, 1e-9);
}

TEST_F(ChasingCastersTest, AXiovWaterBallTakesTwoHitsAndItsTouchCursesHer) {
    heroine_at({0, 0});
    auto* x = awake<Xiov>("xiov", {-80, -40});
    x->_on_Timer_timeout();
    // Read before the frame runs, because the xiov flies on while the ball has to keep the place
    // of the throw.
    const eng::Vector2 at = x->get_position();
    frames(1);
    auto* ball = only_spawned<StandInAttack>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->get_position(), at) << "made where the xiov floats";
    auto* hit = ball->get_node_as<HitboxEnemy>("HitboxEnemy");
    EXPECT_EQ(hit->identifier, "xiov");
    EXPECT_FALSE(hit->is_weapon);
    EXPECT_TRUE(hit->curse);
    auto* hurt = ball->get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple");
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->max_hits, 2);
    strike("whip_a", hurt);
    EXPECT_EQ(spawned<StandInAttack>(), 1u) << "one hit is not enough";
    // She is touched by a separate hitbox carrying the same fields as were just read from the
    // ball, so the ball need not reach her and is still there for its second hit.
    touch("xiov", [](HitboxEnemy& w) { w.curse = true; w.is_weapon = false; });
    EXPECT_TRUE(data().get("player_cursed").to_bool());
    strike("whip_a", hurt);
    EXPECT_EQ(spawned<StandInAttack>(), 0u) << "the second breaks it";
}

TEST_F(ChasingCastersTest, ADefeatedXiovKeepsItsLastVelocity) {
    heroine_at({0, 0});
    untouchable();
    auto* x = awake<Xiov>("xiov", {120, -60});
    frames(2);
    const eng::Vector2 v = x->velocity;
    // With no speed to begin with, the comparison after the defeat would prove nothing.
    ASSERT_NE(v, eng::Vector2());
    defeat(x);
    ASSERT_TRUE(base_of(x)->is_dead());
    frames(5);
    EXPECT_NEAR(x->velocity.x, v.x, 1e-6);
    EXPECT_NEAR(x->velocity.y, v.y, 1e-6);
}

// --- bocuk

TEST_F(ChasingCastersTest, ABocukAttacksAgainAtEachRepeatWhileSheStaysInFront) {
    eng::global_random().seed(5);
    heroine_at({60, 0});
    // Spawned directly and not through awake, since the repeat timer has to keep running here.
    auto* b = spawn<Bocuk>("bocuk", {0, -10});
    int attacks = 0;
    std::string last = "idle";
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        b->set_position({0, -10}); // held in place, so that she stays in front
        const std::string& s = base_of(b)->state;
        // Counts the entry into an attack, not its frames. The same attack twice counts as two
        // only if another state was seen in between.
        if (s != last && (s == "attack" || s == "attack2")) ++attacks;
        last = s;
    }
    EXPECT_GE(attacks, 3) << "again and again, once back in fly each time";
}

TEST_F(ChasingCastersTest, ABocukAttackStopsItsChaseAndItsSecondAttackLevelsWithHer) {
    heroine_at({60, -40});
    auto* b = awake<Bocuk>("bocuk", {0, -60});
    b->set_position({0, -60});
    frames(1);
    int levelled = 0;
    // The choice between the two attacks is random, so eight seeds are tried, and the counts at
    // the end require that both came up.
    for (int seed = 0; seed < 8; ++seed) {
        eng::global_random().seed(uint64_t(seed));
        base_of(b)->change_state("fly", true);
        b->chase_move = true;
        // A speed other than zero, so that each pass really shows the attack stopping it.
        b->velocity = {10, 0};
        b->_on_TimerRepeatAtk_timeout(); // she is in its sensor
        EXPECT_FALSE(b->chase_move);
        EXPECT_EQ(b->velocity, eng::Vector2());
        const std::string& s = base_of(b)->state;
        ASSERT_TRUE(s == "attack" || s == "attack2") << s;
        if (s == "attack2") {
            ++levelled;
            EXPECT_TRUE(gliding(b));
        }
        // A glide left running would satisfy the check in the next pass that picks "attack2".
        b->tween_stop();
    }
    EXPECT_GT(levelled, 0);
    EXPECT_LT(levelled, 8);
}

TEST_F(ChasingCastersTest, ABocukFiresIceAtItsStoredAimOrStraightAlongItsMarkers) {
    heroine_at({60, 0});
    auto* b = awake<Bocuk>("bocuk", {0, -60});
    b->_set_target();
    // The stored aim is 30 px above her feet at (60, 0).
    EXPECT_EQ(b->get_target(), eng::Vector2(60, -30));
    b->spawn_frigus_horizontal(true, 12.0);
    frames(1);
    auto* aimed = only_spawned<StandInAttack>();
    ASSERT_NE(aimed, nullptr);
    EXPECT_FALSE(aimed->get_fields_set().get("auto_target").to_bool());
    EXPECT_EQ(aimed->get_fields_set().get("target_position").to_vector2(), eng::Vector2(60, -30));
    EXPECT_DOUBLE_EQ(aimed->get_fields_set().get("angle_variation").to_real(), 12.0);
    // Freed at once so that the next search can't find this shot again.
    aimed->free();
    b->spawn_frigus_horizontal(false);
    // Taken before the frame, as the marker moves along with the bocuk while it flies.
    const eng::Vector2 line = b->get_node_as<eng::Node2D>("Sprite/Position2DZ2")->get_global_position();
    frames(1);
    auto* straight = only_spawned<StandInAttack>();
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->get_fields_set().get("target_position").to_vector2(), line);
    EXPECT_DOUBLE_EQ(straight->get_fields_set().get("speed").to_real(), 300.0);
}

TEST_F(ChasingCastersTest, ADefeatedBocukSinksEightyPixelsOverThreeSeconds) {
    heroine_at({0, 0});
    untouchable();
    auto* b = awake<Bocuk>("bocuk", {100, -60});
    frames(1);
    // A leftover speed could carry it sideways while it sinks, and its x is expected to hold to a
    // millionth of a pixel.
    b->velocity = {};
    defeat(b);
    const eng::Vector2 from = b->get_position();
    EXPECT_FALSE(b->chase_move);
    ASSERT_TRUE(gliding(b));
    // Three seconds are 180 frames, and 20 more are allowed.
    ASSERT_TRUE(step_until([&] { return !gliding(b); }, 200));
    // The start is read after the defeat, when the sinking may have begun. At 80 px over 180
    // frames it moves about 0.44 px a frame, so 1.5 px is roughly three frames' worth.
    EXPECT_NEAR(b->get_position().y - from.y, 80.0, 1.5);
    EXPECT_NEAR(b->get_position().x, from.x, 1e-6);
}

} // namespace
} // namespace qv::test
