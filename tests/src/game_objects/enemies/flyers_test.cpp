// The flyers in the enemy test room: the tween flyers' lunges, hops, homing and knock-back; the
// chaser-throwers' chase, throws, knock-back and fall; the diving flyers' wake, shifts and dives,
// the cryothorn's way home and the crow's creep and fan of feathers. And what all of them do
// before the heroine has first seen them: nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/math_funcs.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/aetheril.hpp"
#include "src/game_objects/enemies/azche.hpp"
#include "src/game_objects/enemies/crow.hpp"
#include "src/game_objects/enemies/cryothorn.hpp"
#include "src/game_objects/enemies/flame_skeleton.hpp"
#include "src/game_objects/enemies/gargoyle.hpp"
#include "src/game_objects/enemies/magepyromancer.hpp"
#include "src/game_objects/enemies/parcae.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// These tests cover three families that move in two ways. A glide is run by the Tween and leaves
// velocity at zero; homing, chases, dives and knock-backs go through velocity, so tests check both
// to tell which one is at work. The view starts at the origin, and the first entry into it sets a
// flyer going, except that the gargoyle and the crow wait for her to come near. Most tests wait
// for that, then call off or pause the flyer's own timers, so that the next move is the test's
// choice. Hits step one frame, which keeps the fresh push readable.
class FlyersTest : public EnemyRoomTest {
protected:
    // One whip hit from `from` px off the enemy's hurt box: it comes from that side. `kill` makes it
    // the last one. Only the frame of the hit is stepped.
    void hit_from(eng::Node* enemy, eng::Vector2 from, bool kill = false) {
        HurtboxEnemy* hb = hurtbox_of(enemy);
        ASSERT_NE(hb, nullptr);
        if (kill) {
            // With one point of life and no defence, a single whip hit is enough to defeat it.
            hb->hp_now = 1;
            hb->def = 0;
            hb->defense_reset = false;
        }
        HitboxPlayer* w = weapon("whip_a", hb);
        ASSERT_NE(w, nullptr);
        // The whip is placed before the frame runs, because its side decides the push: 8 px to the
        // left sends the enemy right.
        w->set_position(hb->get_global_position() + from);
        frames(1);
        w->free();
    }
    static eng::Tween* tween_of(eng::Node* e) { return e->get_node_as<eng::Tween>("Tween"); }
    static bool gliding(eng::Node* e) {
        eng::Tween* t = tween_of(e);
        // A tween can be active with nothing left to move, so both conditions are needed. An enemy
        // without a tween counts as not gliding.
        return t && t->is_active() && t->get_interpolation_count() > 0;
    }
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    static bool trailing(eng::Node* e) { return e->get_node_as<GhostTrail>("GhostTrail")->is_running(); }
    // What the room holds of the enemies' attacks (the flame skeletons are enemies).
    size_t attacks() const { return spawned<StandInAttack>() + spawned<FlameSkeleton>(); }
    // Flying, with the cycle's own pending lunge called off so the test chooses the next glide.
    template <class T>
    T* flying(const char* scene, eng::Vector2 at) {
        auto* e = spawn<T>(scene, at);
        EXPECT_TRUE(step_until([&] { return base_of(e)->state == "fly"; }, 120));
        // The stop has to come in the frame of the change to "fly": a parcae that takes wing in
        // view is gliding one frame later.
        timer_of(e, "TimerChase")->stop();
        return e;
    }
};

// --- before the first sight

struct RestCase {
    const char* scene;
    const char* state; // after a while out of view
};

class FlyerRestTest : public FlyersTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(FlyerRestTest, UntilItFirstComesIntoViewItStaysWhereItIsAndThrowsNothing) {
    const RestCase& c = GetParam();
    heroine_at({0, 0});
    auto* e = spawn<EnemyBody>(c.scene, {400, -40});
    ASSERT_NE(e, nullptr);
    // Six seconds outlast an azche's longest wait of four between throws, so a throw rhythm
    // already running out of view would show.
    seconds(6);
    EXPECT_EQ(base_of(e)->state, c.state);
    EXPECT_LT(e->get_position().distance_to({400, -40}), 1e-6);
    EXPECT_EQ(attacks(), 0u);
}

// The resting state differs by scene: a flyer listed as "fly" hovers on the spot and is no more
// awake than one that sleeps.
INSTANTIATE_TEST_SUITE_P(Flyers, FlyerRestTest,
                         ::testing::Values(RestCase{"aetheril", "idle"}, RestCase{"azche", "fly"}, RestCase{"firebat", "fly"},
                                           RestCase{"magepyromancer", "fly"}, RestCase{"gargoyle", "sleep"},
                                           RestCase{"cryothorn", "fly"}, RestCase{"crow", "idle"}),
                         [](const ::testing::TestParamInfo<RestCase>& tp) { return std::string(tp.param.scene); });

// --- the tween flyers

