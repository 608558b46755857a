// The spawners in the enemy test room: the summoning circle and its names, the flying-enemy
// spawner's sides, limits, rectangle and cap, and the zombie spawner's markers, retries and cap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/balor.hpp"
#include "src/game_objects/enemies/bat.hpp"
#include "src/game_objects/enemies/zombie.hpp"
#include "src/game_objects/enemy_spawner_elemental_circuit.hpp"
#include "src/game_objects/spawner_flying_enemies.hpp"
#include "src/game_objects/spawner_zombies.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

class SpawnersTest : public EnemyRoomTest {
protected:
    // Finds the enemies standing directly in the room, leaving out those queued for deletion,
    // which stay children until they are freed.
    template <class T>
    std::vector<T*> living() const {
        std::vector<T*> out;
        for (eng::Node* c : scenario->get_children())
            if (auto* t = dynamic_cast<T*>(c); t && !t->is_queued_for_deletion()) out.push_back(t);
        return out;
    }
    // A flying spawner in the room, set up by `before`.
    SpawnerFlyingEnemies* placed_flying_spawner(const std::function<void(SpawnerFlyingEnemies&)>& before = {}) {
        auto* s = instance_as<SpawnerFlyingEnemies>("src/game_objects/spawner_flying_enemies");
        if (!s) return nullptr;
        // The settings must be in place before the spawner joins the room: the tests expect bad
        // ones to be logged and corrected by the time this helper returns.
        if (before) before(*s);
        scenario->add_child(s);
        return s;
    }
    // One whose own timer is stopped: the test calls `spawn`.
    SpawnerFlyingEnemies* flying_spawner(const std::function<void(SpawnerFlyingEnemies&)>& before = {}) {
        auto* s = placed_flying_spawner(before);
        EXPECT_NE(s, nullptr);
        // A spawn from the spawner's own timer would upset the exact counts in tests that call
        // `spawn` themselves.
        if (s) s->get_node_as<eng::Timer>("TimerSpawn")->stop();
        return s;
    }
    // The camera at `x` with its own limits.
    void camera_at(double x, int left, int right) {
        // The limits are set before the camera is moved, so the new position is taken under the
        // case's limits and not the earlier ones.
        camera->set_limit_left(left);
        camera->set_limit_right(right);
        look_at({x, 0});
    }
};

// --- the summoning circle

TEST_F(SpawnersTest, TheCircleBringsItsEnemyOutAtItsPlaceOnceAndSaysWhichOne) {
    // The name and the signal handler are both set in `before`, so no spawn can be missed. After
    // two seconds there must be exactly one bat and one signal, and the signal's argument must be
    // that very bat.
    heroine_at({200, 0});
    untouchable();
    std::vector<eng::Node*> told;
    auto* circle = spawn<EnemySpawnerElementalCircuit>(EnemySpawnerElementalCircuit::SCENE, {40, -20},
                                                       [&](EnemySpawnerElementalCircuit& c) {
                                                           c.enemy_scene_name = "bat";
                                                           c.connect("enemy_spawned", eng::Callable::from_function(
                                                                                          &c, [&](std::span<const eng::Value> a) {
                                                                                              told.push_back(a[0].to_object_as<eng::Node>());
                                                                                              return eng::Value();
                                                                                          }));
                                                       });
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->has_enemy_scene());
    // Nothing may come at the moment the circle is placed; the bat arrives some time later.
    EXPECT_TRUE(living<Bat>().empty());
    seconds(2.0);
    const auto bats = living<Bat>();
    ASSERT_EQ(bats.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], bats[0]);
    // The bat is the room's child and not the circle's, so it does not depend on the circle
    // staying.
    EXPECT_EQ(bats[0]->get_parent(), scenario);
}

// Each parameter is one name for the circle that must be refused.
class BadNameTest : public SpawnersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadNameTest, ANameThatIsNoEnemySceneIsRefusedWithALineAndNothingComes) {
    eng::LogCapture log;
    auto* circle = spawn<EnemySpawnerElementalCircuit>(EnemySpawnerElementalCircuit::SCENE, {40, -20},
                                                       [](EnemySpawnerElementalCircuit& c) { c.enemy_scene_name = GetParam(); });
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->has_enemy_scene());
    // The line is logged when the circle is set up, before anyone asks it to spawn.
    EXPECT_TRUE(log.contains("names no enemy scene"));
    const size_t before = scenario->get_child_count();
    circle->spawn_enemy();
    frames(1);
    // At most as many children as before: a node may leave the room during the frame, but the
    // count must not grow.
    EXPECT_LE(scenario->get_child_count(), before);
}

