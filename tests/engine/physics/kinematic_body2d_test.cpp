// Kinematic movement in a small room: floors, walls, slopes, snapping, moving floors, one-way
// floors and planned moves.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

namespace {
constexpr double MARGIN = 0.08;
constexpr double NEAR = 0.2; // px: resting contact sits a margin away, give or take rounding
} // namespace

class KinematicTest : public PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        floor = solid(Rect2(-2000, 0, 4000, 100)); // top at y = 0
    }
    StaticBody2D* floor = nullptr;
};

TEST_F(KinematicTest, FallingBodyLandsAndReportsFloor) {
    TestMover* m = mover({0, -100});
    m->tick = walker(0);
    int landed_at = -1;
    for (int i = 0; i < 120; ++i) {
        tree->step_frame();
        if (landed_at < 0 && m->is_on_floor()) landed_at = i;
    }
    ASSERT_GE(landed_at, 0);
    EXPECT_GT(landed_at, 10); // it had 88 px to fall
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_FALSE(m->is_on_wall());
    EXPECT_NEAR(m->get_position().y, -12.0 - MARGIN, NEAR);
    EXPECT_TRUE(m->get_floor_normal().is_equal_approx(Vector2::UP));
    // Landing cancels the fall, so gravity does not pile up while it stands.
    EXPECT_LT(m->velocity.y, GRAVITY / 60.0 + 1e-9);
    ASSERT_GE(m->get_slide_count(), 1);
    EXPECT_EQ(m->get_slide_collision(0)->get_collider(), floor);
}

TEST_F(KinematicTest, WalkingIntoAWallStopsAtItAndReportsWall) {
    solid(Rect2(100, -500, 100, 500)); // wall face at x = 100
    TestMover* m = mover({0, -12.5});
    m->tick = walker(200);
    tree->step_frames(60);
    EXPECT_NEAR(m->get_position().x, 100 - 8 - MARGIN, NEAR);
    EXPECT_TRUE(m->is_on_wall());
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->velocity.x, 0.0, 1e-6); // the part into the wall is gone
}

TEST_F(KinematicTest, DiagonalMotionSlidesAlongTheWall) {
    solid(Rect2(100, -500, 100, 500));
    TestMover* m = mover({80, -200});
    m->tick = [](TestMover& b, double) { b.velocity = b.move_and_slide({300, -120}, Vector2::UP); };
    tree->step_frames(30);
    EXPECT_NEAR(m->get_position().x, 100 - 8 - MARGIN, NEAR);
    // Half a second at 120 px/s upward, minus nothing: the wall took only the x part.
    EXPECT_NEAR(m->get_position().y, -200 - 60, 1.0);
    EXPECT_TRUE(m->is_on_wall());
    EXPECT_FALSE(m->is_on_floor());
}

TEST_F(KinematicTest, CeilingContactIsReportedAsCeiling) {
    solid(Rect2(-100, -200, 200, 20)); // underside at y = -180
    TestMover* m = mover({0, -150});
    m->tick = [](TestMover& b, double) { b.velocity = b.move_and_slide({0, -300}, Vector2::UP); };
    tree->step_frames(20);
    EXPECT_TRUE(m->is_on_ceiling());
    EXPECT_FALSE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().y, -180 + 12 + MARGIN, NEAR);
}

// A body standing still on a slope: within the floor angle it holds (with stop_on_slope); past
// it the slope is a wall and the body slides down.
struct SlopeCase {
    double degrees;
    bool floor;
};

