// The stationary shooters in the enemy test room: the vines' timer with its screen gate and
// retry, the casters and the ogre on their timers, the mage's lightning while its orbs fly, the
// holoshe's slow burst, the octopus's beams (also upside down), the fire skull's volleys and the
// vyrlith's drawn moves, teleports and watchdog.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/goblin_mage.hpp"
#include "src/game_objects/enemies/holoshe.hpp"
#include "src/game_objects/enemies/octo_laser.hpp"
#include "src/game_objects/enemies/skull_fire.hpp"
#include "src/game_objects/enemies/vyrlith.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// The tests place one enemy in the room, choose where the heroine and the view are, run the game a
// frame at a time and then judge the enemy by its state, its timers and the shots that `attacks`
// has recorded. The heroine's place decides facing and aim, and the view decides whether a shooter
// may attack, so both are usually set before the spawn. Waits go through step_until with a limit
// in frames, so an enemy that stalls fails its test instead of hanging it.
class ShootersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the log is handed the tree and the scenario just
        // below.
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
        floor_at(0, -800, 800);
    }
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    static eng::AnimationPlayer* anim_of(eng::Node* e) { return e->get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }
    // The times (s of the attack log's clock) at which `state` was entered over `frames_n` frames.
    std::vector<double> entries(EnemyBase* b, const char* state, int frames_n) {
        std::vector<double> at;
        // The state at the call counts as the previous one, so an enemy already in `state` is not
        // counted until it has left and come back.
        std::string last = b->state;
        for (int i = 0; i < frames_n; ++i) {
            frames(1);
            // The comparison is made once after each frame, so a state left and entered again
            // within one frame goes unseen. The time comes from the frame count, not a real clock:
            // frame 90 gives 1.5 s.
            if (b->state == state && last != state) at.push_back(double(tree.get_frame()) / 60.0);
            last = b->state;
        }
        return at;
    }

    AttackLog attacks;
};

// --- the vines

TEST_F(ShootersTest, AVineOffScreenTriesEverySecondAndShootsSoonAfterComingIntoView) {
    // She is close by while the view is far to the right, so it is the screen gate alone that
    // holds the shot back.
    look_at({2000, 0});
    heroine_at({-100, 0});
    auto* vine = spawn<eng::Node2D>("evilvine", {0, 0});
    EnemyBase* b = base_of(vine);
    eng::Timer* shoot = timer_of(vine, "TimerShoot");
    // Stopping on a full 1.0 s left lines the test up with the start of a retry period, so the
    // whole seconds stepped below end close to the next restarts.
    ASSERT_TRUE(step_until([&] { return std::abs(shoot->get_time_left() - 1.0) < 1e-9; }, 200)) << "a retry";
    for (int i = 0; i < 3; ++i) {
        seconds(1.0);
        // The slack is one and a half frames, 0.025 s, for the frame on which the restart falls.
        EXPECT_NEAR(shoot->get_time_left(), 1.0, 1.5 / 60) << "again a second later";
        EXPECT_EQ(b->state, "idle");
    }
    look_at({0, 0});
    // The view may come back just after a retry, so the longest wait is one full period: 60 frames
    // and one to spare.
    ASSERT_TRUE(step_until([&] { return b->state == "shoot"; }, 61)) << "within the second";
    EXPECT_EQ(b->facing, -1) << "at her";
    // The state is entered before the shot leaves, so the shot needs a wait of its own.
    ASSERT_TRUE(step_until([&] { return attacks.count("evilvine_shoot") == 1; }, 60));
    EXPECT_EQ(attacks.of("evilvine_shoot")[0].fields.get("dir"), eng::Value(-1));
    // The log tells shots added by a deferred call from those added at once, and the vine's is
    // deferred.
    EXPECT_TRUE(attacks.of("evilvine_shoot")[0].deferred);
}

