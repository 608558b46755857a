// Rigid bodies: falling and bouncing, gravity, impulses and spin, state set before entering,
// contact reports, modes, sleep, blocking kinematic moves, 32-bit masks and repeatable runs.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/area2d.hpp"
#include "engine/physics/box2d_world.hpp"
#include "engine/physics/rigid_body2d.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

// Writes down a rigid body's contact and sleep signals as text.
class ContactLog : public Node {
    ENG_CLASS(ContactLog, Node)
public:
    // Lines stay in the order the signals arrived, so a test can check which signal came first by
    // index.
    std::vector<std::string> lines;
    // It stays -1 until a shape is entered and is not cleared on exit, so it holds the other
    // side's shape index from the latest entry.
    int64_t last_shape = -1;

    // One log can watch several bodies. A line names the body that was touched, not the one that
    // reported it, so tests with two watched bodies need names or setups that tell the reporters
    // apart.
    void watch(RigidBody2D* body) {
        body->connect("body_entered", callable_mp(this, &ContactLog::_entered));
        body->connect("body_exited", callable_mp(this, &ContactLog::_exited));
        body->connect("body_shape_entered", callable_mp(this, &ContactLog::_shape_entered));
        body->connect("body_shape_exited", callable_mp(this, &ContactLog::_shape_exited));
        body->connect("sleeping_state_changed", callable_mp(this, &ContactLog::_sleeping));
    }
    // The whole line has to match, so "entered Floor" does not also count "shape_entered Floor
    // 0/0".
    size_t count(const std::string& line) const { return size_t(std::count(lines.begin(), lines.end(), line)); }

private:
    // A null object, or one that is not a Node, is written as "null" instead of being
    // dereferenced.
    static std::string name_of(Object* o) {
        auto* n = dynamic_cast<Node*>(o);
        return n ? n->get_name().str() : std::string("null");
    }
    void _entered(Object* b) { lines.push_back("entered " + name_of(b)); }
    void _exited(Object* b) { lines.push_back("exited " + name_of(b)); }
    // The first signal argument is ignored. The text gives the other body's shape, a slash, then
    // the watched body's own shape, so "0/0" is shape 0 against shape 0.
    void _shape_entered(int64_t, Object* b, int64_t shape, int64_t local) {
        last_shape = shape;
        lines.push_back("shape_entered " + name_of(b) + " " + std::to_string(shape) + "/" + std::to_string(local));
    }
    void _shape_exited(int64_t, Object* b, int64_t shape, int64_t local) {
        lines.push_back("shape_exited " + name_of(b) + " " + std::to_string(shape) + "/" + std::to_string(local));
    }
    void _sleeping() { lines.push_back("sleeping_state_changed"); }
};

namespace {
constexpr double G = Box2DWorld::DEFAULT_GRAVITY;
// The expected values treat 60 steps as one second, so this has to match the time one step_frame
// call simulates.
constexpr double DT = 1.0 / 60.0;

// Where a body starting at rest ends after `steps` steps of `g` (velocity first, then position).
double fallen(double g, int steps) { return g * DT * DT * steps * (steps + 1) * 0.5; }
} // namespace

class RigidTest : public PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        log = make<ContactLog>("Log", root());
    }

    // A frictionless, undamped body, so the numbers are the textbook ones.
    RigidBody2D* body(const char* name, Vector2 position, const Ref<Shape2D>& shape, Node* parent = nullptr,
                      bool in_tree = true) {
        // With in_tree false the parent argument is ignored and the body stays outside the tree
        // until the test adds it.
        auto* b = make<RigidBody2D>(name, in_tree ? (parent ? parent : root()) : nullptr);
        b->set_position(position);
        // Zero turns damping off. A negative value would select the world's default instead, as
        // DefaultDampingSlowsAThrowDown does.
        b->set_linear_damp(0.0);
        b->set_angular_damp(0.0);
        add_shape(b, shape);
        return b;
    }
    static Ref<CircleShape2D> circle(double radius) {
        auto c = Ref<CircleShape2D>::make();
        c->set_radius(radius);
        return c;
    }
    // With the default radius a ball resting on a surface at y = 0 has its centre at y = -8, the
    // height many tests expect.
    RigidBody2D* ball(Vector2 position, double radius = 8.0, bool in_tree = true) {
        return body("Ball", position, circle(radius), nullptr, in_tree);
    }

    // A tile map whose tile 1 is a solid 16 x 16 square.
    TileMap* tile_floor(int x0, int x1, int row, bool one_way = false) {
        auto tiles = Ref<TileSet>::make();
        tiles->create_tile(1);
        // The box is given by half extents around its centre, so the (8, 8) shift makes it cover
        // its cell from corner to corner. The top of a row is then at row * 16, for example -64
        // for row -4.
        tiles->tile_add_shape(1, box({8, 8}), Transform2D(0, {8, 8}), one_way);
        auto* map = make<TileMap>("Tiles", root());
        map->set_cell_size({16, 16});
        map->set_tileset(tiles);
        // Both ends are included: -4 to 4 sets nine cells, covering x from -64 to 80.
        for (int x = x0; x <= x1; ++x) map->set_cell(x, row, 1);
        return map;
    }

    Box2DWorld* world() { return Box2DWorld::of(root()); }

    // Steps until `done` or `limit` frames; the frame it became true, or -1.
    int step_until(const std::function<bool()>& done, int limit) {
        // A frame is stepped before the condition is tested, so 0 means it held after the first
        // frame, and a condition that already holds still costs one step. Callers assert a result
        // of at least 0 to rule out the timeout.
        for (int i = 0; i < limit; ++i) {
            tree->step_frame();
            if (done()) return i;
        }
        return -1;
    }

    // This is a raw pointer to a node under the root of the current tree, so a test that replaces
    // the tree must not use it afterwards.
    ContactLog* log = nullptr;
};