class SlopeTest : public KinematicTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, StandingOnASlope) {
    const SlopeCase& c = GetParam();
    double t = std::tan(deg2rad(c.degrees));
    // Rises to the right from (0, 0) to (400, -400 t).
    solid_polygon({{0, 0}, {400, -400 * t}, {400, 0}});
    // Feet centre over x = 200, just above the slope surface there.
    double surface = -200 * t;
    TestMover* m = mover({200, surface - 12 - 8 * t - 1});
    m->tick = walker(0, {0, 8}, true);
    tree->step_frames(3);
    Vector2 settled = m->get_position();
    bool wall = false;
    for (int i = 0; i < 30; ++i) {
        tree->step_frame();
        wall = wall || m->is_on_wall();
    }
    if (c.floor) {
        EXPECT_TRUE(m->is_on_floor());
        EXPECT_FALSE(wall);
        EXPECT_NEAR(std::abs(m->get_floor_normal().angle_to(Vector2::UP)), deg2rad(c.degrees), 1e-3);
        EXPECT_NEAR(m->get_position().x, settled.x, 0.5) << "crept down the slope";
        EXPECT_NEAR(m->get_position().y, settled.y, 0.5);
    } else {
        EXPECT_FALSE(m->is_on_floor());
        EXPECT_TRUE(wall);
        // Gravity alone pulls it, and the walker zeroes its x speed every step: a slow slide.
        EXPECT_LT(m->get_position().x, settled.x - 4) << "should slide down a slope steeper than the floor angle";
        EXPECT_GT(m->get_position().y, settled.y + 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest, ::testing::Values(SlopeCase{45, true}, SlopeCase{50, false}),
                         [](const auto& p) { return "deg" + std::to_string(int(p.param.degrees)); });

TEST_F(KinematicTest, WalkingUpAFortyFiveDegreeSlopeStaysOnFloor) {
    solid_polygon({{0, 0}, {400, -400}, {400, 0}});
    TestMover* m = mover({-40, -12.5});
    m->tick = walker(120, {0, 8});
    int off_floor = 0;
    tree->step_frames(10);
    for (int i = 0; i < 90; ++i) {
        tree->step_frame();
        if (!m->is_on_floor()) ++off_floor;
    }
    EXPECT_EQ(off_floor, 0);
    EXPECT_LT(m->get_position().y, -60); // it climbed
}

TEST_F(KinematicTest, SnapKeepsContactGoingDownASlope) {
    // A mesa whose right side runs down at 40 degrees to the floor.
    solid(Rect2(-400, -200, 400, 200));
    solid_polygon({{0, -200}, {240, 0}, {0, 0}});
    auto frames_off_floor = [&](Vector2 snap) {
        TestMover* m = mover({-100, -200 - 12 - MARGIN});
        m->tick = walker(200, snap);
        int off = 0;
        for (int i = 0; i < 90 && m->get_position().x < 230; ++i) {
            tree->step_frame();
            if (m->get_position().x > 0 && !m->is_on_floor()) ++off;
        }
        EXPECT_GT(m->get_position().x, 200);
        m->free();
        return off;
    };
    EXPECT_EQ(frames_off_floor({0, 8}), 0);
    EXPECT_GT(frames_off_floor({}), 3); // without it the body flies off the edge
}

TEST_F(KinematicTest, AMovingFloorCarriesWhatStandsOnIt) {
    auto* platform = solid(Rect2(-50, -100, 100, 10)); // top at y = -100
    auto* driver = make<TestMover>("Driver", root());
    driver->tick = [platform](TestMover&, double delta) {
        platform->set_position(platform->get_position() + Vector2(60 * delta, 0));
    };
    root()->move_child(driver, 0);
    // A ray cast before the physics callbacks reads the world before the platform moves.
    auto* ray = make<RayCast2D>("Ray", root());
    ray->set_enabled(true);
    TestMover* m = mover({0, -100 - 12 - MARGIN});
    m->tick = walker(0, {0, 8});
    tree->step_frames(5);
    double offset = m->get_position().x - platform->get_position().x;
    tree->step_frames(60);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().x - platform->get_position().x, offset, 1.0);
    EXPECT_NEAR(m->get_floor_velocity().x, 60.0, 1e-6);
    EXPECT_NEAR(m->get_floor_velocity().y, 0.0, 1e-6);
}

TEST_F(KinematicTest, ALiftGoingDownTakesItsRiderAlong) {
    auto* lift = solid(Rect2(-50, -200, 100, 10));
    double speed = 0;
    auto* driver = make<TestMover>("Driver", root());
    driver->tick = [&](TestMover&, double delta) { lift->set_position(lift->get_position() + Vector2(0, speed * delta)); };
    root()->move_child(driver, 0);
    TestMover* m = mover({0, -200 - 12 - MARGIN});
    m->tick = walker(0);
    tree->step_frames(3);
    speed = 240; // far faster than the rider would fall from rest
    int off = 0;
    for (int i = 0; i < 30; ++i) {
        tree->step_frame();
        if (!m->is_on_floor()) ++off;
    }
    EXPECT_EQ(off, 0);
    EXPECT_NEAR(m->get_position().y - lift->get_position().y, -5 - 12 - MARGIN, 0.5);
}

TEST_F(KinematicTest, APlatformAnimatedInThePhysicsStepCarriesItsRider) {
    auto* platform = solid(Rect2(-50, -100, 100, 10));
    platform->set_name("Platform");
    auto anim = Ref<Animation>::make();
    anim->set_length(2.0);
    int64_t track = anim->add_track(Animation::TYPE_VALUE);
    anim->track_set_path(track, "Platform:position");
    anim->track_insert_key(track, 0.0, Value(Vector2(0, -95)));
    anim->track_insert_key(track, 2.0, Value(Vector2(90, -95)));
    auto* player = make<AnimationPlayer>("Player", root());
    player->set_playback_process_mode(AnimationPlayer::ProcessMode::PHYSICS);
    player->add_animation("slide", anim);
    TestMover* m = mover({0, -100 - 12 - MARGIN});
    m->tick = walker(0, {0, 8});
    tree->step_frames(3);
    player->play("slide");
    tree->step_frames(60);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(platform->get_position().x, 45, 1.6);
    EXPECT_NEAR(m->get_position().x, platform->get_position().x, 1.6); // at most a step behind
}

TEST_F(KinematicTest, ConstantVelocityOfAStillFloorCarriesToo) {
    auto* belt = solid(Rect2(-500, -100, 1000, 10));
    belt->set_constant_linear_velocity({-30, 0});
    TestMover* m = mover({0, -100 - 12 - MARGIN});
    m->tick = walker(0, {0, 8});
    tree->step_frames(61);
    EXPECT_NEAR(m->get_position().x, -30.0, 1.5);
    EXPECT_NEAR(m->get_floor_velocity().x, -30.0, 1e-9);
}

// ---------------------------------------------------------------- one-way floors

class OneWayTest : public KinematicTest {
protected:
    void SetUp() override {
        KinematicTest::SetUp();
        ledge = solid(Rect2(-100, -60, 200, 10), true); // top at y = -60
    }
    StaticBody2D* ledge = nullptr;
};

TEST_F(OneWayTest, JumpingUpPassesThroughAndLandsOnTop) {
    TestMover* m = mover({0, -12.5});
    bool jumped = false;
    m->tick = [&](TestMover& b, double delta) {
        if (!jumped && b.is_on_floor()) {
            b.velocity.y = -500;
            jumped = true;
        }
        b.velocity.y += GRAVITY * delta;
        b.velocity = b.move_and_slide_with_snap(b.velocity, jumped ? Vector2() : Vector2(0, 8), Vector2::UP);
    };
    double highest = 0;
    for (int i = 0; i < 120; ++i) {
        tree->step_frame();
        highest = std::min(highest, m->get_position().y);
    }
    EXPECT_LT(highest, -60 - 12); // its feet got above the ledge
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().y, -60 - 12 - MARGIN, NEAR);
    EXPECT_EQ(m->get_slide_collision(0)->get_collider(), ledge);
}

