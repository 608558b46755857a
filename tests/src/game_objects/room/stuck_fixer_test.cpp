#include <gtest/gtest.h>

#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/room/stuck_fixer.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {

// The heroine as the fixer sees her: a body that falls onto floors only when told to.
class FallingHeroine : public eng::KinematicBody2D {
    ENG_CLASS(FallingHeroine, eng::KinematicBody2D)
public:
    bool falls = false;
    static void bind_members(eng::ClassBinder<FallingHeroine>&) {}
    void _physics_process(double) override {
        if (falls) move_and_slide(eng::Vector2(0, 120), eng::Vector2::UP);
    }
};
ENG_REGISTER_CLASS(FallingHeroine);

namespace {

// The heroine at (0, 0): a 4 x 8 half-size body and, around it, a 6 x 12 hurt box that holds the
// fixer. Terrain is a wide block whose top edge the test places.
class StuckFixerTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        heroine = new FallingHeroine();
        heroine->set_name("Voduvez");
        heroine->set_collision_layer(2);
        heroine->set_collision_mask(1);
        heroine->add_child(box({4, 8}));
        hurtbox = new eng::Area2D();
        hurtbox->set_name("HurtBox");
        hurtbox->set_collision_layer(0);
        hurtbox->set_collision_mask(0);
        hurt_shape = box({6, 12});
        hurtbox->add_child(hurt_shape);
        heroine->add_child(hurtbox);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/room/stuck_fixer");
        ASSERT_TRUE(scene);
        fixer = dynamic_cast<StuckFixer*>(scene->instance());
        ASSERT_NE(fixer, nullptr);
        hurtbox->add_child(fixer);
        room->add_child(heroine);
        vars->Player = heroine;
    }

    static eng::CollisionShape2D* box(eng::Vector2 extents) {
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents(extents);
        cs->set_shape(shape);
        return cs;
    }

    void add_terrain(double top) {
        auto* ground = new eng::StaticBody2D();
        ground->set_name("Terrain");
        ground->set_position({0, top + 16});
        ground->add_child(box({64, 16}));
        room->add_child(ground);
    }

    eng::RectangleShape2D* hurt_rect() const { return static_cast<eng::RectangleShape2D*>(hurt_shape->get_shape().get()); }
    eng::CollisionShape2D* probe_shape() const { return fixer->get_node_as<eng::CollisionShape2D>("Area2DCast/Collision"); }
    double y() const { return heroine->get_global_position().y; }

    FallingHeroine* heroine = nullptr;
    eng::Area2D* hurtbox = nullptr;
    eng::CollisionShape2D* hurt_shape = nullptr;
    StuckFixer* fixer = nullptr;
};

TEST_F(StuckFixerTest, LiftsOnePixelEveryFifthOfASecondUntilFree) {
    add_terrain(9.5); // the hurt box reaches 2.5 px into it; the body itself is clear
    tree.step_frames(2);
    EXPECT_DOUBLE_EQ(y(), -1.0) << "the first lift comes with the contact";
    tree.step_seconds(0.1);
    EXPECT_DOUBLE_EQ(y(), -1.0);
    tree.step_seconds(0.15);
    EXPECT_DOUBLE_EQ(y(), -2.0);
    tree.step_seconds(0.2);
    EXPECT_DOUBLE_EQ(y(), -3.0);
    tree.step_seconds(1.0);
    EXPECT_DOUBLE_EQ(y(), -3.0) << "free after three pixels: no more lifts";
    EXPECT_FALSE(fixer->get_node_as<Area2DCast>("Area2DCast")->is_colliding());
}

TEST_F(StuckFixerTest, LeavesHerAloneWhileARoomChangeArrives) {
    vars->current_room_changer = "RoomChangerLeft";
    add_terrain(9.5);
    tree.step_seconds(1.0);
    EXPECT_DOUBLE_EQ(y(), 0.0);
}

