// The shooter's zombies: rising before they walk, the reach that kills the player, and a death
// that lets later shots through.
#include "stages/doomclone/zombie.hpp"

#include <gtest/gtest.h>

#include "engine/scene3d/collision_shape3d.hpp"
#include "stages/doomclone/player.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Sets zombies on the x axis beside a player at the origin, with no arena or game around them, and
// steps time through their rise, their attack and their death. spawn() sets speed and place before
// the zombie enters the tree; a speed of 0 pins it down, so that only its reach or its death is
// tested. Tests wait 1.5 seconds to be past the rising.
class DoomcloneZombieTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        player = instance<DoomclonePlayer>("stages/doomclone/player");
        ASSERT_NE(player, nullptr);
        root()->add_child(player);
        settle();
    }
    // Gives null if the scene does not load or its root is of another type. The new node is
    // outside the tree until the caller adds it.
    template <class T>
    T* instance(const char* path) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        return scene ? dynamic_cast<T*>(scene->instance()) : nullptr;
    }
    DoomcloneZombie* spawn(eng::Vector3 at, double speed) {
        auto* z = instance<DoomcloneZombie>("stages/doomclone/zombie");
        if (!z) return nullptr;
        z->move_speed = speed;
        z->set_translation(at);
        root()->add_child(z);
        return z;
    }
    DoomclonePlayer* player = nullptr;
};

TEST_F(DoomcloneZombieTest, RisesBeforeItWalksAtThePlayer) {
    DoomcloneZombie* z = spawn({10, 0, 0}, 3);
    ASSERT_NE(z, nullptr);
    tree->step_seconds(0.5);
    // Half a second in it is still rising: it has no target, is not in the group and has not
    // moved.
    EXPECT_EQ(z->get_target(), nullptr);
    EXPECT_FALSE(z->is_in_group(DoomcloneZombie::GROUP));
    EXPECT_DOUBLE_EQ(z->get_translation().x, 10);
    tree->step_seconds(1.0);
    EXPECT_EQ(z->get_target(), player);
    EXPECT_TRUE(z->is_in_group(DoomcloneZombie::GROUP));
    // The player is at x = 0, so a falling x means the zombie is coming closer.
    EXPECT_LT(z->get_translation().x, 10);
}

TEST_F(DoomcloneZombieTest, KillsThePlayerWhoseShapeIsWithinReach) {
    struct Case {
        double gap; // from the zombie's ray to the player's shape, units
        bool killed;
    };
    // The two gaps lie just inside and just outside the reach.
    for (const Case c : {Case{1.4, true}, Case{1.6, false}}) {
        SCOPED_TRACE(c.gap);
        // The first case kills the player, who would otherwise still be dead in the second.
        player->revive();
        player->set_translation({0, 0, 0});
        // The player's shape is 0.5 wide about its middle.
        DoomcloneZombie* z = spawn({c.gap + 0.5, 0, 0}, 0);
        ASSERT_NE(z, nullptr);
        // The zombie stands at x = 1.9 in the first case and at 2.1 in the second, and cannot walk
        // closer.
        tree->step_seconds(1.5);
        EXPECT_EQ(player->is_dead, c.killed);
        // Left standing, it could kill the player during the next case.
        z->free();
    }
}

TEST_F(DoomcloneZombieTest, DiesOnceTurnsItsShapeOffAndGoes) {
    DoomcloneZombie* z = spawn({10, 0, 0}, 0);
    ASSERT_NE(z, nullptr);
    // The zombie frees itself after its death, so the last check needs a reference that notices
    // this; z must not be used by then.
    const eng::ObjectRef<DoomcloneZombie> ref(z);
    record(z, "dead");
    tree->step_seconds(1.5);
    z->kill();
    z->kill();
    EXPECT_EQ(events, std::vector<std::string>{"Zombie:dead"});
    // Checked right after the kill, with no time stepped: the shape is off while the body is still
    // there.
    EXPECT_TRUE(z->get_node_as<eng::CollisionShape3D>("CollisionShape")->is_disabled());
    tree->step_seconds(3.0);
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace qv