TEST_F(OneWayTest, SideAndUnderneathDoNotBlock) {
    TestMover* m = mover({-200, -55}); // level with the ledge, to its left
    m->tick = [](TestMover& b, double) { b.move_and_slide({300, 0}, Vector2::UP); };
    tree->step_frames(90);
    EXPECT_NEAR(m->get_position().x, 250, 1e-6);
    EXPECT_FALSE(m->is_on_wall());
}

// Ways the game drops a body through a one-way floor it stands on.
struct DropCase {
    const char* name;
    std::function<void(TestMover&, StaticBody2D&)> drop;
};

class DropTest : public OneWayTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, DropsThroughToTheFloorBelow) {
    TestMover* m = mover({0, -60 - 12 - MARGIN});
    m->tick = walker(0, {0, 8});
    tree->step_frames(5);
    ASSERT_TRUE(m->is_on_floor());
    ASSERT_LT(m->get_position().y, -60);
    GetParam().drop(*m, *ledge);
    tree->step_frames(60);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().y, -12 - MARGIN, NEAR);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DropTest,
    ::testing::Values(DropCase{"MoveElevenPixelsDown",
                               [](TestMover& m, StaticBody2D&) { m.set_position(m.get_position() + Vector2(0, 11)); }},
                      DropCase{"ExceptionWithTheLedge",
                               [](TestMover& m, StaticBody2D& ledge) { m.add_collision_exception_with(&ledge); }},
                      DropCase{"MaskBitOff",
                               [](TestMover& m, StaticBody2D& ledge) {
                                   ledge.set_collision_layer_bit(1, true);
                                   ledge.set_collision_layer_bit(0, false);
                                   m.set_collision_mask_bit(1, false);
                               }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OneWayTest, FlippedLedgeBlocksFromBelowOnly) {
    // Under inverted gravity the ledge's parent is flipped: its solid side faces down.
    auto* holder = make<Node2D>("Flip", root());
    holder->set_scale({1, -1});
    StaticBody2D* under = solid(Rect2(-100, 150, 200, 10), true, holder); // world y -160..-150
    TestMover* m = mover({0, -100});
    m->tick = [](TestMover& b, double delta) {
        b.velocity.y -= GRAVITY * delta; // falls up
        b.velocity = b.move_and_slide(b.velocity, Vector2::DOWN);
    };
    tree->step_frames(90);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().y, -150 + 12 + MARGIN, NEAR);
    EXPECT_EQ(m->get_slide_collision(0)->get_collider(), under);
}