TEST_F(ShootersTest, VineShotsComeOneAndAHalfToTwoAndAHalfSecondsApartFromTheirStarts) {
    heroine_at({-100, 0});
    for (const char* scene : {"evilvine", "evilvine_aeria"}) {
        SCOPED_TRACE(scene);
        auto* vine = spawn<eng::Node2D>(scene, {0, 0});
        // Twenty seconds with at most 2.5 s between shots hold about eight of them, so asking for
        // six leaves room for the first wait.
        const std::vector<double> shots = entries(base_of(vine), "shoot", 60 * 20);
        ASSERT_GE(shots.size(), 6u);
        for (size_t i = 1; i < shots.size(); ++i) {
            // Both bounds are widened by one and a half frames, since entries are seen on whole
            // frames: gaps from 1.475 s to 2.525 s pass.
            EXPECT_GE(shots[i] - shots[i - 1], 1.5 - 1.5 / 60);
            EXPECT_LE(shots[i] - shots[i - 1], 2.5 + 1.5 / 60);
        }
        // The next scene's vine takes the same spot, so this one has to be gone first.
        vine->free();
    }
}

// --- the timers re-arm themselves

// Each member starts its attack timer again itself, so none stalls when the scene made it a
// one-shot timer, and none fires twice as often when the scene made it repeat.
struct RearmCase {
    // It also becomes the test's name suffix, so it must be unique in the list and hold just
    // letters, digits and underscores.
    const char* scene;
    // The timer's node name, looked up from the enemy's root node.
    const char* timer;
    // The state whose entries count as attacks; its name differs between enemies, such as "atk"
    // and "attack".
    const char* attack;
};

class ShooterRearmTest : public ShootersTest, public ::testing::WithParamInterface<RearmCase> {};

TEST_P(ShooterRearmTest, AttacksKeepComingWhateverTheTimersRepeat) {
    const RearmCase& c = GetParam();
    heroine_at({-100, 0});
    // Both settings get a fresh enemy. A one-shot timer that nobody starts again would end the
    // attacks after the first, which the count below catches; a repeating timer that also fires by
    // itself would crowd them, which the gaps catch.
    for (bool one_shot : {true, false}) {
        SCOPED_TRACE(one_shot);
        auto* e = spawn<eng::Node2D>(c.scene, {0, 0}, [&](eng::Node2D& n) {
            n.get_node_as<eng::Timer>(c.timer)->set_one_shot(one_shot);
        });
        const std::vector<double> at = entries(base_of(e), c.attack, 60 * 30);
        // The count is low for the sake of the slowest member: the holoshe waits up to 8 s between
        // bursts, and 30 / 8 is 3.75.
        EXPECT_GE(at.size(), 3u);
        for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 1.0);
        e->free();
        frames(1);
    }
}

// The vyrlith draws its moves, so just its fireballs are counted here, and other moves in between
// merely lengthen the gaps.
INSTANTIATE_TEST_SUITE_P(Shooters, ShooterRearmTest,
                         ::testing::Values(RearmCase{"evilvine", "TimerShoot", "shoot"},
                                           RearmCase{"pyro_thalgrimm", "TimerAtk", "attack"},
                                           RearmCase{"ogre_rock", "TimerThrow", "throw"},
                                           RearmCase{"goblin_mage", "TimerMakeAtk", "attack"},
                                           RearmCase{"holoshe", "TimerAtk", "atk"},
                                           RearmCase{"vyrlith", "TimerNextMove", "fireball"}),
                         [](const ::testing::TestParamInfo<RearmCase>& tp) { return std::string(tp.param.scene); });

// --- the ogre and the mage