// "Bat" differs from the accepted "bat" in its capital alone. "bat/../zombie" would lead to a
// zombie if followed as a path, yet it must be refused like the others.
INSTANTIATE_TEST_SUITE_P(Names, BadNameTest, ::testing::Values("../x", "Bat", "no_such_enemy", "", "bat/../zombie"));

// --- the flying-enemy spawner: where a flyer comes from

struct SideCase {
    const char* name;
    // 1 when she faces right, -1 when she faces left.
    int64_t facing;
    // A string setting: "1" and "-1" fix the flight direction, while "auto" takes it from her
    // facing.
    const char* direction_to_move;
    double heroine_x;
    double camera_x;
    // The camera's limits, which decide whether the preferred side is too close to the level's
    // edge.
    int limit_left, limit_right;
    double expected_x; // of the spawn, before the jitter on y
    // 1 flies right and -1 flies left, so it points from the spawn back across the view.
    int64_t expected_dir;
};

class FlyerSideTest : public SpawnersTest, public ::testing::WithParamInterface<SideCase> {};

// Each case spawns one bat by hand and checks where it starts and which way it flies.
TEST_P(FlyerSideTest, TheFlyerComesFromBesideTheViewAndFliesAsTheSideAndTheLimitsSay) {
    const SideCase c = GetParam();
    FakeHeroine* her = heroine_at({c.heroine_x, 0});
    her->facing = c.facing;
    untouchable();
    camera_at(c.camera_x, c.limit_left, c.limit_right);
    auto* s = flying_spawner([&](SpawnerFlyingEnemies& f) { f.direction_to_move = c.direction_to_move; });
    ASSERT_NE(s, nullptr);
    s->spawn();
    frames(1);
    const auto bats = living<Bat>();
    ASSERT_EQ(bats.size(), 1u);
    // The bat may already have moved during the frame it needed to join the room, hence the 2 px
    // of slack.
    EXPECT_NEAR(bats[0]->get_position().x, c.expected_x, 2.0);
    // The jitter puts y between -16 and 32, with the camera and the heroine both at y = 0; the
    // extra pixel again allows for motion.
    EXPECT_GE(bats[0]->get_position().y, -16.0 - 1.0);
    EXPECT_LT(bats[0]->get_position().y, 32.0 + 1.0);
    EXPECT_EQ(bats[0]->dir_x, c.expected_dir);
}

// The flyer starts 234 px to one side of the camera: -60 + 234 = 174 and 480 + 234 = 714. A limit
// too close to the heroine on the preferred side sends it to the other: with her at -50 and the
// limit at 100 the gap is 150, so it starts at -60 - 234 = -294. At -150 the gap is 250 and the
// side holds.
INSTANTIATE_TEST_SUITE_P(
    Sides, FlyerSideTest,
    ::testing::Values(SideCase{"FacingRight", 1, "auto", 0, 0, -2000, 2000, 234, -1},
                      SideCase{"FacingRightNearTheRightLimit", 1, "auto", 0, 0, -2000, 150, -234, 1},
                      SideCase{"FacingLeft", -1, "auto", 0, 0, -2000, 2000, -234, 1},
                      SideCase{"FacingLeftNearTheLeftLimit", -1, "auto", 0, 0, -100, 2000, 234, -1},
                      SideCase{"DirectionOne", -1, "1", 0, 0, -2000, 2000, -234, 1},
                      SideCase{"DirectionOneNearTheLeftLimit", 1, "1", 0, 0, -120, 2000, 234, -1},
                      SideCase{"DirectionMinusOne", -1, "-1", 0, 0, -2000, 2000, 234, -1},
                      // Limits on both sides of x = 0: she is 250 px from the right one, not 50.
                      SideCase{"LimitsStraddlingZeroFar", 1, "auto", -150, -60, -400, 100, 174, -1},
                      SideCase{"LimitsStraddlingZeroNear", 1, "auto", -50, -60, -400, 100, -294, 1},
                      SideCase{"CameraMovedRight", 1, "auto", 500, 480, -2000, 5000, 714, -1}),
    [](const auto& p) { return std::string(p.param.name); });