TEST_F(FlyersTest, AnAetherilAppearsAtItsFirstEntryThenLungesAtWhereSheStoodHopsAndPauses) {
    heroine_at({0, 0});
    auto* a = spawn<Aetheril>("aetheril", {400, -40});
    EnemyBase* b = base_of(a);
    frames(5);
    // Spawned out of view and then moved in, it makes a real first entry, which is what the
    // appearance answers.
    a->set_position({100, -40});
    frames(2);
    EXPECT_EQ(b->state, "appear");
    ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 90)) << "its animation sets it flying";
    EXPECT_FALSE(gliding(a));
    ASSERT_TRUE(step_until([&] { return gliding(a); }, 70)) << "the first lunge a second later";
    EXPECT_TRUE(a->chasing);
    frames(1); // the tween tells its start at its first step
    EXPECT_TRUE(trailing(a));
    // The lunge aims 32 px above where she stands at its start. The point is noted before she
    // moves, so landing on it proves that it does not follow.
    const eng::Vector2 aim = eng::Vector2(0, 0) + eng::Vector2(0, -32);
    heroine_at({-150, 0}); // she moves away: the lunge does not follow
    // chasing drops in the frame in which the lunge ends and the hop begins, so the position read
    // just below is still the end of the lunge.
    ASSERT_TRUE(step_until([&] {
        EXPECT_EQ(a->velocity, eng::Vector2()) << "the glide alone moves it";
        return !a->chasing;
    }, 130));
    EXPECT_LT(a->get_position().distance_to(aim), 0.01) << "a hop starts from where the lunge ended";
    ASSERT_TRUE(gliding(a));
    ASSERT_TRUE(step_until([&] { return !gliding(a); }, 130));
    const eng::Vector2 hop = a->get_position() - aim;
    // A hop goes 60 px along both axes with either sign, such as (60, -60), so only the sizes are
    // compared.
    EXPECT_NEAR(std::abs(hop.x), 60.0, 1e-6);
    EXPECT_NEAR(std::abs(hop.y), 60.0, 1e-6);
    EXPECT_FALSE(trailing(a)) << "ghosts only while it glides";
    int pause = 0;
    // The count is capped at 60 frames so that a missing lunge fails the check below instead of
    // looping on.
    while (!gliding(a) && pause < 60) {
        frames(1);
        ++pause;
    }
    EXPECT_NEAR(pause, 30, 2) << "half a second, then the next lunge";
    EXPECT_TRUE(a->chasing);
}

struct HomingCase {
    const char* scene;
    double speed;     // px/s
    eng::Vector2 aim; // from her feet
    bool faces;       // turns to her while it homes
};

class TweenFlyerHomingTest : public FlyersTest, public ::testing::WithParamInterface<HomingCase> {};

TEST_P(TweenFlyerHomingTest, AGlideEndingOutOfViewStartsNothingAndItHomesUntilBackInView) {
    const HomingCase& c = GetParam();
    heroine_at({300, 0});
    auto* e = flying<TweenFlyer>(c.scene, {100, -40});
    e->start_chase();
    // The lunge keeps its aim near x 300 and ends out of view there. With her now on the far side,
    // the homing has to cross the view's edge.
    heroine_at({-300, 0});
    ASSERT_TRUE(step_until([&] { return !gliding(e); }, 130));
    EXPECT_GT(e->get_position().x, 200.0) << "out of view";
    frames(1);
    // Moving along a straight line does not change the direction to its end, so a position read
    // after the step still gives the direction used, to within 1e-6.
    const eng::Vector2 to = e->get_global_position().direction_to(eng::Vector2(-300, 0) + c.aim);
    EXPECT_NEAR(e->velocity.x, to.x * c.speed, 1e-6);
    EXPECT_NEAR(e->velocity.y, to.y * c.speed, 1e-6);
    EXPECT_EQ(base_of(e)->facing, c.faces ? -1 : 1);
    ASSERT_TRUE(step_until([&] { return gliding(e); }, 180)) << "back in view: a hop or a lunge";
    // Its notifier reaches 14 px past its middle: it enters the view at x 184.5.
    EXPECT_GT(e->get_position().x, 184.5 - 2 * c.speed * FRAME) << "no glide before it was back in view";
    EXPECT_EQ(e->velocity, eng::Vector2()) << "the homing is over";
}

INSTANTIATE_TEST_SUITE_P(Flyers, TweenFlyerHomingTest,
                         ::testing::Values(HomingCase{"aetheril", 100, {0, 0}, false}, HomingCase{"parcae", 300, {0, -30}, true}),
                         [](const ::testing::TestParamInfo<HomingCase>& tp) { return std::string(tp.param.scene); });

struct PushCase {
    const char* scene;
    double speed; // px/s
};

class TweenFlyerPushTest : public FlyersTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(TweenFlyerPushTest, AHitInFlightKnocksItAwayForHalfASecondThenASmallHop) {
    const PushCase& c = GetParam();
    heroine_at({0, 0});
    auto* e = flying<TweenFlyer>(c.scene, {60, -40});
    e->start_chase();
    frames(10);
    hit_from(e, {-8, 0});
    const eng::Vector2 at_hit = e->get_position();
    EXPECT_FALSE(gliding(e)) << "the hit stopped the lunge";
    // Away from the whip, which the lunge had carried it a little past.
    EXPECT_NEAR(e->velocity.x, c.speed, c.speed * 0.01);
    EXPECT_LE(std::abs(e->velocity.y), 30.0);
    // Were the jitter added before scaling, the length would come out as the speed itself. Added
    // after, a push of 100 with 30 of jitter is about 104.4 long.
    EXPECT_NE(e->velocity.length(), c.speed) << "the jitter comes on top of the push";
    const eng::Vector2 push = e->velocity;
    ASSERT_TRUE(step_until([&] { return timer_of(e, "TimerPush")->is_stopped(); }, 40));
    EXPECT_EQ(e->velocity, eng::Vector2());
    ASSERT_TRUE(gliding(e));
    // A glide without chasing is a hop. This one is 20 px along both axes, a third of the usual
    // 60.
    EXPECT_FALSE(e->chasing);
    const eng::Vector2 from = e->get_position();
    ASSERT_TRUE(step_until([&] { return !gliding(e); }, 130));
    EXPECT_NEAR(std::abs(e->get_position().x - from.x), 20.0, 1e-6);
    EXPECT_NEAR(std::abs(e->get_position().y - from.y), 20.0, 1e-6);
    // Half a second at 100 px/s carries it 50 px. Asking for four tenths, 40 px, leaves room for
    // the frames at either end.
    EXPECT_GT(from.x, at_hit.x + push.x * 0.4) << "it was pushed away from the whip";
}