// ---------------------------------------------------------------- collide and test moves

TEST_F(KinematicTest, MoveAndCollideStopsAtTheFirstContact) {
    auto* wall = solid(Rect2(100, -500, 100, 500));
    TestMover* m = mover({0, -50});
    tree->step_frame();
    Ref<KinematicCollision2D> c = m->move_and_collide({300, 0});
    ASSERT_TRUE(c.is_valid());
    EXPECT_EQ(c->get_collider(), wall);
    EXPECT_TRUE(c->get_normal().is_equal_approx(Vector2::LEFT));
    EXPECT_NEAR(c->get_travel().x, 100 - 8 - MARGIN, 1e-4);
    EXPECT_NEAR(c->get_remainder().x, 300 - c->get_travel().x, 1e-4);
    EXPECT_NEAR(c->get_position().x, 100, 1e-4);
    EXPECT_NEAR(m->get_position().x, 100 - 8 - MARGIN, 1e-4);
    EXPECT_EQ(c->get_local_shape(), m->get_child(0));

    // Nothing in the way: null, and the whole motion is made.
    EXPECT_TRUE(m->move_and_collide({-50, 0}).is_null());
    EXPECT_NEAR(m->get_position().x, 50 - 8 - MARGIN, 1e-4);
}

TEST_F(KinematicTest, TestOnlyReportsWithoutMoving) {
    solid(Rect2(100, -500, 100, 500));
    TestMover* m = mover({0, -50});
    tree->step_frame();
    Ref<KinematicCollision2D> c = m->move_and_collide({300, 0}, true, true, true);
    ASSERT_TRUE(c.is_valid());
    EXPECT_EQ(m->get_position(), Vector2(0, -50));
}

