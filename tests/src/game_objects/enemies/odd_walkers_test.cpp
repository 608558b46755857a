// The odd walkers in the enemy test room: the impaled skeleton's downs that book nothing and
// its one real defeat, the warrior's guard by level, the seed bomb's ceiling, fuse and burst, and
// the sea star's crawl.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/math_funcs.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/drop_items/money_coin.hpp"
#include "src/game_objects/enemies/impaled_skeleton.hpp"
#include "src/game_objects/enemies/sea_star.hpp"
#include "src/game_objects/enemies/seedbomb.hpp"
#include "src/game_objects/enemies/skeleton_warrior.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Runs the odd walkers in the shared enemy room, with a log of the attacks they spawn and counters
// fed by defeat signals. A test sets up floor and heroine, spawns an enemy with settled() or
// spawn(), and connects the counters before the blow. It then steps frames until the state or the
// log shows the outcome.
class OddWalkersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        // Must follow the base SetUp, which provides the tree and the scenario that the log
        // watches.
        attacks.watch(tree, scenario);
        data().set("player_int", 10);
    }
    void press_attack() {
        eng::Input::get().action_press("attack");
        // The press has to last through a frame for the enemies' steps to notice it. Releasing
        // afterwards lets the next call count as a new press.
        frames(1);
        eng::Input::get().action_release("attack");
    }
    void set_level(int64_t level) { data().set("difficulty_base", level); }
    // Every defeat the room and the component hear of, as a sacrifice door or an arena counts.
    void count_defeats(eng::Node* enemy) {
        // Call this once per test: each call connects another handler to the room, so a second one
        // would count the same room signal twice.
        scenario->connect("enemy_defeated", eng::Callable::from_function(scenario, [this](std::span<const eng::Value>) {
                              ++room_defeats;
                              return eng::Value();
                          }));
        EnemyBase* b = base_of(enemy);
        b->connect("enemy_defeated", eng::Callable::from_function(b, [this](std::span<const eng::Value>) {
                       ++component_defeats;
                       return eng::Value();
                   }));
        HurtboxEnemy* hb = hurtbox_of(enemy);
        hb->connect("defeated", eng::Callable::from_function(hb, [this](std::span<const eng::Value>) {
                        ++hurtbox_defeats;
                        return eng::Value();
                    }));
    }
    // An enemy with no entry yet reads as 0, so a test can check that nothing was booked without
    // preparing the data.
    int64_t kills(const char* id) { return data().get("enemies_deaths").to_dictionary().get(id, 0).to_int(); }
    // A killing blow of the given elements (empty: the whip).
    void kill_with(eng::Node* enemy, const std::string& elements) {
        HurtboxEnemy* hb = hurtbox_of(enemy);
        // One hit point and no defence let the blow kill whatever damage the weapon works out
        // above zero. The values are written on every call because an enemy that rose again has
        // its full hit points back.
        hb->hp_now = 1;
        hb->def = 0;
        hb->defense_reset = false;
        if (elements.empty()) strike("whip_a", hb);
        else strike("fire", hb, [elements](HitboxPlayer& w) { w.custom_attrb_elemental = elements; });
    }
    // A drop that always falls, so that a drop that should not come shows.
    static void always_drops(eng::Node* enemy) {
        HurtboxEnemy* hb = hurtbox_of(enemy);
        // The entry is copied before it is changed, so anything else that holds the same
        // dictionary keeps its own drop.
        hb->data_enemy = hb->data_enemy.duplicate();
        hb->data_enemy.set("drop", "coin_50:1000000");
    }

    AttackLog attacks;
    // Members, not locals: the handlers can still run while the tree is torn down.
    std::vector<std::string> seen;
    // The same defeat heard at three levels: the room, the enemy's component and its hurt box.
    // They are kept apart so that a test can see which level booked a defeat, or booked it twice.
    int room_defeats = 0;
    int component_defeats = 0;
    int hurtbox_defeats = 0;
};

// --- the impaled skeleton