TEST_F(ShootersTest, AnOgreOffScreenKeepsItsPaceAndNeverThrows) {
    // With the view far away and the heroine near, the timer's pace can be watched without a throw
    // breaking into it.
    look_at({2000, 0});
    heroine_at({-100, 0});
    auto* ogre = spawn<eng::Node2D>("ogre_rock", {0, 0});
    EnemyBase* b = base_of(ogre);
    eng::Timer* t = timer_of(ogre, "TimerThrow");
    int restarts = 0;
    double last = t->get_time_left();
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        const double now = t->get_time_left();
        // The time left falls while a timer runs, so a rise from one frame to the next means a
        // restart. The 1e-9 keeps rounding from counting as one.
        if (now > last + 1e-9) {
            ++restarts;
            // The restart is seen at the end of its frame, when up to one frame of the new period
            // may already be used up, hence 1.0 less a frame.
            EXPECT_GE(now, 1.0 - 1.0 / 60);
            EXPECT_LT(now, 1.5);
        }
        last = now;
        // Checked on each frame, so even a short throw between two restarts would be caught.
        ASSERT_EQ(b->state, "idle");
    }
    // Periods stay under 1.5 s, and 10 / 1.5 is 6.7, so six restarts must fit.
    EXPECT_GE(restarts, 6);
    EXPECT_EQ(attacks.count("rock_ogre"), 0u);
    look_at({0, 0});
    // The 150 frames, 2.5 s, cover the rest of a period of up to 1.5 s and the throw's own lead
    // before the rock leaves.
    ASSERT_TRUE(step_until([&] { return attacks.count("rock_ogre") == 1; }, 150));
    const AttackLog::Entry rock = attacks.of("rock_ogre")[0];
    EXPECT_EQ(rock.fields.get("dir"), eng::Value(-1));
    // The ogre aims 30 px above her position, which is at her feet.
    EXPECT_EQ(rock.fields.get("target_position"), eng::Value(eng::Vector2(-100, -30)));
}

TEST_F(ShootersTest, AMageStrikesWithLightningWhileItsOrbsStillFly) {
    FakeHeroine* her = heroine_at({-100, 0});
    auto* mage = spawn<GoblinMage>("goblin_mage", {0, 0});
    EnemyBase* b = base_of(mage);
    ASSERT_TRUE(step_until([&] { return attacks.count("magic_orb_light_goblin_mage") > 0; }, 60 * 5));
    // The entry is copied, because its node is still needed after further attacks have been
    // logged.
    const AttackLog::Entry orb = attacks.of("magic_orb_light_goblin_mage")[0];
    ASSERT_TRUE(orb.node.get());
    EXPECT_TRUE(orb.node->is_in_group(mage->orb_group()));
    // Orbs still out are what turns the mage's next attack into lightning; with none left it sends
    // orbs again, as the end of this test shows.
    EXPECT_TRUE(mage->has_orbs());
    // The orb lingers while the mage rests and attacks again.
    orb.node->set_process(false);
    orb.node->set_physics_process(false);
    // She moves after the volley, so lightning at -60 proves that the mage looks for her anew and
    // does not keep the old -100.
    her->set_position({-60, 0});
    // Orbs and lightning share the state "attack", so the animation is what tells them apart.
    ASSERT_TRUE(step_until([&] { return anim_of(mage)->get_current_animation() == eng::StringName("thunder"); }, 60 * 6));
    EXPECT_EQ(b->state, "attack") << "the lightning is recorded as an attack";
    ASSERT_TRUE(step_until([&] { return attacks.count("thunder_goblin_ray") == 1; }, 60));
    EXPECT_EQ(attacks.of("thunder_goblin_ray")[0].at, eng::Vector2(-60, 0)) << "where she stands";
    EXPECT_EQ(attacks.count("magic_orb_light_goblin_mage"), 1u) << "no second volley";
    // Once its orbs are gone it sends orbs again.
    orb.node->free();
    ASSERT_TRUE(step_until([&] { return attacks.count("magic_orb_light_goblin_mage") == 2; }, 60 * 8));
}

TEST_F(ShootersTest, EachMageTagsItsOrbsWithAGroupOfItsOwn) {
    auto* a = spawn<GoblinMage>("goblin_mage", {0, 0});
    auto* b = spawn<GoblinMage>("goblin_mage", {40, 0});
    EXPECT_NE(a->orb_group(), b->orb_group());
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // the prefix.
    EXPECT_EQ(a->orb_group().rfind("goblin_mage_", 0), 0u);
}

// --- the holoshe