// Facing right on "auto" brings the balor from the right, so it flies left with -1, just as a bat
// would.
TEST_F(SpawnersTest, ABalorComesAsAFlyingBalorWithItsDirection) {
    FakeHeroine* her = heroine_at({0, 0});
    her->facing = 1;
    untouchable();
    auto* s = flying_spawner([](SpawnerFlyingEnemies& f) { f.enemy = "balor"; });
    s->spawn();
    frames(1);
    const auto balors = living<Balor>();
    ASSERT_EQ(balors.size(), 1u);
    EXPECT_EQ(balors[0]->pattern, "flying");
    EXPECT_EQ(balors[0]->dir_x, -1);
}

TEST_F(SpawnersTest, BadFlyingSettingsAreLoggedAndGoSafe) {
    eng::LogCapture log;
    FakeHeroine* her = heroine_at({0, 0});
    her->facing = 1;
    untouchable();
    auto* s = flying_spawner([](SpawnerFlyingEnemies& f) {
        f.direction_to_move = "2";
        // A negative time is raised to 0, while the unknown direction above falls back to "auto";
        // facing right, that gives the -1 checked below.
        f.time_spawn = -3.0;
    });
    EXPECT_TRUE(log.contains("direction_to_move \"2\""));
    EXPECT_EQ(s->time_spawn, 0.0);
    s->spawn();
    frames(1);
    ASSERT_EQ(living<Bat>().size(), 1u);
    EXPECT_EQ(living<Bat>()[0]->dir_x, -1) << "as auto";

    auto* dragon = flying_spawner([](SpawnerFlyingEnemies& f) { f.enemy = "dragon"; });
    EXPECT_TRUE(log.contains("enemy \"dragon\""));
    dragon->spawn();
    frames(1);
    // The one bat is the first spawner's. The unknown enemy produced nothing and took no place in
    // its own spawner's count.
    EXPECT_EQ(living<Bat>().size(), 1u);
    EXPECT_EQ(dragon->get_total_spawned(), 0);
}

// --- the flying-enemy spawner: when

TEST_F(SpawnersTest, TheCapFreesOnePlaceForEachFlyerDefeatedOrGoneAndOnlyOneForADefeatedFlyerThatGoesToo) {
    heroine_at({0, 0});
    untouchable();
    auto* s = flying_spawner();
    // Four calls with no frame between them give three bats, so the cap must hold even before the
    // new flyers have joined the room.
    for (int i = 0; i < 4; ++i) s->spawn();
    frames(1);
    auto bats = living<Bat>();
    ASSERT_EQ(bats.size(), 3u);
    EXPECT_EQ(s->get_total_spawned(), 3);
    // Held in view while the test decides their fate.
    for (Bat* b : bats) b->set_physics_process(false);

    // The place is free as soon as the bat is defeated, with no frame in between.
    defeat(bats[0]);
    EXPECT_EQ(s->get_total_spawned(), 2);
    // This bat now leaves after having been defeated, so its leaving must not lower the count a
    // second time.
    bats[0]->queue_free(); // and then it falls out of view
    frames(1);
    EXPECT_EQ(s->get_total_spawned(), 2) << "counted out once";

    bats[1]->queue_free(); // flew off without a defeat
    frames(1);
    EXPECT_EQ(s->get_total_spawned(), 1);
    // One bat is left, so two of these three calls succeed and the last is refused: 1 + 2 = 3.
    s->spawn();
    s->spawn();
    s->spawn();
    frames(1);
    EXPECT_EQ(s->get_total_spawned(), 3);
    EXPECT_EQ(living<Bat>().size(), 3u);
}