TEST_F(OddWalkersTest, AKillByWeaknessBooksEverythingOnceAndTheSkeletonStaysDead) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* s = settled<ImpaledSkeleton>("impaled_skeleton");
    count_defeats(s);
    always_drops(s);
    // Enough experience for one blow to bring a level-up, so the check on show_levelup_reached has
    // something to count.
    hurtbox_of(s)->exp_val = 500;
    kill_with(s, "lux");

    EXPECT_EQ(room_defeats, 1);
    EXPECT_EQ(component_defeats, 1);
    EXPECT_EQ(hurtbox_defeats, 1);
    EXPECT_EQ(kills("impaled_skeleton"), 1);
    EXPECT_EQ(spawned<MoneyCoin>(), 1u);
    EXPECT_GE(data().get("exp").to_int(), 500);
    EXPECT_EQ(ui->log.count("show_levelup_reached"), 1u);
    EXPECT_EQ(ui->log.count("show_notif_item_obtained"), 1u);
    EXPECT_FALSE(s->is_in_group(EnemyBase::GROUP));
    // The body is freed during the wait, after which the plain pointer would dangle. The ObjectRef
    // reads as null instead, and that is how its removal is checked.
    eng::ObjectRef<ImpaledSkeleton> ref(s);
    seconds(5.0);
    EXPECT_EQ(ref.get(), nullptr) << "the last defeat takes the body away";
    // Asked again after the body has gone, since its removal must not book the same defeat a
    // second time.
    EXPECT_EQ(room_defeats, 1);
    EXPECT_EQ(kills("impaled_skeleton"), 1);
}

TEST_F(OddWalkersTest, DownsByAnythingButAWeaknessBookNothingAndTheSkeletonRisesWhole) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* s = settled<ImpaledSkeleton>("impaled_skeleton");
    count_defeats(s);
    always_drops(s);
    HurtboxEnemy* hb = hurtbox_of(s);
    EnemyBase* b = base_of(s);
    // Several rounds, because a rise that failed to restore the hit points, the group or the state
    // would spoil the next down. kill_with leaves 1 hit point, so the return to hp_max must come
    // from the revival.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        kill_with(s, "");
        EXPECT_EQ(b->state, "dead");
        EXPECT_TRUE(s->is_down());
        EXPECT_FALSE(s->is_in_group(EnemyBase::GROUP));
        seconds(2.9);
        EXPECT_EQ(b->state, "dead") << "it lies at least 3 s";
        ASSERT_TRUE(step_until([&] { return b->state == "revive"; }, 80)) << "up within 4 s";
        EXPECT_EQ(hb->hp_now, hb->hp_max);
        ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 120));
        frames(2);
        EXPECT_TRUE(s->is_in_group(EnemyBase::GROUP)) << "back among the living";
        EXPECT_FALSE(s->is_down());
    }
    EXPECT_EQ(room_defeats, 0);
    EXPECT_EQ(component_defeats, 0);
    EXPECT_EQ(hurtbox_defeats, 0);
    EXPECT_EQ(kills("impaled_skeleton"), 0);
    EXPECT_EQ(spawned<MoneyCoin>(), 0u);
    // The default of 0 covers data where no experience has been stored yet.
    EXPECT_EQ(data().get("exp", 0).to_int(), 0);
    EXPECT_FALSE(ui->log.called("show_notif_item_obtained"));
    // And the weakness still ends it, counted once.
    kill_with(s, "pyro");
    EXPECT_EQ(room_defeats, 1);
    EXPECT_EQ(kills("impaled_skeleton"), 1);
}

TEST_F(OddWalkersTest, ARisingSkeletonCanNeitherBeHurtNorHurtUntilItsRevivalEnds) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* s = settled<ImpaledSkeleton>("impaled_skeleton");
    EnemyBase* b = base_of(s);
    auto* harm = s->get_node_as<HitboxEnemy>("Sprite/HitboxEnemy");
    kill_with(s, "");
    // The switch-off of the harmful box is checked a frame after the kill, and its return a frame
    // after the walk begins, so a change put off to the frame's end has taken effect.
    frames(1);
    EXPECT_FALSE(harm->is_monitorable());
    ASSERT_TRUE(step_until([&] { return b->state == "revive"; }, 300));
    HurtboxEnemy* hb = hurtbox_of(s);
    hit(s);
    EXPECT_EQ(hb->hp_now, hb->hp_max) << "untouchable while it rises";
    EXPECT_FALSE(harm->is_monitorable());
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 120));
    frames(1);
    EXPECT_TRUE(harm->is_monitorable());
    EXPECT_TRUE(hb->is_in_group("enemy_hurtboxes")) << "weapons that seek hurt boxes find it again";
    // The same hit that did nothing during the rise now has to cost hit points, which shows that
    // the earlier one failed because of the state and not because it missed.
    hit(s);
    EXPECT_LT(hb->hp_now, hb->hp_max);
}