TEST_F(ShootersTest, AHoloshesTimerStartsAtEachScreenEntryFromItsCurrentPeriod) {
    heroine_at({-100, 0});
    look_at({2000, 0});
    auto* h = spawn<Holoshe>("holoshe", {0, 0});
    eng::Timer* t = timer_of(h, "TimerAtk");
    // The screen check gets three frames to take effect, here and after the later moves of the
    // view.
    frames(3);
    EXPECT_TRUE(t->is_stopped()) << "nothing before it is seen";
    look_at({0, 0});
    frames(3);
    ASSERT_FALSE(t->is_stopped());
    // The first period is read from the timer and not assumed, and it sets the limit of the wait:
    // 5.0 s would give 305 frames.
    const double period = t->get_wait_time();
    ASSERT_TRUE(step_until([&] { return base_of(h)->state == "atk"; }, int(period * 60) + 5));
    ASSERT_TRUE(step_until([&] { return attacks.count("projectile_up_holoshe") == 1; }, 60));
    ASSERT_TRUE(step_until([&] { return base_of(h)->state == "idle"; }, 120));
    // By the time it is idle again, the holoshe has put a new period into its timer. The same
    // value must still be there after a trip off screen.
    const double next = t->get_wait_time();
    EXPECT_GE(next, 5.0);
    EXPECT_LT(next, 8.0);
    EXPECT_FALSE(t->is_stopped()) << "after its burst it runs again";
    // Off screen and back: the run starts over with the period it holds.
    look_at({2000, 0});
    frames(30);
    look_at({0, 0});
    frames(3);
    // Of the three frames since the view came back, about two have been used up, so a period of
    // 6.0 s shows about 5.967 s. A timer that had run on while off screen would show over half a
    // second less.
    EXPECT_NEAR(t->get_time_left(), next - 2.0 / 60, 1.5 / 60);
    ASSERT_TRUE(step_until([&] { return attacks.count("projectile_up_holoshe") == 2; }, int(next * 60) + 60))
        << "never stalls";
}

// --- the octopus

TEST_F(ShootersTest, AnUprightOctopusTurnsToHerAndFiresBeamAfterBeamWhileSheIsInSight) {
    FakeHeroine* her = heroine_at({-300, 0});
    auto* o = spawn<OctoLaser>("octo_laser", {0, 0});
    EnemyBase* b = base_of(o);
    // She is still far off, so this part checks the turn alone; the beam is expected once she
    // stands at -80.
    seconds(1.2);
    EXPECT_EQ(b->facing, -1) << "it turned to her";
    her->set_position({-80, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "laser"; }, 120));
    // One beam's end starts the next at once: count their starts.
    seconds(5);
    // The sound's count is not reset after the first beam, so that one is among the three.
    EXPECT_GE(played("lasershort2"), 3u) << "one after another";
    her->set_position({-300, -150});
    // Three seconds let a beam already under way come to its end before the octopus must be at
    // rest.
    seconds(3);
    EXPECT_EQ(b->state, "idle");
}

TEST_F(ShootersTest, AnOctopusOnTheCeilingNeverTurnsAndStillFiresAtHerInSight) {
    FakeHeroine* her = heroine_at({300, 0});
    // Upside down above her head: its sight runs to the room's left at her chest's height.
    auto* o = spawn<OctoLaser>("octo_laser", {0, -40}, [](OctoLaser& n) { n.set_rotation_degrees(180); });
    EnemyBase* b = base_of(o);
    // These 150 frames are 2.5 s, about twice what the upright octopus is given for its turn.
    const std::vector<int64_t> seen = facings(b, 150);
    EXPECT_EQ(turns_in(seen, 1), 0) << "she is on its right in the room, and it never turns";
    her->set_position({-100, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "laser"; }, 120)) << "it still fires";
    seconds(3);
    // Half a turn swaps left and right: facing 1 then points to the room's left, where she stands
    // at x -100. An upright octopus would need -1 to fire there.
    EXPECT_EQ(b->facing, 1);
}

// --- the fire skull