// ---------------------------------------------------------------- falling, bouncing, gravity

TEST_F(RigidTest, BallWithFullBounceComesBackNearItsDropHeight) {
    solid(Rect2(-500, 0, 1000, 100));
    RigidBody2D* b = ball({0, -200}); // 192 px above the floor
    b->set_bounce(1.0);
    b->set_friction(0.0);
    // Down, bounce, and up again: the top of the second flight.
    double lowest = -1e9, top = 1e9;
    // The loop has two phases: falling, which tracks the largest y, then rising, which tracks the
    // smallest. y grows downwards, so the lowest point has the largest y.
    bool bounced = false;
    for (int i = 0; i < 420; ++i) {
        tree->step_frame();
        double y = b->get_position().y;
        if (!bounced) {
            lowest = std::max(lowest, y);
            // Upward velocity alone is not enough. The centre must also have come within 20 px of
            // the floor's surface, so a turn in mid-air does not count as the bounce.
            bounced = b->get_linear_velocity().y < 0.0 && lowest > -20.0;
        } else {
            top = std::min(top, y);
            // Downward velocity after the bounce means the top has been passed, and the line above
            // has already recorded it.
            if (b->get_linear_velocity().y > 0.0) break;
        }
    }
    ASSERT_TRUE(bounced);
    EXPECT_NEAR(lowest, -8.0, 1.5); // it reached the floor
    // The tolerance is 6 px, which allows for a small loss of height in the bounce.
    EXPECT_NEAR(top, -200.0, 200 * 0.03);
}

struct GravityCase {
    const char* name;
    double gravity_scale;
    double world_gravity; // px/s² down; 0 keeps the default
    double expected;      // px fallen in one second
};