// --- the skeleton warrior

TEST_F(OddWalkersTest, TheWarriorGuardsAtTheAttackPressByLevelAndState) {
    struct Case {
        int64_t level;
        bool striking;
        bool guards;
    };
    // Read by level: at 0 the press is ignored, at 1 it raises the guard only outside a strike,
    // and at 2 it does so even during one. The heroine stands 30 px away, near enough for the
    // guard.
    const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, true},
                          {1, true, false},  {2, false, true}, {2, true, true}};
    floor_at(0);
    heroine_at({30, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.striking ? " striking" : " walking"));
        set_level(c.level);
        auto* w = settled<SkeletonWarrior>("skeleton_warrior");
        EnemyBase* b = base_of(w);
        HurtboxEnemy* hb = hurtbox_of(w);
        b->change_state(c.striking ? "attack" : "walk", true);
        press_attack();
        EXPECT_EQ(b->state == "defend", c.guards) << b->state;
        // Guarding multiplies the base defence by ten, so a base of 6 becomes 60. Comparing with
        // the warrior's own base keeps the check valid if that base differs by level.
        EXPECT_EQ(hb->def, c.guards ? 10 * w->get_base_defense() : w->get_base_defense());
        EXPECT_EQ(hb->damage_sounds.get(0).to_string(), c.guards ? "impact_shield_clang" : "enemy_damage_skeleton");
        // Freed at once, and given a frame to settle, so that the next case's key press is not
        // answered by the previous warrior as well.
        w->free();
        frames(1);
    }
}

TEST_F(OddWalkersTest, APressWithTheHeroineOutOfTheNearRayDropsTheGuardEvenWhileDefending) {
    floor_at(0);
    set_level(2);
    FakeHeroine* h = heroine_at({30, 0});
    auto* w = settled<SkeletonWarrior>("skeleton_warrior");
    EnemyBase* b = base_of(w);
    HurtboxEnemy* hb = hurtbox_of(w);
    EXPECT_EQ(w->get_base_defense(), 6);
    press_attack();
    ASSERT_EQ(b->state, "defend");
    ASSERT_EQ(hb->def, 60);
    h->set_position({120, 0});
    // Gives the near ray time to notice that she has moved; pressed at once, the attack could
    // still be judged by her old place.
    frames(2);
    press_attack();
    EXPECT_EQ(b->state, "defend");
    // Defence and state part ways here: the press takes the bonus back, 60 to 6, and restores the
    // ordinary hit sound, while the defend state runs on to its own end.
    EXPECT_EQ(hb->def, 6);
    EXPECT_EQ(hb->damage_sounds, eng::Array{"enemy_damage_skeleton"});
    // The guard's end stands it for a second, then it walks.
    ASSERT_TRUE(step_until([&] { return b->state == "idle"; }, 120));
    ASSERT_TRUE(step_until([&] { return b->state == "walk"; }, 90));
}

// Whatever side the patrol would draw, a strike under way keeps its facing; out of it the warrior
// takes a side again.
TEST_F(OddWalkersTest, TheWarriorsPatrolTurnsItOnlyOutsideAStrike) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* w = settled<SkeletonWarrior>("skeleton_warrior");
    EnemyBase* b = base_of(w);
    int turned = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        b->change_state("attack", true);
        b->change_direction("1");
        // Both calls start from the same seed, so they face the same draws and differ in the state
        // alone. A seed that turns the idle warrior to -1 is thus one the strike held out against.
        eng::global_random().seed(seed);
        w->_on_TimerIdleToWalk_timeout();
        EXPECT_EQ(b->facing, 1) << "seed " << seed;
        b->change_state("idle", true);
        eng::global_random().seed(seed);
        w->_on_TimerIdleToWalk_timeout();
        turned += b->facing == -1;
        EXPECT_EQ(b->state, "walk");
    }
    // One turn in the twelve seeds is enough. Without it, a patrol that never turned anyone would
    // pass the strike checks too.
    EXPECT_GT(turned, 0);
}