struct SkullCase {
    bool in_sight;
    // The value expected of the ball's gravity_enabled: an arc needs gravity, a level flight has
    // none.
    bool lobbed;
};

class SkullAimTest : public ShootersTest, public ::testing::WithParamInterface<SkullCase> {};

TEST_P(SkullAimTest, FireballsFlyLevelAtHerInSightAndFallInAnArcOtherwise) {
    const SkullCase& c = GetParam();
    // In sight in front of it, or on screen behind its sight.
    FakeHeroine* her = heroine_at({c.in_sight ? 60.0 : -150.0, 0});
    auto* s = spawn<SkullFire>("skull_fire", {0, 0}, [](SkullFire& n) {
        // Otherwise the skull could turn to her as it enters the room, and at -150 she would no
        // longer be behind its sight.
        n.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
    });
    (void)her;
    ASSERT_TRUE(step_until([&] { return attacks.count("fireball") > 0; }, 60 * 12));
    const AttackLog::Entry ball = attacks.of("fireball")[0];
    EXPECT_EQ(ball.fields.get("gravity_enabled"), eng::Value(c.lobbed));
    ASSERT_TRUE(ball.node.get());
    // The log holds the shot's root node, and the hitbox sits two levels below it.
    auto* hitbox = ball.node->get_node_as<HitboxEnemy>("Fireball/HitboxEnemy");
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->identifier, "skullfire");
    EXPECT_FALSE(hitbox->is_weapon) << "it hurts with the skull's own row";
    EXPECT_EQ(s->velocity.x, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Skull, SkullAimTest, ::testing::Values(SkullCase{true, false}, SkullCase{false, true}),
                         [](const ::testing::TestParamInfo<SkullCase>& tp) {
                             return std::string(tp.param.in_sight ? "in_sight" : "out_of_sight");
                         });

TEST_F(ShootersTest, ASkullsVolleysHoldTwoToFiveFireballs) {
    heroine_at({60, 0});
    auto* s = spawn<SkullFire>("skull_fire", {0, 0});
    EnemyBase* b = base_of(s);
    frames(2);
    std::set<size_t> sizes;
    for (int round = 0; round < 40; ++round) {
        // Cleared in each round, so the count taken at its end belongs to that one volley.
        attacks.clear();
        // Each volley begins from the same count of throws, whatever the round before left behind.
        s->_firewalls_throws = 0;
        b->change_state("fireball", true);
        ASSERT_TRUE(step_until([&] { return b->state == "idle"; }, 60 * 5));
        sizes.insert(attacks.count("fireball"));
        // The rest that follows would start another attack of its own: held.
        timer_of(s, "TimerDelayAtk")->stop();
    }
    // The set is sorted, so its first element is the shortest volley of the forty and its last the
    // longest.
    EXPECT_GE(*sizes.begin(), 2u);
    EXPECT_LE(*sizes.rbegin(), 5u);
    EXPECT_GT(sizes.size(), 1u) << "the volley's length is drawn";
}

// --- the vyrlith

TEST_F(ShootersTest, AVyrlithHitThreeTimesAtRestTeleportsButNotWhileAttacking) {
    heroine_at({-100, 0});
    auto* v = spawn<Vyrlith>("vyrlith", {0, 0});
    EnemyBase* b = base_of(v);
    frames(2);
    // Its own next move would otherwise change the state in the middle of the test.
    timer_of(v, "TimerNextMove")->stop();
    b->change_state("fireball", true);
    // The damage handler is called directly and no frame runs between the hits, so neither the
    // attack nor the rest can end by itself in the meantime.
    for (int i = 0; i < 3; ++i) v->_on_HurtboxEnemy_damaged();
    EXPECT_EQ(b->state, "fireball") << "no teleport while attacking";
    // The third hit uses the count up even though no teleport follows. Hits taken during an attack
    // thus do not carry over, and the rest below needs three new ones.
    EXPECT_EQ(v->_hits_received, 0) << "the count starts again";
    b->change_state("idle", true);
    v->_on_HurtboxEnemy_damaged();
    v->_on_HurtboxEnemy_damaged();
    // Two hits are not enough; the next one makes three.
    EXPECT_EQ(b->state, "idle");
    v->_on_HurtboxEnemy_damaged();
    EXPECT_EQ(b->state, "teleport");
}

