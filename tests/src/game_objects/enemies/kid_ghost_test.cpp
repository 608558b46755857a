// The kid ghost of the bell puzzle in the enemy test room, called the way a struck bell calls
// every member of its group, and laid to rest by a bell's ringing area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "src/game_objects/enemies/kid_ghost.hpp"
#include "src/game_objects/props/small_bell.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

class KidGhostTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        scenario->connect("enemy_defeated", eng::Callable::from_function(scenario, [this](std::span<const eng::Value> args) {
                              defeated.push_back(args.empty() ? "" : args[0].to_string());
                              return eng::Value();
                          }));
    }
    // A bell as the ghosts meet it: a node to go for, whose ringing area is in group "bell".
    eng::Node2D* bell_at(eng::Vector2 at) {
        auto* bell = new eng::Node2D();
        bell->set_name("SmallBell");
        bell->set_position(at);
        bell->add_to_group("small_bell");
        scenario->add_child(bell);
        return bell;
    }
    eng::Area2D* ringing_area(eng::Node2D* bell) {
        eng::Area2D* area = add_area(bell, {}, "Area2D", {8, 8});
        area->add_to_group("bell");
        area->set_collision_layer(1u << SmallBell::RING_LAYER_BIT);
        return area;
    }
    // What the bell does when it is struck.
    void strike(eng::Node2D* bell) {
        for (eng::Node* ghost : tree.get_nodes_in_group("kid_ghost")) ghost->call("start_chase", eng::Value(bell));
    }
    static bool hurting(KidGhost* g) {
        return !g->get_node_as<eng::CollisionShape2D>("HitboxEnemy/CollisionShape2D")->is_disabled();
    }
    static double alpha(KidGhost* g) { return g->get_modulate().a; }
    std::vector<std::string> defeated;
};

