/*
 * Checks a trail that leaves fading copies of a sprite behind a moving owner. The fixture listens
 * on the scenario node and records each ghost that enters it, so the length of the record counts
 * ghosts ever made, while the scenario's children show which are left. Tests start the trail, step
 * the tree for a set time and compare the number of ghosts, their fade or the drawing state they
 * copied. Step times fall between two ghosts where an exact count is expected, because a check
 * right on a period could go either way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/io/resource_loader.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/ghost_trail_sprite.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

// An owner at (100, 50) with a sprite and a trail (from its scene) copying that sprite; the room's
// scenario is a plain node registered as the spawn parent.
class GhostTrailTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        scenario = new eng::Node();
        scenario->set_name("GameScenario");
        room->add_child(scenario);
        vars->GameScenario = scenario;
        // Connected before the trail exists, so no ghost is missed. Children of other types are
        // passed over, and ghosts placed under another parent are not recorded.
        scenario->connect("child_entered_tree", eng::Callable::from_function(scenario, [this](std::span<const eng::Value> args) {
            if (auto* g = dynamic_cast<GhostTrailSprite*>(args[0].to_object())) made.push_back(g);
            return eng::Value();
        }, "count"));

        owner = new eng::Node2D();
        owner->set_name("Bird");
        owner->set_position({100, 50});
        sprite = new eng::Sprite();
        sprite->set_name("Sprite");
        sprite->set_texture_path("assets/sprites/enemies/bird.png");
        sprite->set_hframes(4);
        sprite->set_vframes(2);
        // The 4 by 2 sheet has frames 0 to 7. A frame other than the default 0 shows that the
        // number is really copied.
        sprite->set_frame(5);
        sprite->set_position({0, -8});
        sprite->set_z_index(3);
        owner->add_child(sprite);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/vfx/ghost_trail");
        ASSERT_TRUE(scene);
        trail = dynamic_cast<GhostTrail*>(scene->instance());
        ASSERT_NE(trail, nullptr);
        // The path starts at the trail: up to the owner, then down to its sprite. It is set before
        // the owner enters the room, when the trail joins the tree.
        trail->sprite_path = "../Sprite";
        owner->add_child(trail);
        room->add_child(owner);
    }

    // Ghosts that are still in the room.
    size_t alive() const {
        size_t n = 0;
        for (eng::Node* c : scenario->get_children())
            if (dynamic_cast<GhostTrailSprite*>(c)) ++n;
        return n;
    }

    eng::Node* scenario = nullptr;
    eng::Node2D* owner = nullptr;
    eng::Sprite* sprite = nullptr;
    GhostTrail* trail = nullptr;
    // References that notice when their ghost is freed: is_valid turns false, but the entry stays
    // and still counts.
    std::vector<eng::ObjectRef<GhostTrailSprite>> made;
};

TEST_F(GhostTrailTest, GhostsComeOnePeriodApartUntilTheDurationEnds) {
    // Ghosts are due at 0.1, 0.2, 0.3 and 0.4 s, so there are none at 0.05 s, one at 0.15 s and
    // four at 0.45 s. The fifth falls together with the end at 0.5 s, which is why four or five
    // are accepted.
    trail->start_trail(0.5, 0.1);
    tree.step_seconds(0.05);
    EXPECT_EQ(made.size(), 0u) << "nothing at the call itself";
    tree.step_seconds(0.1);
    EXPECT_EQ(made.size(), 1u);
    tree.step_seconds(0.3);
    EXPECT_EQ(made.size(), 4u);
    tree.step_seconds(0.1);
    const size_t at_end = made.size();
    EXPECT_GE(at_end, 4u);
    EXPECT_LE(at_end, 5u);
    EXPECT_FALSE(trail->is_running());
    // Longer than a ghost lives, so the last ones have gone as well.
    tree.step_seconds(1.0);
    EXPECT_EQ(made.size(), at_end) << "stopped for good";
    EXPECT_EQ(alive(), 0u);
}

TEST_F(GhostTrailTest, WithoutADurationItRunsUntilStopped) {
    trail->start_trail();
    tree.step_seconds(2.05);
    // The default period is 0.2 s: ghosts at 0.2, 0.4 and so on up to 2.0 s make ten.
    EXPECT_EQ(made.size(), 10u);
    trail->stop_trail();
    tree.step_seconds(1.0);
    EXPECT_EQ(made.size(), 10u);
}

TEST_F(GhostTrailTest, DisabledTrailMakesNothingAndStoppingItIsHarmless) {
    trail->enabled = false;
    // An enabled trail would make about twenty ghosts in the second that follows.
    trail->start_trail(0.0, 0.05);
    tree.step_seconds(1.0);
    trail->stop_trail();
    tree.step_frame();
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(trail->is_running());
}

TEST_F(GhostTrailTest, EachGhostFadesFromSevenTenthsAndGoesAfterHalfASecond) {
    trail->start_trail(0.0, 0.2);
    tree.step_seconds(0.25); // the ghost was made at 0.2 s
    trail->stop_trail();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0].is_valid());
    // The alpha falls evenly from 0.7 to 0 in 0.5 s. At an age of 0.05 s a tenth is gone, 0.7 *
    // 0.9 = 0.63; at 0.25 s half is left, 0.35.
    EXPECT_NEAR(made[0]->get_self_modulate().a, 0.63, 0.04);
    EXPECT_EQ(made[0]->get_modulate(), trail->modulate_ghost) << "the fade leaves the tint alone";
    tree.step_seconds(0.2);
    ASSERT_TRUE(made[0].is_valid());
    EXPECT_NEAR(made[0]->get_self_modulate().a, 0.35, 0.04);
    tree.step_seconds(0.2); // 0.45 s old
    EXPECT_TRUE(made[0].is_valid());
    tree.step_seconds(0.1);
    EXPECT_FALSE(made[0].is_valid());
}

TEST_F(GhostTrailTest, GhostCopiesTheSpriteAsItWasAndOutlivesTheOwner) {
    sprite->set_flip_h(true);
    sprite->set_offset({2, -3});
    sprite->set_rotation_degrees(20);
    sprite->set_scale({1.5, 1});
    // Multiplied with the sprite's own 1.5 this gives the ghost a horizontal scale of -1.5.
    owner->set_scale({-1, 1}); // facing left
    trail->modulate_ghost = eng::Color::html("ff8000");
    trail->start_trail(0.0, 0.1);
    // Just past the first period, so exactly one ghost exists.
    tree.step_seconds(0.12);
    sprite->set_frame(6); // the next drawing must not show on the ghost already made
    ASSERT_EQ(made.size(), 1u);
    GhostTrailSprite* ghost = made[0].get();
    EXPECT_EQ(ghost->get_parent(), scenario);
    EXPECT_EQ(ghost->get_frame(), 5);
    EXPECT_EQ(ghost->get_hframes(), 4);
    EXPECT_EQ(ghost->get_vframes(), 2);
    EXPECT_TRUE(ghost->is_flipped_h());
    EXPECT_FALSE(ghost->is_flipped_v());
    EXPECT_EQ(ghost->get_offset(), eng::Vector2(2, -3));
    EXPECT_EQ(ghost->get_texture(), sprite->get_texture());
    // The ghost has another parent than the sprite, so only global positions compare: the owner's
    // (100, 50) and the sprite's (0, -8) give (100, 42).
    EXPECT_EQ(ghost->get_global_position(), sprite->get_global_position());
    EXPECT_EQ(ghost->get_z_index(), 2) << "just behind the sprite";
    EXPECT_EQ(ghost->get_modulate(), eng::Color::html("ff8000"));
    // The owner's mirror applies to the copy's scale and turns its tilt the other way.
    EXPECT_NEAR(ghost->get_scale().x, -1.5, 1e-9);
    EXPECT_NEAR(ghost->get_scale().y, 1.0, 1e-9);
    EXPECT_NEAR(ghost->get_rotation_degrees(), -30.0, 1e-6);

    trail->stop_trail();
    owner->queue_free();
    // The queued owner is freed in this frame and takes the trail and the sprite along. The ghost
    // is far younger than 0.5 s, so its own fade cannot have ended it.
    tree.step_frame();
    EXPECT_TRUE(made[0].is_valid()) << "the ghost belongs to the room, not to its owner";
}

TEST_F(GhostTrailTest, CustomDrawOrderAndNoParentScale) {
    trail->use_custom_z_index = true;
    // Used as it is, in place of the sprite's 3 less one.
    trail->z_index = -4;
    // The ghost then takes the sprite's local scale and tilt, and the mirrored owner below must
    // leave no mark on them.
    trail->scale_from_parent = false;
    sprite->set_rotation_degrees(20);
    owner->set_scale({-1, 1});
    trail->start_trail(0.0, 0.1);
    tree.step_seconds(0.12);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->get_z_index(), -4);
    EXPECT_EQ(made[0]->get_scale(), eng::Vector2(1, 1));
    EXPECT_NEAR(made[0]->get_rotation_degrees(), 20.0, 1e-6);
}

TEST_F(GhostTrailTest, WithoutAScenarioGhostsStayUnderTheTrail) {
    vars->GameScenario = nullptr;
    trail->start_trail(0.0, 0.1);
    tree.step_seconds(0.12);
    trail->stop_trail();
    // Empty because the recording listens on the scenario only; the ghost has to be looked for
    // among the trail's children.
    EXPECT_TRUE(made.empty());
    size_t under_trail = 0;
    for (eng::Node* c : trail->get_children())
        if (dynamic_cast<GhostTrailSprite*>(c)) ++under_trail;
    EXPECT_EQ(under_trail, 1u);
}

} // namespace
} // namespace qv::test