INSTANTIATE_TEST_SUITE_P(Flyers, TweenFlyerPushTest,
                         ::testing::Values(PushCase{"aetheril", 100}, PushCase{"parcae", 200}),
                         [](const ::testing::TestParamInfo<PushCase>& tp) { return std::string(tp.param.scene); });

TEST_F(FlyersTest, AHitWhileAnAetherilAppearsOrOnceItIsDefeatedStopsItsGlideAndPushesNothing) {
    heroine_at({0, 0});
    auto* a = spawn<Aetheril>("aetheril", {60, -40});
    ASSERT_TRUE(step_until([&] { return base_of(a)->state == "appear"; }, 10));
    // While it appears it is not in flight yet: the hit must leave it where it is, and the
    // appearance must go on.
    hit_from(a, {-8, 0});
    EXPECT_TRUE(timer_of(a, "TimerPush")->is_stopped());
    EXPECT_EQ(a->velocity, eng::Vector2());
    EXPECT_EQ(base_of(a)->state, "appear");

    ASSERT_TRUE(step_until([&] { return gliding(a); }, 150));
    HurtboxEnemy* hb = hurtbox_of(a);
    hb->hp_now = 0;
    // The signal defeats it without a whip nearby, and the later hit is a direct call to the
    // handler. No frame passes in between, so what is read below comes from that call and not from
    // a step.
    hb->emit_signal("defeated");
    ASSERT_EQ(base_of(a)->state, "dead");
    EXPECT_FALSE(trailing(a));
    HitboxPlayer* w = weapon("whip_a", hb);
    w->set_position(hb->get_global_position() + eng::Vector2(-8, 0));
    a->_on_HurtboxEnemy_area_entered(eng::Value(w));
    EXPECT_FALSE(gliding(a));
    EXPECT_TRUE(timer_of(a, "TimerPush")->is_stopped());
    EXPECT_EQ(a->velocity, eng::Vector2());
    w->free();
}

TEST_F(FlyersTest, AParcaeTakingWingInViewStartsItsCycleAndTrailsGhostsForLife) {
    heroine_at({0, 0});
    auto* p = spawn<Parcae>("parcae", {60, -40});
    EnemyBase* b = base_of(p);
    EXPECT_EQ(b->state, "idle");
    frames(10);
    EXPECT_FALSE(gliding(p));
    ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 90)) << "its activation timer";
    frames(1);
    EXPECT_TRUE(gliding(p)) << "already in view: no entry is coming to start it";
    ASSERT_TRUE(step_until([&] { return !gliding(p); }, 150));
    // An aetheril's trail ends with its glide, but a parcae's runs on until defeat, which the end
    // of this test checks.
    EXPECT_TRUE(trailing(p)) << "the trail outlives the glide";
    auto* sprite = p->get_node_as<eng::Sprite>("Sprite");
    auto* copy = p->get_node_as<eng::Sprite>("Sprite/SpriteCopy");
    for (int i = 0; i < 20; ++i) {
        frames(1);
        // The copy must show the same picture as the sprite in each frame; one frame behind would
        // already fail.
        EXPECT_EQ(copy->get_frame(), sprite->get_frame());
    }
    hit_from(p, {-8, 0}, true);
    ASSERT_EQ(b->state, "dead");
    EXPECT_FALSE(trailing(p));
}

// --- the chaser-throwers

struct ChaseCase {
    const char* scene;
    double speed;     // px/s
    eng::Vector2 aim; // from her feet
};

class ChaserSpeedTest : public FlyersTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaserSpeedTest, InViewItChasesAtItsSpeedInPixelsASecond) {
    const ChaseCase& c = GetParam();
    heroine_at({0, 0});
    auto* e = spawn<ChaserThrower>(c.scene, {80, -60});
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10)) << "its first entry wakes it";
    frames(1);
    // The direction is taken before the step that uses it, since the flyer is elsewhere
    // afterwards.
    const eng::Vector2 to = e->get_global_position().direction_to(c.aim);
    frames(1);
    EXPECT_NEAR(e->velocity.length(), c.speed, 1e-6);
    EXPECT_NEAR(e->velocity.normalized().dot(to), 1.0, 1e-3);
    EXPECT_EQ(base_of(e)->facing, -1);
    // Slowed time slows the body, not its speed: a shorter step does not shrink it twice.
    eng::Engine::get().set_time_scale(0.5); // the fixture sets it back
    // One frame passes at the new time scale before the measured one, so the distance below
    // belongs wholly to slowed time.
    frames(1);
    const eng::Vector2 from = e->get_global_position();
    frames(1);
    EXPECT_NEAR(e->velocity.length(), c.speed, 1e-6);
    // At half time an azche covers 58.33 * 0.5 / 60, about 0.486 px a frame. If the velocity were
    // shortened as well, it would cover half of that.
    EXPECT_NEAR(e->get_global_position().distance_to(from), c.speed * 0.5 * FRAME, 1e-6);
}