class RigidGravityTest : public RigidTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(RigidGravityTest, FallsByGravityTimesItsScale) {
    const GravityCase& c = GetParam();
    // Zero stands for the default here, so a case with no world gravity cannot be written this
    // way; the Zero case uses the scale instead.
    if (c.world_gravity != 0.0) world()->set_gravity({0, c.world_gravity});
    RigidBody2D* b = ball({0, 0});
    b->set_gravity_scale(c.gravity_scale);
    tree->step_frames(60);
    // The margin is narrow enough to tell the stepped sum from the continuous formula: for 203.33
    // px it is about 0.25 px, while 200 px would be 3.33 px off.
    EXPECT_NEAR(b->get_position().y, c.expected, 0.05 + c.expected * 0.001);
    EXPECT_NEAR(b->get_position().x, 0.0, 1e-9);
    // The fall lasts one second, so the speed in px/s equals the scaled gravity.
    EXPECT_NEAR(b->get_linear_velocity().y, c.gravity_scale * (c.world_gravity != 0.0 ? c.world_gravity : G), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Scales, RigidGravityTest,
                         ::testing::Values(GravityCase{"Zero", 0.0, 0.0, 0.0}, GravityCase{"One", 1.0, 0.0, fallen(G, 60)},
                                           GravityCase{"Two", 2.0, 0.0, fallen(2 * G, 60)},
                                           GravityCase{"WorldOverride", 1.0, 400.0, fallen(400, 60)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidTest, DefaultDampingSlowsAThrowDown) {
    RigidBody2D* b = ball({0, 0});
    b->set_gravity_scale(0.0);
    b->set_linear_damp(-1.0); // the world's 0.1 per second
    b->set_linear_velocity({300, 0});
    tree->step_frames(60);
    // At 0.1 per second, one second leaves about 90% of the speed, some 271 px/s. The bounds of
    // 255 and 285 hold that and reject both no damping and much stronger damping.
    EXPECT_LT(b->get_linear_velocity().x, 300 * 0.95);
    EXPECT_GT(b->get_linear_velocity().x, 300 * 0.85);
}

// ---------------------------------------------------------------- impulses and state before entering

struct ImpulseCase {
    const char* name;
    Vector2 offset;
    Vector2 impulse;
    // This is the sign of offset.x * impulse.y - offset.y * impulse.x. Below gives 0 * 0 - 8 * 100
    // = -800, so -1; UpOnTheRight gives 8 * -60 = -480, also -1.
    int spin; // sign of the angular velocity it gives
};

class RigidImpulseTest : public RigidTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(RigidImpulseTest, ImpulseGivesVelocityOverMassAndSpinsOffCentre) {
    const ImpulseCase& c = GetParam();
    RigidBody2D* b = body("Crate", {0, 0}, box({8, 8}));
    b->set_gravity_scale(0.0);
    b->set_mass(2.0);
    tree->step_frame();
    b->apply_impulse(c.offset, c.impulse);
    // With mass 2 an impulse of 100 gives 50 px/s, wherever on the body it is applied.
    EXPECT_TRUE(b->get_linear_velocity().is_equal_approx(c.impulse / 2.0)) << b->get_linear_velocity();
    // The spin is read before the next steps because the rotation expected below is worked out
    // from it.
    double w = b->get_angular_velocity();
    if (c.spin == 0) EXPECT_EQ(w, 0.0);
    else EXPECT_GT(w * c.spin, 0.1);
    // Thirty steps are half a second. With no gravity, damping or contact both velocities stay
    // constant, so 50 px/s becomes 25 px and w becomes w * 0.5 radians.
    tree->step_frames(30);
    // The node turns with the body, and moves by what the impulse gave it.
    EXPECT_NEAR(b->get_rotation(), w * 0.5, 1e-4);
    EXPECT_NEAR(b->get_rotation_degrees(), rad2deg(w * 0.5), 1e-2);
    EXPECT_TRUE(b->get_position().is_equal_approx(c.impulse / 2.0 * 0.5)) << b->get_position();
}

// y grows down: a push to the right below the centre turns the body anticlockwise on screen.
INSTANTIATE_TEST_SUITE_P(Offsets, RigidImpulseTest,
                         ::testing::Values(ImpulseCase{"Centre", {0, 0}, {100, 0}, 0},
                                           ImpulseCase{"Below", {0, 8}, {100, 0}, -1},
                                           ImpulseCase{"Above", {0, -8}, {100, 0}, 1},
                                           ImpulseCase{"UpOnTheRight", {8, 0}, {0, -60}, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidTest, VelocityAndImpulsesGivenBeforeEnteringAreKept) {
    RigidBody2D* b = body("Shot", {0, 0}, box({4, 4}), nullptr, false);
    b->set_gravity_scale(0.0);
    // The mass is set before the impulses, since they are turned into velocity by dividing by it:
    // -240 / 2 = -120 and 40 / 2 = 20.
    b->set_mass(2.0);
    b->set_linear_velocity({120, 0});
    b->apply_central_impulse({0, -240}); // -120 px/s
    b->apply_impulse({0, 2}, {40, 0});   // +20 px/s and a spin
    // The velocity must already be readable outside the tree, with the impulses added to the one
    // that was set: 120 + 20 = 140.
    EXPECT_TRUE(b->get_linear_velocity().is_equal_approx({140, -120})) << b->get_linear_velocity();
    // Entering the tree must neither reset the stored velocity nor apply the impulses a second
    // time.
    root()->add_child(b);
    EXPECT_TRUE(b->get_linear_velocity().is_equal_approx({140, -120}));
    tree->step_frames(30);
    EXPECT_NEAR(b->get_linear_velocity().x, 140, 1e-3);
    EXPECT_NEAR(b->get_linear_velocity().y, -120, 1e-3);
    // Half a second at 140 and -120 px/s gives 70 and -60 px.
    EXPECT_NEAR(b->get_position().x, 70, 0.01);
    EXPECT_NEAR(b->get_position().y, -60, 0.01);
    EXPECT_LT(b->get_angular_velocity(), -0.1);
}

TEST_F(RigidTest, MovedToAnotherParentItFliesOn) {
    auto* holder = make<Node2D>("Holder", root());
    RigidBody2D* b = ball({0, 0});
    b->set_gravity_scale(0.0);
    b->set_linear_velocity({60, 0});
    tree->step_frames(10);
    // At 60 px/s the ball moves 1 px per step, ten before and ten after the change of parent,
    // hence 20. The holder sits at the origin, so the change does not shift the position.
    b->reparent(holder);
    tree->step_frames(10);
    EXPECT_NEAR(b->get_linear_velocity().x, 60, 1e-3);
    EXPECT_NEAR(b->get_global_position().x, 20, 0.05);
}

TEST_F(RigidTest, AParentThatMovesDoesNotDragIt) {
    auto* holder = make<Node2D>("Holder", root());
    RigidBody2D* b = body("Ball", {10, 0}, circle(8), holder);
    b->set_gravity_scale(0.0);
    for (int i = 0; i < 30; ++i) {
        // The holder travels (90, 30) in total, but only its first shift, made before the first
        // step, reaches the ball: 10 + 3 and 0 + 1. After that the ball keeps its global position
        // while its parent moves away.
        holder->set_position(holder->get_position() + Vector2(3, 1));
        tree->step_frame();
    }
    EXPECT_NEAR(b->get_global_position().x, 10 + 3, 1e-3); // where it was when the body was made
    EXPECT_NEAR(b->get_global_position().y, 1, 1e-3);
}

TEST_F(RigidTest, MovingTheNodeByCodePutsTheBodyThere) {
    RigidBody2D* b = ball({0, 0});
    b->set_gravity_scale(0.0);
    b->set_linear_velocity({60, 0});
    tree->step_frames(5);
    // The new position replaces the simulated one but the velocity survives, so the next step adds
    // 60 / 60 = 1 px and ends at 501.
    b->set_position({500, 40});
    tree->step_frame();
    EXPECT_NEAR(b->get_position().x, 501, 1e-3);
    EXPECT_NEAR(b->get_position().y, 40, 1e-3);
}

// ---------------------------------------------------------------- contacts

TEST_F(RigidTest, ContactMonitorReportsAStaticBody) {
    StaticBody2D* floor = solid(Rect2(-100, 0, 200, 50));
    floor->set_name("Floor");
    RigidBody2D* b = ball({0, -40});
    b->set_contact_monitor(true);
    b->set_max_contacts_reported(4);
    log->watch(b);
    ASSERT_GE(step_until([&] { return !log->lines.empty(); }, 120), 0);
    ASSERT_GE(log->lines.size(), 2u);
    // The order matters here: the body is reported first, then the pair of shapes.
    EXPECT_EQ(log->lines[0], "entered Floor");
    EXPECT_EQ(log->lines[1], "shape_entered Floor 0/0");
    Array touching = b->get_colliding_bodies();
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0].to_object(), floor);
    // Resting on it is one contact, not one per step.
    tree->step_frames(60);
    EXPECT_EQ(log->count("entered Floor"), 1u);
    EXPECT_EQ(log->count("exited Floor"), 0u);
    // Lifted off, it leaves.
    b->set_position({0, -100});
    tree->step_frame();
    EXPECT_EQ(log->count("exited Floor"), 1u);
    EXPECT_EQ(log->count("shape_exited Floor 0/0"), 1u);
}

TEST_F(RigidTest, ContactMonitorReportsATileMapWithTheCellsShape) {
    TileMap* map = tile_floor(-4, 4, 0); // top at y = 0
    // Cell (1, 0) spans x from 16 to 32. The lowest point of the ball is at x = 20, so it lands on
    // that cell although its radius reaches over the neighbour at x = 12.
    RigidBody2D* b = ball({20, -40});    // over cell (1, 0)
    b->set_contact_monitor(true);
    b->set_max_contacts_reported(4);
    log->watch(b);
    ASSERT_GE(step_until([&] { return !log->lines.empty(); }, 120), 0);
    EXPECT_EQ(log->lines[0], "entered Tiles");
    ASSERT_GE(log->last_shape, 0);
    // For a tile map the reported shape index holds both the cell and the number of the shape
    // within its tile, and these two helpers take it apart.
    EXPECT_EQ(TileMap::cell_of_shape_index(log->last_shape), Vector2(1, 0));
    EXPECT_EQ(TileMap::tile_shape_of_shape_index(log->last_shape), 0);
    EXPECT_NEAR(b->get_position().y, -8, 1.0);
    (void)map;
}

TEST_F(RigidTest, NoReportsWithoutTheMonitorOrWithNoContactsAllowed) {
    solid(Rect2(-100, 0, 200, 50));
    RigidBody2D* quiet = ball({-40, -20});
    quiet->set_max_contacts_reported(4); // monitor off
    RigidBody2D* capped = ball({40, -20});
    capped->set_contact_monitor(true); // but no room for a contact
    log->watch(quiet);
    log->watch(capped);
    tree->step_frames(60);
    EXPECT_EQ(log->count("entered Solid"), 0u);
    // Switched on while resting, it reports what it already touches.
    quiet->set_contact_monitor(true);
    tree->step_frame();
    // Both balls write to this log, so a count of one also shows that the capped ball is still
    // silent.
    EXPECT_EQ(log->count("entered Solid"), 1u);
}

TEST_F(RigidTest, TwoRigidBodiesReportEachOther) {
    solid(Rect2(-100, 0, 200, 50));
    RigidBody2D* low = body("Low", {0, -8}, box({8, 8}));
    RigidBody2D* high = body("High", {0, -40}, box({8, 8}));
    for (RigidBody2D* b : {low, high}) {
        b->set_contact_monitor(true);
        b->set_max_contacts_reported(4);
        log->watch(b);
    }
    tree->step_frames(90);
    // Both bodies share the log, but "entered High" can only come from Low and "entered Low" only
    // from High, so the two lines prove a report from each side.
    EXPECT_EQ(log->count("entered High"), 1u);
    EXPECT_EQ(log->count("entered Low"), 1u);
    // Low's top is at y = -16, and half of High's height puts its centre at -24.
    EXPECT_NEAR(high->get_position().y, -24, 1.5); // stacked
}

// ---------------------------------------------------------------- modes

TEST_F(RigidTest, StaticModeStopsItAndRigidModeLetsItGo) {
    RigidBody2D* b = ball({0, 0});
    tree->step_frames(20);
    // The ball has to be moving already, or the stop checked below would prove nothing.
    ASSERT_GT(b->get_linear_velocity().y, 1.0);
    b->set_mode(RigidBody2D::MODE_STATIC);
    // One step passes before the position is sampled, so the comparison covers the time after the
    // switch to static mode. It is exact because a static body must not drift at all.
    tree->step_frame();
    Vector2 held = b->get_position();
    tree->step_frames(30);
    EXPECT_EQ(b->get_position(), held);
    EXPECT_EQ(b->get_linear_velocity(), Vector2());
    b->set_mode(RigidBody2D::MODE_RIGID);
    tree->step_frames(30);
    EXPECT_GT(b->get_position().y, held.y + 1.0);
}

TEST_F(RigidTest, SwitchingToRigidStartsWhereCodeLastPutIt) {
    RigidBody2D* b = ball({0, 0});
    b->set_mode(RigidBody2D::MODE_STATIC);
    b->set_gravity_scale(0.0);
    tree->step_frames(3);
    b->set_position({200, 50});
    // No step runs between the move and the switch, so the body has to take the node's position at
    // this point and not an older one. From there 60 px/s for half a second gives 200 + 30.
    b->set_mode(RigidBody2D::MODE_RIGID);
    b->set_linear_velocity({60, 0});
    tree->step_frames(30);
    EXPECT_NEAR(b->get_position().x, 230, 0.01);
    EXPECT_NEAR(b->get_position().y, 50, 0.01);
}

TEST_F(RigidTest, StaticModeBodyBlocksMovesEvenWithInfiniteInertia) {
    RigidBody2D* crate = body("Crate", {100, 0}, box({8, 8}));
    crate->set_gravity_scale(0.0);
    TestMover* m = mover({0, 0}, {8, 8});
    tree->step_frame();
    // The crate spans x from 92 to 108, well inside the 200 px path. With infinite inertia a rigid
    // body does not count as an obstacle, so the move is reported free.
    EXPECT_FALSE(m->test_move(m->get_global_transform(), {200, 0}, true));
    crate->set_mode(RigidBody2D::MODE_STATIC);
    // No step has run since the mode changed, so the query has to see the new mode at once.
    EXPECT_TRUE(m->test_move(m->get_global_transform(), {200, 0}, true));
}

TEST_F(RigidTest, CharacterModeNeverTurns) {
    RigidBody2D* b = body("Walker", {0, 0}, box({8, 8}));
    b->set_mode(RigidBody2D::MODE_CHARACTER);
    b->set_gravity_scale(0.0);
    tree->step_frame();
    // This is the same push that spins a box in the Below case, so the zero angular velocity comes
    // from the mode and not from the choice of offset.
    b->apply_impulse({0, 8}, {100, 0});
    tree->step_frames(30);
    EXPECT_EQ(b->get_angular_velocity(), 0.0);
    EXPECT_EQ(b->get_rotation(), 0.0);
    EXPECT_NEAR(b->get_position().x, 100 * 0.5, 0.01);
}

TEST_F(RigidTest, KinematicModeFollowsItsNodeAndPushesBalls) {
    solid(Rect2(-500, 0, 1000, 50));
    RigidBody2D* pusher = body("Pusher", {-40, -16}, box({16, 16}));
    pusher->set_mode(RigidBody2D::MODE_KINEMATIC);
    RigidBody2D* b = ball({0, -8});
    tree->step_frames(10);
    for (int i = 0; i < 60; ++i) {
        // The node is moved before each step. The pusher's right face starts at x = -24 and the
        // ball's left edge at -8, so they meet after about 16 frames.
        pusher->set_position(pusher->get_position() + Vector2(1, 0)); // 60 px/s
        tree->step_frame();
    }
    EXPECT_NEAR(pusher->get_position().x, 20, 1e-9); // never moved by the physics
    EXPECT_NEAR(pusher->get_position().y, -16, 1e-9);
    // The pusher ends at 20 with its face at 36, so the ball's centre must be near 44 or further.
    // 1.5 px are allowed for overlap.
    EXPECT_GT(b->get_position().x, 20 + 16 + 8 - 1.5); // pushed ahead of it
}

TEST_F(RigidTest, ACrateOnAPlatformThatCodeMovesRidesAlong) {
    StaticBody2D* platform = solid(Rect2(-40, 0, 80, 16));
    RigidBody2D* crate = body("Crate", {0, -8}, box({8, 8}));
    tree->step_frames(30);
    // The start is taken after the crate has settled, so the small movement of settling is not
    // counted as riding.
    Vector2 start = crate->get_position();
    for (int i = 0; i < 60; ++i) {
        // Over 60 frames this adds up to 60 px right and 30 px up.
        platform->set_position(platform->get_position() + Vector2(1, -0.5));
        tree->step_frame();
    }
    // Friction has to get it going, so it trails a little; it never sinks or floats.
    Vector2 moved = crate->get_position() - start;
    EXPECT_GT(moved.x, 50);
    EXPECT_LT(moved.x, 61);
    EXPECT_NEAR(moved.y, -30, 0.5);
    EXPECT_NEAR(crate->get_rotation(), 0.0, 0.01);
}

// ---------------------------------------------------------------- sleep

struct SleepCase {
    const char* name;
    bool can_sleep;
};

class RigidSleepTest : public RigidTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(RigidSleepTest, ABallAtRestSleepsUnlessItMayNot) {
    solid(Rect2(-100, 0, 200, 50));
    RigidBody2D* b = ball({0, -20});
    b->set_can_sleep(GetParam().can_sleep);
    log->watch(b);
    tree->step_frames(180);
    EXPECT_EQ(b->is_sleeping(), GetParam().can_sleep);
    // Falling asleep is the one change expected. A ball that may not sleep must emit nothing, not
    // even when it lands.
    EXPECT_EQ(log->count("sleeping_state_changed"), GetParam().can_sleep ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sleep, RigidSleepTest,
                         ::testing::Values(SleepCase{"MaySleep", true}, SleepCase{"MustStayAwake", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidTest, PuttingItToSleepStopsItUntilWoken) {
    RigidBody2D* b = ball({0, 0});
    b->set_gravity_scale(0.0);
    b->set_linear_velocity({100, 0});
    log->watch(b);
    tree->step_frames(5);
    b->set_sleeping(true);
    EXPECT_TRUE(b->is_sleeping());
    Vector2 at = b->get_position();
    tree->step_frames(10);
    EXPECT_EQ(b->get_position(), at);
    EXPECT_EQ(log->count("sleeping_state_changed"), 1u);
    // The impulse has to wake the body by itself, which makes the second state change in the log.
    b->apply_central_impulse({50, 0});
    tree->step_frames(10);
    EXPECT_FALSE(b->is_sleeping());
    EXPECT_GT(b->get_position().x, at.x + 1.0);
    EXPECT_EQ(log->count("sleeping_state_changed"), 2u);
}

TEST_F(RigidTest, ErasingTheTileUnderASleepingBallDropsIt) {
    TileMap* map = tile_floor(-2, 2, 0);
    RigidBody2D* b = ball({8, -20}); // over cell (0, 0)
    // The ball must be asleep before the tiles go. A body that is still awake would fall anyway
    // and would not show that the change to the map wakes it.
    ASSERT_GE(step_until([&] { return b->is_sleeping(); }, 300), 0);
    EXPECT_NEAR(b->get_position().y, -8, 1.0);
    // The three cells leave a gap from x = -16 to 32, wide enough for a ball spanning 0 to 16 to
    // fall through without catching the remaining tiles.
    map->set_cell(0, 0, TileMap::INVALID_CELL);
    map->set_cell(-1, 0, TileMap::INVALID_CELL);
    map->set_cell(1, 0, TileMap::INVALID_CELL);
    tree->step_frames(30);
    EXPECT_FALSE(b->is_sleeping());
    EXPECT_GT(b->get_position().y, 0.0);
}

TEST_F(RigidTest, FreeingTheFloorUnderASleepingBallDropsIt) {
    StaticBody2D* floor = solid(Rect2(-100, 0, 200, 50));
    RigidBody2D* b = ball({0, -20});
    ASSERT_GE(step_until([&] { return b->is_sleeping(); }, 300), 0);
    floor->queue_free();
    tree->step_frames(30);
    EXPECT_GT(b->get_position().y, 0.0);
}

// ---------------------------------------------------------------- our own space

struct InertiaCase {
    const char* name;
    bool infinite_inertia;
    bool blocked;
};

class RigidBlockTest : public RigidTest, public ::testing::WithParamInterface<InertiaCase> {};

TEST_P(RigidBlockTest, AKinematicMoveStopsAtARigidBoxWithoutInfiniteInertia) {
    const InertiaCase& c = GetParam();
    solid(Rect2(-500, 0, 1000, 50));
    RigidBody2D* crate = body("Crate", {100, -8}, box({8, 8}));
    crate->set_collision_mask(1); // the floor, not the mover
    // At y = -9 the mover's underside is 1 px above the floor, so its sideways move is not stopped
    // there, yet it still overlaps the crate's height.
    TestMover* m = mover({0, -9}, {8, 8});
    m->set_collision_layer(2);
    tree->step_frames(30); // the crate settles
    Ref<KinematicCollision2D> hit;
    m->tick = [&](TestMover& self, double delta) {
        // The mover advances 300 / 60 = 5 px per frame and stops trying after its first hit, so
        // the stored collision is the first one. Unblocked, 30 frames bring it to 150 px, past the
        // 120 checked below. The lambda captures locals by reference, so no frame may run after
        // they go out of scope.
        if (!hit) hit = self.move_and_collide(Vector2(300, 0) * delta, c.infinite_inertia);
    };
    tree->step_frames(30);
    if (c.blocked) {
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->get_collider(), crate);
        // Both boxes are 8 px from centre to side, so their centres are 16 px apart when they
        // touch.
        EXPECT_NEAR(m->get_position().x, crate->get_position().x - 16, 0.5);
    } else {
        EXPECT_FALSE(hit && hit->get_collider() == crate);
        EXPECT_GT(m->get_position().x, 120);
    }
}

INSTANTIATE_TEST_SUITE_P(Inertia, RigidBlockTest,
                         ::testing::Values(InertiaCase{"Finite", false, true}, InertiaCase{"Infinite", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidTest, AreasSeeRigidBodies) {
    Area2D* zone = area({0, 100}, {50, 20});
    RigidBody2D* b = ball({0, 0});
    ASSERT_GE(step_until([&] { return zone->overlaps_body(b); }, 180), 0);
    // The zone's upper edge is at y = 80 and the ball's radius is 8, so the overlap starts near y
    // = 72. One more pixel is allowed, and a report much too early fails.
    EXPECT_GT(b->get_position().y, 100 - 20 - 8 - 1);
}

TEST_F(RigidTest, OnlyTheMapAroundRigidBodiesIsMirrored) {
    tile_floor(-400, 400, 0); // 12800 px of floor
    RigidBody2D* b = ball({8, -20});
    tree->step_frames(60);
    size_t near = world()->get_chunk_count();
    EXPECT_GE(near, 1u);
    EXPECT_LE(near, 9u);
    EXPECT_NEAR(b->get_position().y, -8, 1.0);
    // Thrown along the floor, it finds floor wherever it goes.
    b->set_friction(0.0);
    // Five seconds at 1200 px/s is 6000 px, which keeps the ball short of the floor's end at x =
    // 6416. It has to be carried by parts of the map that were far from it at the start.
    b->set_linear_velocity({1200, 0});
    tree->step_frames(300);
    EXPECT_GT(b->get_position().x, 4000);
    EXPECT_NEAR(b->get_position().y, -8, 1.0);
    // With no rigid body left, nothing stays mirrored.
    b->queue_free();
    // The freeing is queued, so frames have to run before the body is gone and the count can drop.
    tree->step_frames(2);
    EXPECT_EQ(world()->get_chunk_count(), 0u);
}

// ---------------------------------------------------------------- layers and masks

struct MaskCase {
    const char* name;
    uint32_t mask;
    bool exception;
    bool lands;
};

class RigidMaskTest : public RigidTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RigidMaskTest, OnlyWhatItsMaskHoldsStopsIt) {
    const MaskCase& c = GetParam();
    StaticBody2D* floor = solid(Rect2(-100, 0, 200, 50));
    // The floor is on bit 20 alone. SameLowBits gives the ball a mask with its own layer bit,
    // which must not be mistaken for the floor's.
    floor->set_collision_layer(1u << 20);
    floor->set_collision_mask(0xFFFFFFFFu); // a solid's own mask does not matter
    RigidBody2D* b = ball({0, -20});
    b->set_collision_layer(1u << 4);
    b->set_collision_mask(c.mask);
    if (c.exception) b->add_collision_exception_with(floor);
    tree->step_frames(120);
    // Without a landing the ball must be clear of the floor: its bottom is at y = 50, so a centre
    // beyond 58 is fully below it.
    if (c.lands) EXPECT_NEAR(b->get_position().y, -8, 1.0);
    else EXPECT_GT(b->get_position().y, 60);
}

INSTANTIATE_TEST_SUITE_P(Masks, RigidMaskTest,
                         ::testing::Values(MaskCase{"HighBit", 1u << 20, false, true},
                                           MaskCase{"SameLowBits", 1u << 4, false, false},
                                           MaskCase{"TopBit", 1u << 31, false, false},
                                           MaskCase{"Excepted", 1u << 20, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidTest, TwoRigidBodiesCollideWhenEitherMaskSeesTheOther) {
    // Each pair: the upper body falls on the lower one, which rests on a floor both see.
    solid(Rect2(-500, 0, 1000, 50))->set_collision_layer(1u << 30);
    struct Pair {
        // In the first pair neither mask holds bit 17, the layer of both boxes. In the second only
        // the lower one sees the other, in the third only the upper one.
        uint32_t low_mask, high_mask;
        bool stacked;
    } pairs[] = {{1u << 30, 1u << 30, false}, {(1u << 30) | (1u << 17), 1u << 30, true},
                 {1u << 30, (1u << 30) | (1u << 17), true}};
    std::vector<RigidBody2D*> highs;
    for (int i = 0; i < 3; ++i) {
        // Pairs stand 200 px apart and the boxes are 16 px wide, so one pair does not disturb the
        // next.
        RigidBody2D* low = body("Low", {-200.0 + 200 * i, -8}, box({8, 8}));
        RigidBody2D* high = body("High", {-200.0 + 200 * i, -40}, box({8, 8}));
        low->set_collision_layer(1u << 17);
        high->set_collision_layer(1u << 17);
        low->set_collision_mask(pairs[i].low_mask);
        high->set_collision_mask(pairs[i].high_mask);
        highs.push_back(high);
    }
    tree->step_frames(120);
    // A stacked upper box rests at -8 - 16 = -24. Where the two ignore each other it falls through
    // the lower one and shares its height at -8.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(highs[size_t(i)]->get_position().y, pairs[i].stacked ? -24.0 : -8.0, 1.5) << "pair " << i;
}

// ---------------------------------------------------------------- one-way tiles

TEST_F(RigidTest, ABallThrownUpThroughAOneWayTileLandsOnIt) {
    tile_floor(-4, 4, -4, true); // a one-way ledge, top at y = -64
    solid(Rect2(-500, 0, 1000, 50));
    RigidBody2D* b = ball({0, -8});
    // The ledge fills y from -64 to -48 and the ball starts below it. A tile solid from both sides
    // would stop it at the underside, so ending on top needs both the free way up and the landing
    // on the way down.
    b->set_linear_velocity({0, -220}); // would rise about 250 px
    tree->step_frames(420);
    EXPECT_NEAR(b->get_position().y, -64 - 8, 1.0);
}

// ---------------------------------------------------------------- repeatable runs

namespace {
uint64_t mix(uint64_t h, double v) {
    // The bit pattern of the number goes in, not a rounded value, so a difference in the last bit
    // already changes the result of this step. Values must be mixed in the same order in both
    // runs.
    h ^= std::bit_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
} // namespace

TEST_F(RigidTest, TheSameRunTwiceEndsInTheSameState) {
    auto run = [&]() {
        // The old tree is destroyed before the new one is built. Assigning straight away would
        // build the second while the first still exists. The log from SetUp hung in the first tree
        // and must not be used from here on.
        tree.reset();
        tree = std::make_unique<SceneTree>();
        tile_floor(-20, 20, 2);
        solid(Rect2(200, -200, 40, 240));
        std::vector<RigidBody2D*> bodies;
        for (int i = 0; i < 12; ++i) {
            // Odd indices give balls and even ones crates, with sizes and places worked out from i
            // alone, so both runs get the same input. For i = 3 it is a ball of radius 5 at (-75,
            // -81).
            RigidBody2D* b = i % 2 ? ball({-150.0 + 25 * i, -60.0 - 7 * i}, 5 + i % 3)
                                   : body("Crate", {-150.0 + 25 * i, -80.0 - 5 * i}, box({6, 4.0 + i % 4}));
            b->set_bounce(0.1 * (i % 4));
            b->set_gravity_scale(1 + i % 3);
            b->apply_impulse({1, 2}, {40.0 * (i % 5) - 80, -30.0 * (i % 3)});
            bodies.push_back(b);
        }
        tree->step_frames(300);
        uint64_t h = 0;
        for (RigidBody2D* b : bodies) {
            h = mix(h, b->get_position().x);
            h = mix(h, b->get_position().y);
            h = mix(h, b->get_rotation());
            h = mix(h, b->get_linear_velocity().x);
            h = mix(h, b->get_linear_velocity().y);
            h = mix(h, b->get_angular_velocity());
        }
        // The hash is a plain number, so the tree can go before the return and the next run starts
        // without it.
        tree.reset();
        return h;
    };
    uint64_t first = run();
    uint64_t second = run();
    // The comparison is exact: state carried over from the first run, or an order of work that
    // varies, could show up as a different hash.
    EXPECT_EQ(first, second);
    // The runs leave no tree behind, so the fixture gets an empty one again, and the pointer to
    // the log of the destroyed tree is cleared.
    tree = std::make_unique<SceneTree>();
    log = nullptr;
}

} // namespace eng