TEST_F(OddWalkersTest, AShieldOnlyWarriorStruckWalksOnInsteadOfStriking) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* w = settled<SkeletonWarrior>("skeleton_warrior", {0, 0}, [](SkeletonWarrior& s) { s.only_shield = true; });
    EnemyBase* b = base_of(w);
    EXPECT_NE(w->get_node_as<eng::Sprite>("Sprite")->get_texture_path().find("assets/sprites/enemies/skeleton_shield"),
              std::string::npos);
    b->connect("state_changed", eng::Callable::from_function(b, [this](std::span<const eng::Value> args) {
                   seen.push_back(args[0].to_string());
                   return eng::Value();
               }));
    // Leaves a known state before the blow, so the attack that follows is a real change that
    // listeners hear.
    b->change_state("idle");
    hit(w);
    EXPECT_EQ(b->state, "walk");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "attack"), 1) << "let in, and out again at once";
    // The warrior's own handler, connected earlier, answers attack by changing to walk while
    // attack is still being announced. This listener therefore hears walk first and attack last,
    // although the state ends as walk.
    EXPECT_EQ(seen.back(), "attack") << "heard last: the walk came inside its change";
    seconds(8.0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "attack"), 1);
}

// --- the seed bomb

TEST_F(OddWalkersTest, ASeedBombOnTheCeilingDropsWhenTheHeroinePassesBelow) {
    floor_at(0);
    box(eng::Rect2(-400, -112, 800, 32)); // a ceiling at y = -80
    FakeHeroine* h = heroine_at({-150, 0});
    auto* bomb = settled<Seedbomb>("seedbomb", {0, -40}, [](Seedbomb& s) { s.inverted_gravity = true; });
    seconds(0.5);
    EXPECT_TRUE(bomb->inverted_gravity);
    EXPECT_LT(bomb->get_position().y, -60.0) << "it clings to the ceiling";
    // Uses the bomb's present x, since it may have crawled along the ceiling during the half
    // second.
    h->set_position({bomb->get_position().x, 0});
    seconds(1.0);
    EXPECT_FALSE(bomb->inverted_gravity);
    EXPECT_GT(bomb->get_position().y, -20.0) << "dropped to the floor";
}

// About one hit in four drops a bomb from the ceiling (each hit draws once; the draws here are
// seeded one by one, since a landed hit seeds its own critical roll), and a bomb on the floor is
// never thrown up by a hit.
TEST_F(OddWalkersTest, AHitDropsACeilingBombOneTimeInFourAndNeverLiftsAFloorOne) {
    floor_at(0);
    box(eng::Rect2(-400, -112, 800, 32));
    heroine_at({-150, 0});
    auto* bomb = settled<Seedbomb>("seedbomb", {0, -40}, [](Seedbomb& s) { s.inverted_gravity = true; });
    int dropped = 0;
    constexpr int TRIES = 200;
    for (int i = 0; i < TRIES; ++i) {
        // A fixed seed for each try makes the count the same on every run. With 200 tries at one
        // in four, about 50 drops are expected, and the tolerance of 20 accepts 30 to 70.
        eng::global_random().seed(1000 + uint64_t(i));
        bomb->_on_HurtboxEnemy_damaged();
        if (!bomb->inverted_gravity) {
            ++dropped;
            bomb->invert_gravity(); // back up for the next try
        }
    }
    EXPECT_NEAR(dropped, TRIES / 4, TRIES / 10);
    auto* floor_bomb = settled<Seedbomb>("seedbomb", {100, 0});
    // Plenty of hit points, so the eight hits do not kill the bomb and it is still there to be
    // asked about its gravity.
    hurtbox_of(floor_bomb)->hp_now = 1000;
    for (int i = 0; i < 8; ++i) {
        hit(floor_bomb);
        EXPECT_FALSE(floor_bomb->inverted_gravity);
    }
}