TEST_F(StuckFixerTest, NeverLiftsHerWhileSheStandsOnTheFloor) {
    heroine->falls = true;
    add_terrain(8.5); // she lands on it; the taller hurt box sinks into it meanwhile
    tree.step_seconds(0.3);
    ASSERT_TRUE(heroine->is_on_floor());
    // She stands still from here: the floor contact holds, and a lift would no longer be undone
    // by her falling back.
    heroine->falls = false;
    const double standing = y();
    EXPECT_GT(standing, 0.0);
    tree.step_seconds(1.0);
    EXPECT_DOUBLE_EQ(y(), standing);
    EXPECT_TRUE(fixer->get_node_as<Area2DCast>("Area2DCast")->is_colliding()) << "touching, and still not lifted";
}

TEST_F(StuckFixerTest, ProbeFollowsTheHurtBoxRectangle) {
    add_terrain(13.5); // clear of the 12 px hurt box
    tree.step_seconds(0.5);
    ASSERT_NE(probe_shape(), nullptr);
    auto* copied = dynamic_cast<eng::RectangleShape2D*>(probe_shape()->get_shape().get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->get_extents(), eng::Vector2(6, 12));
    EXPECT_DOUBLE_EQ(y(), 0.0);

    // A crouch or a transformation grows the box into the ground: the probe grows with it.
    hurt_shape->set_position({0, 1});
    hurt_rect()->set_extents({6, 14});
    copied = dynamic_cast<eng::RectangleShape2D*>(probe_shape()->get_shape().get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->get_extents(), eng::Vector2(6, 14));
    EXPECT_EQ(probe_shape()->get_position(), eng::Vector2(0, 1));
    EXPECT_NE(copied, hurt_rect()) << "a copy, so the probe never resizes her box";
    tree.step_seconds(1.0);
    EXPECT_DOUBLE_EQ(y(), -2.0) << "1.5 px deep: two lifts";
}

// The heroine from her own scene, in the demo room, started 14 px deep in its floor: her hurt
// box carries the fixer, which lifts her out.
class StuckFixerInRoomTest : public HeroineTest {};

TEST_F(StuckFixerInRoomTest, FreesTheHeroineStartedInsideTheRoomsFloor) {
    if (Audio* audio = Audio::singleton()) audio->load_bank();
    eng::Ref<eng::PackedScene> scene;
    std::string error;
    ASSERT_EQ(eng::ResourceLoader::load_scene("stages/vask/ruins/ruins_entrance", scene, true, &error), eng::Error::OK)
        << error;
    eng::Node* demo = scene->instance();
    ASSERT_NE(demo, nullptr);
    constexpr double FLOOR_TOP = 336; // the room's ground row
    // Across two floor tiles, so no one tile pushes her out on its own.
    demo->get_node_as<eng::Node2D>("GameScenario/PlayableCharacter")->set_position({96, FLOOR_TOP + 14});
    room->add_child(demo);
    tree.step_frame();
    auto* v = dynamic_cast<Voduvez*>(vars->Player.get());
    ASSERT_NE(v, nullptr);
    // Held where she is, as the swing chain holds her. With gravity she would stand on the inner
    // edge of the tiles below, and the fixer leaves her alone on a floor.
    v->gravity_enabled = false;
    auto y = [&] { return v->get_global_position().y; };
    tree.step_frames(2);
    EXPECT_DOUBLE_EQ(y(), FLOOR_TOP + 13) << "the first lift comes with the contact";
    tree.step_seconds(0.1);
    EXPECT_DOUBLE_EQ(y(), FLOOR_TOP + 13) << "and the next a fifth of a second later";
    tree.step_seconds(4.0);
    EXPECT_LE(y(), FLOOR_TOP);
    EXPECT_GT(y(), FLOOR_TOP - 1) << "lifted no higher than out of the floor";
    auto* probe = v->get_node_as<Area2DCast>("HurtBoxPlayer/StuckFixer/Area2DCast");
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(probe->is_colliding());

    v->gravity_enabled = true;
    tree.step_seconds(0.5);
    EXPECT_TRUE(v->is_on_floor());
    EXPECT_NEAR(y(), FLOOR_TOP, 0.1);
}

} // namespace
} // namespace qv::test