TEST_F(KidGhostTest, ItStartsUnseenAndHarmlessInItsGroup) {
    auto* g = spawn<KidGhost>("kid_ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    frames(2);
    EXPECT_TRUE(g->is_in_group("kid_ghost"));
    EXPECT_EQ(alpha(g), 0.0);
    EXPECT_FALSE(hurting(g));
    EXPECT_FALSE(g->is_chasing());
    seconds(1.0);
    EXPECT_EQ(g->get_position(), eng::Vector2(0, -30));
}

TEST_F(KidGhostTest, AStruckBellFadesItInForOneAndAHalfSecondsOfChaseThenOutAndIgnoresRingsMeanwhile) {
    auto* g = spawn<KidGhost>("kid_ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    eng::Node2D* bell = bell_at({120, -10});
    eng::Node2D* other = bell_at({-120, -10});
    frames(2);
    strike(bell);
    EXPECT_EQ(g->get_target_node(), bell);
    EXPECT_TRUE(g->get_node_as<eng::Sprite>("Kidghost")->is_flipped_h()) << "the bell lies to its right";
    seconds(0.4);
    EXPECT_GT(alpha(g), 0.0);
    EXPECT_LT(alpha(g), 1.0);
    EXPECT_EQ(g->get_position(), eng::Vector2(0, -30)) << "it moves only when fully seen";
    strike(other);
    EXPECT_EQ(g->get_target_node(), bell) << "a ring during the cycle is ignored";
    seconds(0.45);
    EXPECT_EQ(alpha(g), 1.0);
    frames(1);
    EXPECT_TRUE(hurting(g));
    const eng::Vector2 start = g->get_position();
    seconds(1.45);
    EXPECT_NEAR(g->get_position().distance_to(start), 72.0, 4.0) << "50 px/s toward 20 above the bell";
    EXPECT_GT(g->get_position().x, start.x);
    seconds(0.1);
    EXPECT_FALSE(hurting(g));
    strike(other);
    EXPECT_EQ(g->get_target_node(), bell) << "still fading out";
    seconds(0.85);
    EXPECT_EQ(alpha(g), 0.0);
    EXPECT_FALSE(g->is_chasing());
    strike(other);
    EXPECT_EQ(g->get_target_node(), other) << "the next ring after the cycle counts";
}

TEST_F(KidGhostTest, ABellsRingingAreaLaysItToRestWhateverItsOpacityAndTheRoomCountsMisingno) {
    auto* g = spawn<KidGhost>("kid_ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    eng::Node2D* bell = bell_at({200, -30});
    frames(2);
    // Unseen, a bell's area coming onto it is enough.
    eng::Node2D* near = bell_at({0, -30});
    ringing_area(near);
    ASSERT_TRUE(step_until([&] { return g->is_dead(); }, 10));
    EXPECT_FALSE(hurting(g));
    EXPECT_EQ(defeated, std::vector<std::string>{"misingno"});
    strike(bell);
    EXPECT_EQ(g->get_target_node(), nullptr) << "a laid ghost answers no bell";
}

TEST_F(KidGhostTest, AnAreaOutsideTheBellGroupDoesNotTouchIt) {
    auto* g = spawn<KidGhost>("kid_ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    eng::Area2D* stray = add_area(scenario, {0, -30}, "Stray", {8, 8});
    stray->set_collision_layer(1u << SmallBell::RING_LAYER_BIT);
    frames(5);
    EXPECT_FALSE(g->is_dead());
    EXPECT_TRUE(defeated.empty());
}

TEST_F(KidGhostTest, DyingDuringItsChaseStopsTheCycleAtItsNextStep) {
    auto* g = spawn<KidGhost>("kid_ghost", {0, -30});
    ASSERT_NE(g, nullptr);
    eng::Node2D* bell = bell_at({60, -10});
    frames(2);
    strike(bell);
    seconds(1.0);
    ASSERT_TRUE(hurting(g) || alpha(g) == 1.0);
    ringing_area(bell_at(g->get_position()));
    ASSERT_TRUE(step_until([&] { return g->is_dead(); }, 10));
    // Its "dead" animation frees it after a second; until then the cycle does nothing more.
    for (int i = 0; i < 50; ++i) {
        frames(1);
        ASSERT_FALSE(hurting(g));
    }
    EXPECT_TRUE(g->is_chasing()) << "the cycle ended with its death, not with a fade-out";
}

// --- with the room's own bell

TEST_F(KidGhostTest, AWhippedBellCallsItAndAfterEnoughRingsItReachesTheBellAndIsLaidToRest) {
    heroine_at({200, 60});
    untouchable();
    auto* bell = instance_as<SmallBell>("src/game_objects/props/small_bell");
    ASSERT_NE(bell, nullptr);
    bell->set_position({0, 0});
    scenario->add_child(bell);
    auto* g = spawn<KidGhost>("kid_ghost", {-100, 0});
    ASSERT_NE(g, nullptr);
    frames(2);
    auto whip = [&] {
        HitboxPlayer* w = weapon("whip_a", bell->get_node_as<eng::Area2D>("Area2D"));
        ASSERT_NE(w, nullptr);
        frames(1);
        w->free();
    };
    whip();
    EXPECT_EQ(g->get_target_node(), bell);
    EXPECT_TRUE(g->get_node_as<eng::Sprite>("Kidghost")->is_flipped_h()) << "the bell lies to its right";
    // Each ring brings it about 75 px nearer; a ring while it is out is ignored. Once laid to
    // rest it frees itself, so it is asked through a reference.
    eng::ObjectRef<KidGhost> ref(g);
    auto at_rest = [&] { return !ref.is_valid() || ref->is_dead(); };
    for (int ring = 0; ring < 4 && !at_rest(); ++ring) {
        seconds(3.2);
        if (!at_rest()) whip();
    }
    ASSERT_TRUE(step_until(at_rest, 60 * 4));
    EXPECT_EQ(defeated, std::vector<std::string>{"misingno"});
}

} // namespace
} // namespace qv::test