TEST_F(SpawnersTest, WithTheHeroineOutsideTheRectangleNoFlyerComesHoweverLongSheStays) {
    FakeHeroine* her = heroine_at({0, 0});
    untouchable();
    // This spawner keeps its timer running, because the test is about what the timer's own
    // attempts do.
    auto* s = placed_flying_spawner([](SpawnerFlyingEnemies& f) {
        f.limit_left = 100;
        f.limit_right = 400;
        f.limit_top = -100;
        f.limit_bottom = 100;
    });
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->is_player_off_limit());
    // Long enough for several attempts, so an empty room is not merely a spawner that has not
    // tried yet.
    seconds(6.0);
    EXPECT_TRUE(living<Bat>().empty());
    her->set_position({200, 0});
    ASSERT_TRUE(step_until([&] { return !living<Bat>().empty(); }, 60 * 2));
    her->set_position({200, 150});
    EXPECT_TRUE(s->is_player_off_limit()) << "below the bottom";
}

// With `time_spawn` at 2 the first wait is 1 s and each later one is drawn from 2 s up to, but not
// including, 3 s.
TEST_F(SpawnersTest, TheFlyingSpawnerTriesFirstAfterASecondThenEveryTimeSpawnToOneSecondMore) {
    heroine_at({0, 0});
    untouchable();
    auto* s = placed_flying_spawner([](SpawnerFlyingEnemies& f) {
        f.time_spawn = 2.0;
        f.active = false;
    });
    auto* t = s->get_node_as<eng::Timer>("TimerSpawn");
    EXPECT_NEAR(t->get_time_left(), 1.0, 1e-9);
    for (int i = 0; i < 5; ++i) {
        // The first wait starts at 1 s, so more than 1.5 s left can only mean that the timer has
        // been started anew.
        ASSERT_TRUE(step_until([&] { return t->get_time_left() > 1.5; }, 60 * 4));
        // One step may have run off the new wait before it is read.
        EXPECT_GE(t->get_time_left(), 2.0 - 1.0 / 60.0);
        EXPECT_LT(t->get_time_left(), 3.0);
        // Stops 0.1 s before the end, so the next round waits for a fresh start and does not read
        // the same wait twice.
        seconds(t->get_time_left() - 0.1);
    }
    EXPECT_TRUE(living<Bat>().empty()) << "inactive: the timer runs, nothing comes";
}

// --- the zombie spawner

class ZombieSpawnerTest : public SpawnersTest {
protected:
    // A spawner whose own rectangle covers the middle of the view, with markers at `marks`.
    SpawnerZombies* zombie_spawner(const std::vector<eng::Vector2>& marks, eng::Vector2 at = {0, 0},
                                   const std::function<void(SpawnerZombies&)>& before = {}) {
        // The markers are added before `before` runs and while the spawner is being set up, since
        // it gives each marker it finds a notifier of its own.
        return spawn<SpawnerZombies>("src/game_objects/spawner_zombies", at, [&](SpawnerZombies& z) {
            for (size_t i = 0; i < marks.size(); ++i) {
                auto* m = new eng::Position2D();
                // The index in the name lets a test reach a certain marker, as in
                // "Marker0/VisNotif".
                m->set_name(eng::cat("Marker", i));
                m->set_position(marks[i]);
                z.add_child(m);
            }
            if (before) before(z);
        });
    }
};

TEST_F(ZombieSpawnerTest, EveryMarkerGetsItsOwnNotifierAndAZombieRisesAtAVisibleOne) {
    heroine_at({0, 0});
    untouchable();
    floor_at(0);
    auto* z = zombie_spawner({{-40, 0}, {60, 0}});
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->marker_count(), 2u);
    EXPECT_NE(z->get_node_or_null("Marker0/VisNotif"), nullptr);
    // A few frames pass before the draw so that the notifiers can settle on what the camera sees.
    frames(2);
    z->spawn();
    frames(1);
    const auto zombies = living<Zombie>();
    ASSERT_EQ(zombies.size(), 1u);
    const double x = zombies[0]->get_position().x;
    // Either marker may be drawn. The x is compared exactly, because the zombie rises on the
    // marker itself.
    EXPECT_TRUE(x == -40.0 || x == 60.0) << x;
}

TEST_F(ZombieSpawnerTest, ItsOwnRectangleOffScreenCreatesNothing) {
    heroine_at({0, 0});
    untouchable();
    // The spawner stands at x = 900, beyond the view, and its marker with it.
    auto* z = zombie_spawner({{0, 0}}, {900, 0});
    frames(2);
    for (int i = 0; i < 5; ++i) z->spawn();
    frames(1);
    EXPECT_TRUE(living<Zombie>().empty());
}