// The speeds are per second: 3500 / 60 is about 58.3 px/s and 5000 / 60 about 83.3. The mage keeps
// 140 px above her feet, the other two 32.
INSTANTIATE_TEST_SUITE_P(Flyers, ChaserSpeedTest,
                         ::testing::Values(ChaseCase{"azche", 3500.0 / 60.0, {0, -32}},
                                           ChaseCase{"firebat", 5000.0 / 60.0, {0, -32}},
                                           ChaseCase{"magepyromancer", 50.0, {0, -140}}),
                         [](const ::testing::TestParamInfo<ChaseCase>& tp) { return std::string(tp.param.scene); });

TEST_F(FlyersTest, AnAzcheThrowsEveryTwoToFourSecondsFromItsSting) {
    heroine_at({0, 0});
    auto* e = spawn<Azche>("azche", {80, -60});
    EnemyBase* b = base_of(e);
    EXPECT_TRUE(e->is_in_group("azche"));
    // Reaching her would knock it about, maybe out of view: the rhythm is what is tried here.
    e->get_node_as<eng::Area2D>("DetectPlayerNear")->set_monitoring(false);
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10));
    EXPECT_TRUE(e->get_node_as<eng::AudioStreamPlayer2D>("BuzzAudio")->is_playing());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int waited = 0;
        while (b->state != "throw" && waited < 300) {
            frames(1);
            ++waited;
        }
        // Two to four seconds are 120 to 240 frames, with one frame allowed at either end for
        // where the count starts.
        EXPECT_GE(waited, 119);
        EXPECT_LE(waited, 241);
        EXPECT_EQ(e->velocity, eng::Vector2()) << "it hangs still to throw";
        // The stings are counted when the throw begins, because the sting leaves partway through
        // the animation.
        const size_t before = spawned<StandInAttack>();
        ASSERT_TRUE(step_until([&] { return spawned<StandInAttack>() > before; }, 60));
        StandInAttack* sting = nullptr;
        for (eng::Node* n : scenario->get_children())
            if (auto* s = dynamic_cast<StandInAttack*>(n)) sting = s;
        ASSERT_NE(sting, nullptr);
        EXPECT_EQ(sting->get_filename(), "res://src/game_objects/enemies_weapons/azche_sting");
        EXPECT_FALSE(sting->was_added_deferred()) << "in the room at once";
        EXPECT_TRUE(sting->get_fields_set().empty()) << "it aims by itself";
        ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 60));
        // With this round's sting gone, the search in the next round cannot pick up an old one.
        free_spawned<StandInAttack>();
    }
}

struct KindCase {
    const char* scene;
};

class ChaserOutOfViewTest : public FlyersTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ChaserOutOfViewTest, OutOfViewALiveFlyerHoversAndThrowsNothingThoughItStillTakesItsTurns) {
    heroine_at({0, 0});
    auto* e = spawn<ChaserThrower>(GetParam().scene, {80, -60});
    // It has to be woken in view first. A flyer that never was would also hover and throw nothing,
    // but for another reason.
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10));
    look_at({1000, 0});
    frames(2);
    const eng::Vector2 at = e->get_position();
    bool threw = false;
    for (int i = 0; i < 60 * 6; ++i) {
        frames(1);
        // The flag remembers a throw seen in passing, since the flyer is back in "fly" long before
        // the six seconds are over.
        threw = threw || base_of(e)->state == "throw";
    }
    EXPECT_TRUE(threw) << "the throws come and go on the timer";
    EXPECT_EQ(attacks(), 0u);
    EXPECT_LT(e->get_position().distance_to(at), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Flyers, ChaserOutOfViewTest,
                         ::testing::Values(KindCase{"azche"}, KindCase{"firebat"}, KindCase{"magepyromancer"}),
                         [](const ::testing::TestParamInfo<KindCase>& tp) { return std::string(tp.param.scene); });

TEST_F(FlyersTest, AnAzcheToldToIgnoreTheViewChasesAndStingsOutOfItOnceWoken) {
    heroine_at({0, 0});
    auto* e = spawn<Azche>("azche", {80, -60}, [](Azche& z) { z.use_visibility_node = false; });
    // Ignoring the view does not replace the first sight: it still starts in view and wakes there
    // before the view moves away.
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10));
    look_at({1000, 0});
    frames(2);
    EXPECT_NEAR(e->velocity.length(), 3500.0 / 60.0, 1e-6);
    EXPECT_TRUE(step_until([&] { return spawned<StandInAttack>() > 0; }, 300));
}

TEST_F(FlyersTest, NoMoreThanTwoFlameSkeletonsAcrossEveryMageAndOneOnItsWayOutNoLongerCounts) {
    heroine_at({0, 0});
    auto* m1 = spawn<Magepyromancer>("magepyromancer", {-60, -60});
    auto* m2 = spawn<Magepyromancer>("magepyromancer", {60, -60});
    frames(3);
    // The list comes from the group, which still holds a skeleton queued for freeing until the
    // frame ends, so it is read again only after a step.
    auto skeletons = [&] {
        std::vector<FlameSkeleton*> out;
        for (eng::Node* n : tree.get_nodes_in_group("skeleton_flame"))
            if (auto* s = dynamic_cast<FlameSkeleton*>(n)) out.push_back(s);
        return out;
    };
    m1->throw_sting();
    m2->throw_sting();
    ASSERT_EQ(skeletons().size(), 2u) << "both in the room at once";
    EXPECT_EQ(spawned<StandInAttack>(), 0u);
    m1->throw_sting();
    m2->throw_sting();
    EXPECT_EQ(skeletons().size(), 2u);
    EXPECT_EQ(spawned<StandInAttack>(), 2u) << "fireballs instead";
    // Two skeletons are the limit for all mages together. Here one is queued to go but still in
    // its group; counting it would turn the next throw into a third fireball instead of a
    // skeleton.
    skeletons().front()->queue_free();
    m2->throw_sting(); // the same frame: the freed one is still in its group
    EXPECT_EQ(spawned<FlameSkeleton>(), 2u);
    EXPECT_EQ(spawned<StandInAttack>(), 2u);
    frames(1);
    EXPECT_EQ(skeletons().size(), 2u);
    // With the freed one replaced the room is full again, so this throw must be a fireball.
    m1->throw_sting();
    EXPECT_EQ(spawned<StandInAttack>(), 3u);
}