TEST_F(OddWalkersTest, AFuseEndingAfterTheHeroineLeftComesToNothingAndTheNextApproachLightsItAgain) {
    floor_at(0);
    FakeHeroine* h = heroine_at({-150, 0});
    auto* bomb = settled<Seedbomb>("seedbomb");
    EnemyBase* b = base_of(bomb);
    auto* fuse = bomb->get_node_as<eng::Timer>("TimerStartExplosion");
    // She keeps beside it for as long as the test says: it walks on meanwhile.
    auto beside = [&](int n) {
        for (int i = 0; i < n; ++i) {
            h->set_position({bomb->get_position().x + 10, 0});
            frames(1);
        }
    };
    beside(2);
    // An assertion, because a fuse that had not been lit would make the wait for its end below
    // succeed at once and prove nothing.
    ASSERT_FALSE(fuse->is_stopped());
    h->set_position({-390, 0});
    ASSERT_TRUE(step_until([&] { return fuse->is_stopped(); }, 300));
    // Waits on after the fuse has ended, so a burst that came with a delay would still be caught.
    frames(30);
    EXPECT_TRUE(b->state == "walk" || b->state == "idle") << b->state;
    EXPECT_EQ(attacks.count("venom_cloud"), 0u);
    beside(2);
    ASSERT_FALSE(fuse->is_stopped()) << "lit again";
    // Stops at the first cloud, or after 300 frames. She is put back beside the bomb before each
    // frame, so she is still near when the fuse ends, unlike in the first round.
    for (int i = 0; i < 300 && attacks.count("venom_cloud") == 0; ++i) beside(1);
    ASSERT_EQ(attacks.count("venom_cloud"), 1u);
    ASSERT_EQ(attacks.count("explosion_molotov"), 1u);
    EXPECT_FALSE(attacks.of("explosion_molotov")[0].fields.get("fire_instance").to_bool());
    EXPECT_FALSE(attacks.of("venom_cloud")[0].deferred) << "both go into the room at once";
    EXPECT_EQ(b->state, "dead");
}

TEST_F(OddWalkersTest, ASeedBombDestroyedByTheHeroineStillBursts) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* bomb = settled<Seedbomb>("seedbomb");
    count_defeats(bomb);
    defeat(bomb);
    EXPECT_EQ(base_of(bomb)->state, "dead");
    // The state is dead at once, but the burst may follow later, hence the wait. The defeat is
    // counted after it, which shows that the burst does not book a second one.
    ASSERT_TRUE(step_until([&] { return attacks.count("venom_cloud") > 0; }, 120));
    EXPECT_EQ(attacks.count("explosion_molotov"), 1u);
    EXPECT_EQ(component_defeats, 1);
}

// --- the sea star

TEST_F(OddWalkersTest, ASeaStarWithNoDirectionStaysStillAndOneNotMovingByRotationSpinsInPlace) {
    floor_at(0);
    heroine_at({-150, 0});
    auto* still = spawn<SeaStar>("sea_star", {-60, -9}, [](SeaStar& s) { s.dir = 0; });
    auto* spinner = spawn<SeaStar>("sea_star", {60, -9}, [](SeaStar& s) { s.move_by_rotation = false; });
    frames(1);
    const eng::Vector2 still_at = still->get_position(), spinner_at = spinner->get_position();
    seconds(2.0);
    EXPECT_EQ(still->get_position(), still_at);
    EXPECT_EQ(still->get_node_as<eng::Sprite>("Seastar")->get_rotation(), 0.0);
    EXPECT_EQ(spinner->get_position(), spinner_at);
    // Two seconds at 30 degrees a second make 60. The frame stepped before the positions were
    // taken adds a little, which the tolerance of 1 degree allows for.
    EXPECT_NEAR(eng::rad2deg(spinner->get_node_as<eng::Sprite>("Seastar")->get_rotation()), 60.0, 1.0)
        << "30 degrees a second";
}

TEST_F(OddWalkersTest, ASeaStarRunsAlongTheFloorAndClimbsTheWallItMeets) {
    floor_at(0);
    wall_at(60);
    heroine_at({-150, 0});
    auto* star = spawn<SeaStar>("sea_star", {0, -9});
    seconds(1.0);
    EXPECT_GT(star->get_position().x, 20.0);
    // Still at its starting height after a second, so the distance covered so far was along the
    // floor.
    EXPECT_NEAR(star->get_position().y, -9.0, 2.0);
    seconds(2.5);
    EXPECT_LT(star->get_position().y, -25.0) << "up the wall";
    // Y grows downward, so (0, -1) is straight up: on meeting the wall the star's course has
    // turned from rightward to climbing.
    EXPECT_EQ(star->dir_move, eng::Vector2(0, -1));
}

} // namespace
} // namespace qv::test