TEST_F(ZombieSpawnerTest, AMarkerOffScreenIsRetriedATenthOfASecondLaterWithANewDraw) {
    heroine_at({0, 0});
    untouchable();
    // Here the spawner itself is in view and only its marker is not, which leads to a quick retry.
    auto* z = zombie_spawner({{600, 0}});
    frames(2);
    auto* t = z->get_node_as<eng::Timer>("TimerSpawn");
    // Calling the handler directly stands for the timer running out and saves the wait.
    z->_on_TimerSpawn_timeout();
    EXPECT_NEAR(t->get_time_left(), 0.1, 1e-9);
    frames(1);
    EXPECT_TRUE(living<Zombie>().empty());
    seconds(1.0);
    // An ordinary pause lasts at least 1 s, so at most 0.1 s left shows that the short retries go
    // on.
    EXPECT_LE(t->get_time_left(), 0.1) << "retried again and again";
    EXPECT_TRUE(living<Zombie>().empty());
}

TEST_F(ZombieSpawnerTest, WithFiveLivingZombiesNoSixthRisesUntilOneIsDefeatedAndLeavingFreesNone) {
    heroine_at({300, 0});
    untouchable();
    floor_at(0);
    auto* z = zombie_spawner({{0, 0}});
    frames(2);
    z->get_node_as<eng::Timer>("TimerSpawn")->stop();
    // Seven calls, a frame apart, must stop at five zombies.
    for (int i = 0; i < 7; ++i) {
        z->spawn();
        frames(1);
    }
    auto zombies = living<Zombie>();
    ASSERT_EQ(zombies.size(), 5u);
    // Unlike a flyer, a zombie that leaves undefeated keeps its place: four are alive but the
    // count stays at five, so the next call brings none.
    zombies[0]->queue_free(); // gone without a defeat
    frames(1);
    z->spawn();
    frames(1);
    EXPECT_EQ(living<Zombie>().size(), 4u) << "a zombie frees its place only by its defeat";
    // The defeat lowers the count to 4 and the spawn after it brings it back to 5.
    defeat(living<Zombie>()[0]);
    z->spawn();
    frames(1);
    EXPECT_EQ(z->get_total_spawned(), 5);
}

TEST_F(ZombieSpawnerTest, ATimeSpawnOfZeroCountsAsOneSecondWithAWarning) {
    eng::LogCapture log;
    heroine_at({300, 0});
    untouchable();
    auto* z = zombie_spawner({{0, 0}}, {0, 0}, [](SpawnerZombies& s) {
        s.time_spawn = 0;
        s.active = false;
    });
    EXPECT_TRUE(log.contains("time_spawn 0"));
    EXPECT_EQ(z->time_spawn, 1);
    auto* t = z->get_node_as<eng::Timer>("TimerSpawn");
    z->_on_TimerSpawn_timeout();
    // The pause is drawn from 1 to `time_spawn`, so a corrected value of 1 leaves exactly one
    // second.
    EXPECT_DOUBLE_EQ(t->get_time_left(), 1.0);
}

TEST_F(ZombieSpawnerTest, ThePauseIsAWholeNumberOfSecondsFromOneToTimeSpawn) {
    heroine_at({300, 0});
    untouchable();
    // An inactive spawner still restarts its timer, so pauses can be drawn without zombies filling
    // the room.
    auto* z = zombie_spawner({{0, 0}}, {0, 0}, [](SpawnerZombies& s) { s.active = false; });
    auto* t = z->get_node_as<eng::Timer>("TimerSpawn");
    // Indexed by the pause itself, 1 to 5; slot 0 stays unused. The bounds asserted in the loop
    // keep the index inside the vector.
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 200; ++i) {
        z->_on_TimerSpawn_timeout();
        const double left = t->get_time_left();
        ASSERT_EQ(left, double(int(left)));
        ASSERT_GE(left, 1.0);
        ASSERT_LE(left, 5.0);
        ++seen[int(left)];
    }
    // With even draws, the chance that 200 of them miss one of the five values is far below one in
    // a billion.
    for (int s = 1; s <= 5; ++s) EXPECT_GT(seen[s], 0) << s;
}

} // namespace
} // namespace qv::test