struct KnockCase {
    const char* how; // "hit", "near"
};

class ChaserKnockTest : public FlyersTest, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(ChaserKnockTest, AKnockBackInFlightHoldsTheChaseHalfASecondAndNoneComesWhileItThrows) {
    const bool near = std::string(GetParam().how) == "near";
    FakeHeroine* her = heroine_at({0, 0});
    auto* e = spawn<Azche>("azche", {80, -60});
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10));
    frames(5);
    if (near) {
        // Close by, down and to the left, so that the near sensor alone sets off the push and the
        // direction away from her has x above zero.
        her->set_position(e->get_position() + eng::Vector2(-12, 18));
        frames(1);
    } else {
        hit_from(e, {-8, 0});
    }
    eng::Timer* push = timer_of(e, "TimerPush");
    ASSERT_FALSE(push->is_stopped());
    EXPECT_GT(e->velocity.x, 0.0) << "away from her";
    const eng::Vector2 pushed = e->velocity;
    if (!near) {
        // The push is scaled to 100 along the line from the whip, and the jitter then moves y
        // alone, by up to 100.
        EXPECT_NEAR(pushed.x, 100.0, 1.0) << "along the line from the whip, which its chase had moved";
        EXPECT_LE(std::abs(pushed.y), 100.0);
    }
    int held = 0;
    while (!push->is_stopped() && held < 60) {
        // Compared before each step for the whole hold, so a single frame of chase or hover would
        // show.
        EXPECT_EQ(e->velocity, pushed) << "neither the chase nor the hover touches it";
        frames(1);
        ++held;
    }
    EXPECT_NEAR(held, 30, 2);
    EXPECT_EQ(e->velocity, eng::Vector2());
    // Far enough that the chase does not reach her before the throw.
    her->set_position({-160, 0});
    frames(2);
    EXPECT_NEAR(e->velocity.length(), 3500.0 / 60.0, 1e-6) << "the chase again";

    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "throw"; }, 300));
    ASSERT_TRUE(push->is_stopped());
    hit_from(e, {-8, 0});
    // A throwing azche stands still and takes the hit without a push, so the timer must not even
    // start.
    EXPECT_TRUE(push->is_stopped());
    EXPECT_EQ(e->velocity, eng::Vector2());
}

INSTANTIATE_TEST_SUITE_P(Flyers, ChaserKnockTest, ::testing::Values(KnockCase{"hit"}, KnockCase{"near"}),
                         [](const ::testing::TestParamInfo<KnockCase>& tp) { return std::string(tp.param.how); });

struct FallCase {
    const char* scene;
    double gravity; // px/s² once defeated
    bool lowered;   // its sprite drawn under the rest
};

class ChaserFallTest : public FlyersTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(ChaserFallTest, DefeatedItFallsToTheFloorWithoutStoppingAndGoesOnceOutOfView) {
    const FallCase& c = GetParam();
    floor_at(0);
    heroine_at({-100, 0});
    auto* e = spawn<ChaserThrower>(c.scene, {60, -60});
    ASSERT_TRUE(step_until([&] { return e->chasing; }, 10));
    frames(60); // into its throw rhythm
    hit_from(e, {-8, 0}, true);
    ASSERT_EQ(base_of(e)->state, "dead");
    EXPECT_EQ(e->gravity, int64_t(c.gravity));
    EXPECT_TRUE(trailing(e));
    // A throw stops the flyer in the air, so one still due after the defeat would break the fall.
    EXPECT_TRUE(timer_of(e, "TimerRandomSting")->is_stopped()) << "no throw comes due to still the fall";
    if (c.lowered) {
        EXPECT_EQ(e->get_node_as<eng::Sprite>("Sprite")->get_z_index(), 0);
    }
    double vy = e->velocity.y;
    int frames_falling = 0;
    while (!e->is_on_wall() && e->get_slide_count() == 0 && frames_falling < 120) {
        frames(1);
        ++frames_falling;
        // The frame that touches the floor changes the velocity by collision, so it is left out of
        // the check on steady gain.
        if (e->get_slide_count() > 0) break;
        // Gravity adds its value times the frame: 200 / 60 is about 3.33 px/s a frame, and 300 /
        // 60 is 5.
        EXPECT_NEAR(e->velocity.y - vy, c.gravity * FRAME, 1e-6) << "frame " << frames_falling;
        vy = e->velocity.y;
    }
    ASSERT_LT(frames_falling, 120);
    frames(10);
    // Its position is the middle of its circle, so on a floor at y 0 it rests one radius above.
    EXPECT_NEAR(e->get_position().y, -double(e->get_node_as<eng::CollisionShape2D>("CollisionShape2D")
                                                   ->get_shape().cast<eng::CircleShape2D>()->get_radius()),
                0.5)
        << "on the floor";
    // The flyer frees itself once out of view, so the raw pointer must not be used after that. The
    // reference reads null instead.
    eng::ObjectRef<ChaserThrower> ref(e);
    look_at({1000, 0});
    frames(2);
    EXPECT_EQ(ref.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Flyers, ChaserFallTest,
                         ::testing::Values(FallCase{"azche", 200, false}, FallCase{"firebat", 300, true},
                                           FallCase{"magepyromancer", 300, true}),
                         [](const ::testing::TestParamInfo<FallCase>& tp) { return std::string(tp.param.scene); });

// --- the diving flyers

TEST_F(FlyersTest, AGargoyleWakesHalfASecondToTwoAfterSheFirstComesNearAndNotAgain) {
    FakeHeroine* her = heroine_at({250, 0});
    auto* g = spawn<Gargoyle>("gargoyle", {0, -40});
    EnemyBase* b = base_of(g);
    seconds(1);
    EXPECT_EQ(b->state, "sleep");
    // She is near for two frames only to start the timer; its wait is a fresh draw between 0.5 and
    // 2 s.
    her->set_position({40, 0});
    frames(2);
    eng::Timer* awake = timer_of(g, "TimerAwake");
    ASSERT_FALSE(awake->is_stopped());
    const double wait = awake->get_wait_time();
    EXPECT_GE(wait, 0.5);
    EXPECT_LE(wait, 2.0);
    frames(10);
    her->set_position({250, 0});
    frames(5);
    her->set_position({40, 0});
    frames(5);
    // About 21 frames have run since the first approach. With a wait of 1 s, 0.65 s should be
    // left; a restart at her return would leave more than 0.9.
    EXPECT_NEAR(awake->get_time_left(), wait - 21 * FRAME, 2 * FRAME) << "coming back did not start it again";
    // 21 frames are 0.35 s, less than the shortest wait of half a second, so it cannot have woken
    // yet whatever was drawn.
    EXPECT_EQ(b->state, "sleep");
    ASSERT_TRUE(step_until([&] { return b->state == "awake"; }, 130));
    ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 60)) << "its animation ends flying";
}