TEST_F(KinematicTest, TestMoveFindsTheCornerCorrection) {
    // A jump whose head clips a block's left corner by 3 px; shifting 3.5 px left clears it.
    solid(Rect2(5, -200, 100, 20)); // underside at y = -180, left edge at x = 5
    TestMover* m = mover({0, -165}); // head at -177, 3 px under it
    tree->step_frame();
    Transform2D at = m->get_global_transform();
    Vector2 jump(0, -8);
    EXPECT_TRUE(m->test_move(at, jump));
    double shift = 0;
    for (double s = 0.5; s <= 7.5; s += 0.5) {
        if (!m->test_move(at.translated({-s, 0}), jump)) {
            shift = s;
            break;
        }
    }
    EXPECT_DOUBLE_EQ(shift, 3.5);
    EXPECT_EQ(m->get_position(), Vector2(0, -165)); // test_move never moves
}

// Stands in for the rigid-body layer's bodies.
class FakeRigid : public PhysicsBody2D {
    ENG_CLASS(FakeRigid, PhysicsBody2D)
public:
    FakeRigid() : PhysicsBody2D(CollisionKind::RIGID) {}
};

TEST_F(KinematicTest, RigidBodiesBlockOnlyWithoutInfiniteInertia) {
    auto* crate = make<FakeRigid>("Crate", root());
    crate->set_position({50, -50});
    add_shape(crate, box({10, 10}));
    TestMover* m = mover({0, -50});
    tree->step_frame();
    EXPECT_TRUE(m->move_and_collide({100, 0}, true, true, true).is_null());
    Ref<KinematicCollision2D> c = m->move_and_collide({100, 0}, false, true, true);
    ASSERT_TRUE(c.is_valid());
    EXPECT_EQ(c->get_collider(), crate);
}

TEST_F(KinematicTest, UpDirectionZeroMakesEveryContactAWall) {
    TestMover* m = mover({0, -20});
    m->tick = [](TestMover& b, double) { b.move_and_slide({0, 300}); };
    tree->step_frames(10);
    EXPECT_TRUE(m->is_on_wall());
    EXPECT_FALSE(m->is_on_floor());
}

TEST_F(KinematicTest, ShapeResizedAtRunTimeIsUsedNextMove) {
    TestMover* m = mover({0, -12 - MARGIN});
    m->tick = walker(0, {0, 8});
    tree->step_frames(3);
    auto* cs = static_cast<CollisionShape2D*>(m->get_child(0));
    // Crouch: half the height, centred lower, as an animation track would set it.
    cs->get_shape().cast<RectangleShape2D>()->set_extents({8, 6});
    cs->set_position({0, 6});
    tree->step_frames(30);
    EXPECT_NEAR(m->get_position().y, -12 - MARGIN, NEAR); // the feet stay where they were
    solid(Rect2(-100, -30, 200, 10)); // underside at -20: too low standing, fine crouched
    m->tick = walker(0, {0, 8});
    m->set_position({0, -12 - MARGIN});
    tree->step_frames(10);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_FALSE(m->is_on_ceiling());
}

TEST_F(KinematicTest, CalledFromProcessUsesTheFrameDelta) {
    TestMover* m = mover({0, -50}, {8, 12});
    m->tick = nullptr;
    tree->step_frame();
    Vector2 start = m->get_position();
    m->move_and_slide({120, 0}); // outside the physics step: the last frame's delta
    EXPECT_NEAR(m->get_position().x - start.x, 120 * tree->get_process_delta(), 1e-9);
}

TEST_F(KinematicTest, FarAwayWorldStillCollides) {
    solid(Rect2(1e7, 1e7, 400, 100));
    TestMover* m = mover({1e7 + 200, 1e7 - 100});
    m->tick = walker(0);
    tree->step_frames(90);
    EXPECT_TRUE(m->is_on_floor());
    EXPECT_NEAR(m->get_position().y, 1e7 - 12 - MARGIN, NEAR);
}

} // namespace eng