TEST_F(ShootersTest, RightAfterATeleportAVyrlithDrawsOnlyFireOrAWallOfFire) {
    heroine_at({-100, 0});
    auto* v = spawn<Vyrlith>("vyrlith", {0, 0});
    EnemyBase* b = base_of(v);
    frames(2);
    // With 600 draws at two in three, the share of fireballs strays by about 0.019 as one standard
    // deviation, so the 0.07 allowed below is more than three and a half of them.
    constexpr int DRAWS = 600;
    std::map<std::string, int> drawn;
    // No frame runs inside the loop, so timers and animations stand still and the states change
    // through these calls alone.
    for (int i = 0; i < DRAWS; ++i) {
        b->change_state("teleport", true);
        b->change_state("idle", true); // prev_state: "teleport"
        v->next_move();
        ++drawn[b->state];
    }
    // Reading a key that the map lacks adds it with 0, so a move that was never drawn compares
    // equal to 0.
    EXPECT_EQ(drawn["teleport"], 0);
    // The two counts must add up to all 600 draws, which rules out any other state, idle included.
    EXPECT_EQ(drawn["fireball"] + drawn["firewall"], DRAWS);
    // Fire two times in three.
    EXPECT_NEAR(double(drawn["fireball"]) / DRAWS, 2.0 / 3.0, 0.07);
}

TEST_F(ShootersTest, AVyrlithTeleportsOntoHerAndShootsItsOwnFireballs) {
    // Strong enough that landing on her does not slow the clock down.
    data().set("player_hp_max", 1000);
    data().set("player_hp_now", 1000);
    FakeHeroine* her = heroine_at({-100, 0});
    auto* v = spawn<Vyrlith>("vyrlith", {0, 0});
    EnemyBase* b = base_of(v);
    frames(2);
    // From here on the moves are chosen by the test, first the teleport and then the wall of fire.
    timer_of(v, "TimerNextMove")->stop();
    b->change_state("teleport", true);
    ASSERT_TRUE(step_until([&] { return b->state != "teleport"; }, 90));
    EXPECT_NEAR(v->get_global_position().x, her->get_global_position().x, 2.0) << "onto her";
    b->change_state("firewall", true);
    ASSERT_TRUE(step_until([&] { return attacks.count("simple_fireball") == 4; }, 90));
    std::vector<double> angles;
    for (const AttackLog::Entry& e : attacks.of("simple_fireball")) angles.push_back(e.fields.get("angle_degrees").to_real());
    // The log keeps the order of the shots: four balls 16 degrees apart, spread evenly about 0.
    EXPECT_EQ(angles, (std::vector<double>{-24, -8, 8, 24}));
    ASSERT_TRUE(attacks.of("simple_fireball")[3].node.get());
    auto* hitbox = attacks.of("simple_fireball")[3].node->get_node_as<HitboxEnemy>("Sprite/HitboxEnemy");
    ASSERT_NE(hitbox, nullptr);
    EXPECT_EQ(hitbox->identifier, "vyrlith");
    EXPECT_FALSE(hitbox->is_weapon);
}

TEST_F(ShootersTest, AFrozenVyrlithIsWokenByItsWatchdog) {
    heroine_at({-100, 0});
    auto* v = spawn<Vyrlith>("vyrlith", {0, 0});
    EnemyBase* b = base_of(v);
    frames(2);
    anim_of(v)->stop();
    // The animation is stopped and the state written as a plain field, not through change_state,
    // so no animation is playing that could bring the wall of fire to its end.
    b->state = "firewall";
    ASSERT_TRUE(step_until([&] { return b->state != "firewall"; }, 60 * 3));
    EXPECT_NE(b->state, "teleport") << "the watchdog's next move follows an idle";
}

} // namespace
} // namespace qv::test