TEST_F(FlyersTest, AGargoyleThatIsNotActiveStaysAStatueThatTakesNoHits) {
    FakeHeroine* her = heroine_at({250, 0});
    auto* g = spawn<Gargoyle>("gargoyle", {0, -40}, [](Gargoyle& s) { s.active = false; });
    frames(3);
    her->set_position({40, 0});
    // Four seconds are twice the longest wait before waking, so a wake that was merely slow would
    // have shown.
    seconds(4);
    EXPECT_EQ(base_of(g)->state, "sleep");
    EXPECT_EQ(g->get_position(), eng::Vector2(0, -40));
    const int64_t hp = hurtbox_of(g)->hp_now;
    hit_from(g, {-8, 0});
    frames(2);
    EXPECT_EQ(hurtbox_of(g)->hp_now, hp);
}

// A gargoyle flying in view, its attack timer and shifts held off so the test chooses.
class DiverTest : public FlyersTest {
protected:
    Gargoyle* awake_gargoyle(eng::Vector2 at) {
        // She stands 30 px to the side, near enough to wake it. The 240 frames below cover the
        // longest wait of two seconds and the waking animation.
        her = heroine_at({at.x + 30, 0});
        auto* g = spawn<Gargoyle>("gargoyle", at);
        EXPECT_TRUE(step_until([&] { return base_of(g)->state == "fly"; }, 240));
        // The timers are held as soon as it flies, before a shift or an attack of its own can
        // begin.
        hold(g);
        return g;
    }
    // Paused, not stopped: its "fly" animation re-arms a stopped attack timer.
    void hold(eng::Node* e) {
        timer_of(e, "TimerRepeatAtk")->set_paused(true);
        timer_of(e, "TimerRepeatMove")->set_paused(true);
    }
    FakeHeroine* her = nullptr;
};

TEST_F(DiverTest, ADiveGoesForWhereSheStoodAndMissesHerWhenSheMoves) {
    Gargoyle* g = awake_gargoyle({0, -40});
    her->set_position({60, 0});
    base_of(g)->change_state("attack");
    ASSERT_TRUE(step_until([&] { return g->is_chasing(); }, 30)) << "the animation starts the dive";
    // The dive's aim is fixed when it starts, 30 px above her feet. She is moved only after this,
    // so an arrival there shows that it did not follow her.
    EXPECT_EQ(g->get_last_player_pos(), eng::Vector2(60, -30));
    her->set_position({-100, 0});
    frames(1);
    EXPECT_NEAR(g->velocity.length(), 300.0, 1e-6);
    ASSERT_TRUE(step_until([&] { return !g->is_chasing(); }, 60));
    // At 300 px/s a frame covers 5 px, so it counts as arrived within 10 px and not at the exact
    // point, which it could step over.
    EXPECT_LT(g->get_position().distance_to({60, -30}), 10.0);
    EXPECT_EQ(base_of(g)->state, "fly");
    EXPECT_EQ(g->velocity, eng::Vector2());
}

TEST_F(DiverTest, ADiveIntoAWallEndsThere) {
    Gargoyle* g = awake_gargoyle({0, -40});
    box(eng::Rect2(40, -150, 16, 300));
    // The new wall gets a frame in the room before the dive depends on it.
    frames(1);
    // She is beyond the wall, which spans x 40 to 56, so the dive can end only by being blocked
    // and not by arriving.
    her->set_position({120, 0});
    base_of(g)->change_state("attack");
    ASSERT_TRUE(step_until([&] { return g->is_chasing(); }, 30));
    ASSERT_TRUE(step_until([&] { return !g->is_chasing(); }, 30)) << "the wall holds it no longer than a frame";
    EXPECT_LT(g->get_position().x, 40.0);
    EXPECT_EQ(base_of(g)->state, "fly");
}

