/*
 * Strikes the small bell with a weapon box in a stepped scene tree and checks its swing, its two
 * sounds, its signal and its call to the ghosts. The fixture places the bell at x 100 in the
 * scenario, keeps what "sounded" carries and adds a fake ghost that logs its calls. Each test then
 * strikes through whip() and steps time to let the swing run.
 */
#include <gtest/gtest.h>

#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "src/game_objects/props/small_bell.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"
#include "tests/support/fake_enemies.hpp"

namespace qv::test {
namespace {

class SmallBellTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        bell = instance_as<SmallBell>("src/game_objects/props/small_bell");
        ASSERT_NE(bell, nullptr);
        bell->set_position({100, 40});
        scenario->add_child(bell);
        bell->connect("sounded", eng::Callable::from_function(bell, [this](std::span<const eng::Value> args) {
                          // One entry per emission, so the size of the list is also the number of
                          // times the signal came.
                          sounded.push_back(args[0].to_object());
                          return eng::Value();
                      }));
        ghost = new FakeKidGhost();
        room->add_child(ghost);
        ring = bell->get_node_as<eng::Area2D>("Area2D");
        anim = bell->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        tree.step_frame();
    }
    // A whip blow on the ringing area; the weapon is taken away at once.
    void whip() {
        // Every call brings a new weapon, so a second blow is a new entry into the ring and not a
        // contact that lasts.
        HitboxPlayer* w = weapon("whip_a", ring);
        ASSERT_NE(w, nullptr);
        tree.step_frame();
        w->free();
        tree.step_frame();
    }

    SmallBell* bell = nullptr;
    FakeKidGhost* ghost = nullptr;
    eng::Area2D* ring = nullptr;
    eng::AnimationPlayer* anim = nullptr;
    std::vector<eng::Object*> sounded;
};

TEST_F(SmallBellTest, ItSwingsAwayFromTheHeroineRingsTwiceAndCallsTheGhosts) {
    struct Case {
        const char* name;
        double heroine_x;
        // The bell hangs at x 100: a heroine at 160 is on its right and it swings left, one at 40
        // sends it right, and one at exactly 100 counts as not being on the right.
        const char* swing;
    } cases[] = {{"heroine_right", 160, "swing_l"}, {"heroine_left", 40, "swing_r"}, {"heroine_level", 100, "swing_r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_heroine({c.heroine_x, 60});
        // One ghost serves all the cases; without this reset the count of 1 below would add up
        // over the rounds.
        ghost->chasing = false;
        ghost->log.clear();
        sounded.clear();
        const size_t bells = played("bell"), bells2 = played("bell2");
        whip();
        ASSERT_TRUE(anim->is_playing());
        EXPECT_EQ(anim->get_current_animation().str(), c.swing);
        EXPECT_EQ(ghost->log.count("start_chase"), 1u);
        EXPECT_EQ(ghost->chased, bell->get_instance_id()) << "the ghosts come for the bell";
        // Two seconds outlast the swing, so the second sound has come by then and the bell is at
        // rest for the next case.
        tree.step_seconds(2.0);
        EXPECT_FALSE(bell->is_swinging());
        EXPECT_EQ(played("bell"), bells + 1);
        EXPECT_EQ(played("bell2"), bells2 + 1);
        ASSERT_EQ(sounded.size(), 1u);
        EXPECT_EQ(sounded[0], ring) << "the ringing area goes with the signal";
    }
    EXPECT_TRUE(bell->is_in_group("small_bell"));
    EXPECT_TRUE(ring->is_in_group("bell"));
    EXPECT_EQ(ring->get_collision_layer(), 1u << SmallBell::RING_LAYER_BIT) << "where the ghosts look for it";
}

TEST_F(SmallBellTest, ABlowWhileItSwingsNeitherRingsAgainNorCallsTheGhosts) {
    add_heroine({160, 60});
    whip();
    // The blows fall at about 0, 0.1 and 0.8 seconds, all within one swing, so every count stays
    // at 1.
    tree.step_seconds(0.1);
    whip();
    tree.step_seconds(0.7);
    whip();
    tree.step_seconds(2.0);
    EXPECT_EQ(ghost->log.count("start_chase"), 1u);
    EXPECT_EQ(played("bell"), 1u);
    EXPECT_EQ(played("bell2"), 1u);
    EXPECT_EQ(sounded.size(), 1u);
    whip();
    EXPECT_EQ(ghost->log.count("start_chase"), 2u) << "at rest again it answers the next blow";
}

TEST_F(SmallBellTest, WithoutAHeroineItStillSwingsAndWithoutGhostsNothingIsCalled) {
    ghost->free();
    whip();
    // With no heroine to swing away from, the bell takes the same side as when she stands level
    // with it.
    EXPECT_EQ(anim->get_current_animation().str(), "swing_r");
    tree.step_seconds(2.0);
    EXPECT_EQ(sounded.size(), 1u);
}

} // namespace
} // namespace qv::test