TEST_F(DiverTest, AShiftGlidesAboveHerAndEndsFacingHer) {
    Gargoyle* g = awake_gargoyle({0, -40});
    // The place to shift to is drawn anew, so five rounds try the limits more than once: up to 100
    // px sideways, and between 50 and 100 px above the floor line.
    for (int i = 0; i < 5; ++i) {
        const eng::Vector2 from = g->get_position();
        g->_on_TimerRepeatMove_timeout();
        ASSERT_TRUE(gliding(g));
        ASSERT_TRUE(step_until([&] { return !gliding(g); }, 130));
        EXPECT_LE(std::abs(g->get_position().x - from.x), 100.0);
        EXPECT_GE(g->get_position().y, -100.0);
        EXPECT_LE(g->get_position().y, -50.0);
        EXPECT_EQ(base_of(g)->facing, g->get_position().x < her->get_position().x ? 1 : -1);
        frames(30); // past the turn's cool-down
    }
}

struct AttackTimerCase {
    const char* scene;
};

class DiverAttackTimerTest : public DiverTest, public ::testing::WithParamInterface<AttackTimerCase> {};

TEST_P(DiverAttackTimerTest, AnAttackTimerRunningOutOutOfViewIsArmedAgainAndFiresLater) {
    her = heroine_at({30, 0});
    auto* e = spawn<DivingFlyer>(GetParam().scene, {0, -40});
    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "fly"; }, 240));
    hold(e);
    look_at({1000, 0});
    frames(2);
    eng::Timer* atk = timer_of(e, "TimerRepeatAtk");
    atk->set_paused(false);
    // A run-out after 0.1 s falls well within the 0.2 s stepped. The timer was let go only after
    // the view had left, so it cannot fire in view.
    atk->start(0.1);
    seconds(0.2);
    EXPECT_EQ(base_of(e)->state, "fly") << "no attack out of view";
    EXPECT_FALSE(atk->is_stopped()) << "it asks again";
    look_at({0, 0});
    // Out of view a flyer may have moved toward her, so it is put back where it is sure to be
    // seen.
    e->set_position({0, -40});
    EXPECT_TRUE(step_until([&] { return base_of(e)->state == "attack"; }, 90));
}

INSTANTIATE_TEST_SUITE_P(Flyers, DiverAttackTimerTest, ::testing::Values(AttackTimerCase{"gargoyle"}, AttackTimerCase{"cryothorn"}),
                         [](const ::testing::TestParamInfo<AttackTimerCase>& tp) { return std::string(tp.param.scene); });

TEST_F(DiverTest, ACryothornThatDriftsOutOfViewHeadsStraightBackToHer) {
    her = heroine_at({0, 0});
    auto* c = spawn<Cryothorn>("cryothorn", {60, -40});
    ASSERT_TRUE(step_until([&] { return base_of(c)->state == "fly"; }, 60));
    // The way home depends on having seen her first; without this the flight below would fail for
    // the wrong reason.
    ASSERT_TRUE(c->has_seen_player());
    hold(c);
    c->set_position({320, -40});
    frames(2);
    int home = 0;
    while (c->get_position().x > 185.0 && home < 120) {
        // It heads for her feet, without a lift, and the direction is read before the step that
        // uses it.
        const eng::Vector2 to = c->get_global_position().direction_to({0, 0});
        frames(1);
        ++home;
        EXPECT_NEAR(c->velocity.x, to.x * 150.0, 1e-6);
        EXPECT_NEAR(c->velocity.y, to.y * 150.0, 1e-6);
    }
    // 135 px at 150 px/s take 0.9 s, or 54 frames. The slight slope and the frames at the start
    // fit in the three allowed.
    EXPECT_NEAR(home, (320.0 - 185.0) / 150.0 * 60.0, 3.0);
    frames(3);
    EXPECT_LT(c->velocity.length(), 150.0) << "in view it hovers again";
}

TEST_F(DiverTest, ACryothornBreathesABlueFireThatRunsAtOnce) {
    her = heroine_at({0, 0});
    auto* c = spawn<Cryothorn>("cryothorn", {60, -40});
    frames(3);
    c->_breath_snd();
    c->spawn_fire();
    EXPECT_EQ(played("ec_shoot2"), 1u);
    StandInAttack* fire = nullptr;
    for (eng::Node* n : scenario->get_children())
        if (auto* s = dynamic_cast<StandInAttack*>(n)) fire = s;
    ASSERT_NE(fire, nullptr) << "in the room at once";
    EXPECT_EQ(fire->get_filename(), "res://src/game_objects/enemies_weapons/firerun");
    // No frame has passed, so the fire must already stand at the mouth marker and cannot have been
    // brought there by its own movement.
    EXPECT_EQ(fire->get_global_position(), c->get_node_as<eng::Node2D>("Sprite/PosFire")->get_global_position());
    EXPECT_EQ(fire->get_node_as<eng::Sprite>("Sprite")->get_modulate(), eng::Color::html("0093ff"));
}

// --- the crow

TEST_F(DiverTest, ACrowWakesWithACawCreepsAfterHerAndRisesBeforeItAttacks) {
    her = heroine_at({250, 0});
    auto* c = spawn<Crow>("crow", {0, -40});
    EnemyBase* b = base_of(c);
    frames(5);
    EXPECT_EQ(b->state, "idle");
    her->set_position({30, 0});
    frames(2);
    EXPECT_EQ(played("crow"), 1u);
    EXPECT_EQ(b->state, "fly");
    EXPECT_TRUE(c->is_chasing_slow());
    frames(1);
    // The creep aims 40 px above her. The crow is at that height already, so it moves level, at 30
    // px/s.
    const eng::Vector2 to = c->get_global_position().direction_to({30, -40});
    frames(1);
    EXPECT_NEAR(c->velocity.x, to.x * 30.0, 0.5);
    EXPECT_NEAR(c->velocity.y, to.y * 30.0, 0.5);
    // The attack timer brings a glide first, and the state turns to "attack" when that glide is
    // over. The starting point is noted in between to measure it.
    ASSERT_TRUE(step_until([&] { return gliding(c); }, 70)) << "the attack timer: a glide first";
    const eng::Vector2 from = c->get_position();
    ASSERT_TRUE(step_until([&] { return b->state == "attack"; }, 100));
    const eng::Vector2 moved = c->get_position() - from;
    EXPECT_NEAR(moved.length(), 60.0, 0.5) << "low, it rises";
    EXPECT_LE(moved.y, 0.0);
    EXPECT_GE(moved.x, 0.0) << "toward her side";
    // The state reads "attack" for both variants; only the animation's name tells which one was
    // drawn.
    const std::string anim = b->get_node_as<eng::AnimationPlayer>("../AnimationPlayer")->get_current_animation().str();
    EXPECT_TRUE(anim == "attack_a" || anim == "attack_b") << anim;
}

TEST_F(DiverTest, OutOfViewACrowCreepsAfterHerEvenWhileAttackingAndReachingHerEndsTheAttack) {
    her = heroine_at({250, 0});
    auto* c = spawn<Crow>("crow", {0, -40});
    EnemyBase* b = base_of(c);
    frames(3);
    her->set_position({30, 0});
    frames(2);
    timer_of(c, "TimerRepeatAtk")->stop();
    b->change_state("attack_b", true);
    // change_state picks the animation of the variant, but a crow that attacks has the plain state
    // "attack", so the field is set by hand to match.
    b->state = "attack";
    c->set_chase(false);
    look_at({1000, 0});
    // 20 px left of its aim and level with it, so the velocity is purely (30, 0) and it needs
    // about a third of a second to come within 10 px.
    c->set_position({30 - 20, -40});
    frames(2);
    EXPECT_NEAR(c->velocity.x, 30.0, 1e-6) << "toward 40 px above her";
    EXPECT_EQ(b->state, "attack");
    ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 60));
    EXPECT_LT(c->get_position().distance_to({30, -40}), 10.0);
}

TEST_F(DiverTest, ACrowThatEndsADiveHangsThereFlyingUntilItsNextAttack) {
    her = heroine_at({250, 0});
    auto* c = spawn<Crow>("crow", {0, -40});
    EnemyBase* b = base_of(c);
    frames(3);
    her->set_position({30, 0});
    frames(2);
    timer_of(c, "TimerRepeatAtk")->set_paused(true);
    her->set_position({60, 0});
    b->change_state("attack_a", true);
    b->state = "attack";
    ASSERT_TRUE(step_until([&] { return c->is_chasing(); }, 30));
    ASSERT_TRUE(step_until([&] { return b->state == "fly"; }, 60));
    EXPECT_LT(c->get_position().distance_to({60, -30}), 10.0);
    const eng::Vector2 at = c->get_position();
    int changes = 0;
    // The signal is counted from after the arrival on, because an arrival repeated each frame
    // would leave the state at "fly" and go unseen.
    b->connect("state_changed", eng::Callable::from_function(b, [&changes](std::span<const eng::Value>) {
                   ++changes;
                   return eng::Value();
               }));
    frames(20);
    EXPECT_EQ(c->get_position(), at) << "it hangs, and does not creep";
    // The dive's flag stays set after the arrival, unlike the gargoyle's, which drops when its
    // dive ends.
    EXPECT_TRUE(c->is_chasing());
    EXPECT_EQ(b->state, "fly");
    EXPECT_EQ(changes, 0) << "it arrived once, not again every frame";
}

TEST_F(DiverTest, ACrowsFeathersFanOutAlongTheLineToHerAndFortyFiveDegreesEitherSide) {
    her = heroine_at({120, 0});
    auto* c = spawn<Crow>("crow", {0, -40});
    frames(3);
    c->spawn_feathers();
    EXPECT_EQ(played("sword_slash_light"), 1u);
    EXPECT_EQ(spawned<StandInAttack>(), 0u) << "at the frame's end";
    frames(1);
    // A multiset keeps duplicates, so two feathers on one line or a fourth one would fail the
    // comparison.
    std::multiset<long> angles;
    for (eng::Node* n : scenario->get_children()) {
        auto* f = dynamic_cast<StandInAttack*>(n);
        if (!f) continue;
        EXPECT_TRUE(f->was_added_deferred());
        // The line runs from each feather's own place to a point 25 px above her feet, not from
        // the crow.
        const eng::Vector2 line = f->get_global_position().direction_to(eng::Vector2(120, 0) + eng::Vector2(0, -25));
        // Cross and dot product give the signed angle from the line to the motion: equal values
        // mean 45 degrees, a cross product of zero means straight at her. Rounding then takes away
        // the last fractions.
        const double off = eng::rad2deg(std::atan2(line.cross(f->get_motion_velocity()), line.dot(f->get_motion_velocity())));
        angles.insert(std::lround(off));
    }
    EXPECT_EQ(angles, (std::multiset<long>{-45, 0, 45}));
}

} // namespace
} // namespace qv::test
