// The space as a whole: one per tree, the order of its work within a step, far-off and broken
// coordinates, and the same run giving the same state.

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/physics/rigid_body2d.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"
#include "engine/ui/control.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

// Steps whole scene trees and checks what the physics space reports from within and between steps.
// The first tests pin down the space's lifetime, the order of work in a step, unusable coordinates
// and the listing order of overlaps. Two larger fixtures then build a busy room, run it twice in
// fresh trees with different heap padding, and compare either a hash of exact bits or a text log
// of signals, rays and positions. The last tests move things after the space has been read and
// expect the next query to see them. Randomness comes from one global generator that each run
// seeds first, so the order of creation and of draws is part of the result.
class SpaceTest : public PhysicsWorld {};

TEST_F(SpaceTest, EachTreeHasItsOwnSpaceThatGoesWithIt) {
    auto* body = solid(Rect2(0, 0, 10, 10));
    PhysicsSpace2D* space = PhysicsSpace2D::of(body);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(PhysicsSpace2D::of_tree(tree.get()), space);
    Node* loose = make<Node>("Loose");
    EXPECT_EQ(PhysicsSpace2D::of(loose), nullptr);
    loose->free();

    auto other = std::make_unique<SceneTree>();
    PhysicsSpace2D* second = PhysicsSpace2D::of_tree(other.get());
    EXPECT_NE(second, space);
    EXPECT_TRUE(second->intersect_point({5, 5}).empty());
    EXPECT_EQ(space->intersect_point({5, 5}).size(), 1u);
    // The id is taken while the space exists. After the reset the pointer would dangle, whereas an
    // id can still be looked up and found dead.
    ObjectID gone = second->get_instance_id();
    other.reset();
    EXPECT_FALSE(is_instance_valid(gone));
}

// The mover starts 300 px from the area and is put inside it by the step callback. A signal in
// that same step therefore shows that areas are evaluated after step callbacks. In the second step
// the mover is already inside, so no new entry is signalled, and the removed callback stays
// silent.
TEST_F(SpaceTest, StepCallbacksRunAfterThePhysicsCallbacksAndBeforeAreas) {
    std::vector<std::string> order;
    TestMover* m = mover({0, 0});
    m->tick = [&](TestMover&, double) { order.push_back("callback"); };
    Area2D* a = area({300, 0});
    a->connect("body_entered", Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
                   order.push_back("signal");
                   return {};
               }));
    PhysicsSpace2D* space = PhysicsSpace2D::of(m);
    int id = space->add_step_callback([&](double) {
        order.push_back("step");
        m->set_position({300, 0}); // moved by the rigid layer, say: the area sees it this step
    });
    tree->step_frame();
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "step", "signal"}));
    space->remove_step_callback(id);
    order.clear();
    tree->step_frame();
    EXPECT_EQ(order, (std::vector<std::string>{"callback"}));
}

TEST_F(SpaceTest, BrokenCoordinatesNeitherCrashNorHit) {
    solid(Rect2(-100, 0, 200, 20));
    TestMover* lost = mover({NAN, 0});
    lost->tick = [](TestMover& b, double) { b.move_and_slide({0, 100}, Vector2::UP); };
    // This height is finite, unlike the NAN above, so it tests huge values separately from values
    // that fail every comparison.
    Area2D* far = area({0, -1e300});
    Area2D* here = area({0, 10});
    tree->step_frames(3);
    EXPECT_FALSE(lost->is_on_floor());
    EXPECT_TRUE(far->get_overlapping_bodies().empty());
    EXPECT_EQ(here->get_overlapping_bodies().size(), 1u); // the floor, not the lost body
    PhysicsRayResult hit;
    EXPECT_FALSE(PhysicsSpace2D::of(here)->intersect_ray({NAN, 0}, {0, 50}, hit));
}

TEST_F(SpaceTest, OverlapsListInJoinOrder) {
    Area2D* zone = area({0, 0}, {50, 50});
    std::vector<Node*> bodies;
    // Bodies join from right to left (x = 20, 10, 0, -10, -20), so a list sorted by position would
    // come out reversed and fail the check below.
    for (int i = 0; i < 5; ++i) bodies.push_back(mover({double(20 - 10 * i), 0}));
    tree->step_frame();
    Array found = zone->get_overlapping_bodies();
    ASSERT_EQ(found.size(), bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(found[i].to_object(), bodies[i]);
}

// A room of bouncing movers and areas; the state after a run, as a hash of exact bits.
class DeterminismTest : public PhysicsWorld {
protected:
    // Builds the room, steps it 300 times and returns the hash. The result must depend on the seed
    // and not on where objects lie in memory, which is what junk varies.
    uint64_t run(int junk) {
        // Allocations before the run move every later object to other addresses.
        std::vector<std::unique_ptr<char[]>> padding;
        // Block sizes grow by 16 bytes; run(257) takes blocks from 48 to 4144 bytes. They are held
        // until run() returns, so the room's objects cannot reuse their space.
        for (int i = 0; i < junk; ++i) padding.push_back(std::make_unique<char[]>(size_t(48 + i * 16)));

        global_random().seed(99);
        solid(Rect2(-400, 200, 800, 40));
        solid(Rect2(-440, -400, 40, 640));
        solid(Rect2(400, -400, 40, 640));
        solid_polygon({{-200, 200}, {-100, 100}, {-100, 200}});
        solid(Rect2(50, 80, 120, 10), true);
        uint64_t hash = 1469598103934665603ull;
        // Multiplying after each XOR makes the order count: the same values mixed in another order
        // give another hash, so a swap of two signals shows up.
        auto mix = [&](uint64_t v) {
            hash ^= v;
            hash *= 1099511628211ull;
        };
        std::vector<TestMover*> movers;
        for (int i = 0; i < 30; ++i) {
            // Braced initialisers are evaluated left to right, so x is drawn before y. Plain
            // function arguments would leave that order to the compiler, and the seed would no
            // longer fix the room.
            TestMover* m = mover({global_random().randf_range(-350, 350), global_random().randf_range(-300, 150)},
                                 {6, 9});
            m->set_collision_layer(2);
            // Bits 0 and 1: movers collide with the room and with one another, so the order in
            // which they move affects where they end up.
            m->set_collision_mask(1 | 2);
            m->velocity = {global_random().randf_range(-200, 200), global_random().randf_range(-400, 0)};
            m->tick = [](TestMover& b, double delta) {
                b.velocity.y += GRAVITY * delta;
                // The slide removes the part of the velocity that runs into a wall, so the bounce
                // has to reverse the speed saved before the move.
                Vector2 before = b.velocity;
                b.velocity = b.move_and_slide(b.velocity, Vector2::UP);
                if (b.is_on_wall()) b.velocity.x = -before.x;
                // The generator is drawn from just when the body is on a floor. One differing
                // floor contact thus shifts all later draws, and a small divergence spreads
                // through the room.
                if (b.is_on_floor() && global_random().randf() < 0.05) b.velocity.y = -350;
            };
            movers.push_back(m);
        }
        for (int i = 0; i < 20; ++i) {
            Area2D* a = area({global_random().randf_range(-350, 350), global_random().randf_range(-300, 150)}, {20, 20});
            a->set_collision_mask(2);
            // The handler refers to hash and mix, which are locals of run(), so this tree may be
            // stepped only while run() is active.
            a->connect("body_entered", Callable::from_function(nullptr, [&, i](std::span<const Value> args) -> Value {
                           mix(uint64_t(i) * 31 + 1);
                           mix(std::bit_cast<uint64_t>(static_cast<Node2D*>(args[0].to_object())->get_position().x));
                           return {};
                       }));
        }
        tree->step_frames(300);
        for (TestMover* m : movers) {
            // Raw bits are mixed, not rounded values, so a difference in the last bit of a
            // coordinate changes the hash.
            mix(std::bit_cast<uint64_t>(m->get_position().x));
            mix(std::bit_cast<uint64_t>(m->get_position().y));
            mix(m->is_on_floor() ? 7 : 3);
        }
        return hash;
    }
};

TEST_F(DeterminismTest, SameRunSameState) {
    uint64_t first = run(0);
    // The second run needs an empty world; otherwise the first run's bodies would still take part
    // in its collisions.
    tree = std::make_unique<SceneTree>();
    uint64_t second = run(257);
    EXPECT_EQ(first, second);
}

// Runs what the test gives it in every physics step and every idle frame.
class StepScript : public Node2D {
    ENG_CLASS(StepScript, Node2D)
public:
    // Either one may be left empty and is then skipped. Tests also set them to null to stop the
    // script.
    std::function<void(double)> physics, idle;
    void _physics_process(double delta) override {
        if (physics) physics(delta);
    }
    void _process(double delta) override {
        if (idle) idle(delta);
    }
};

// A busy room written down step by step: every area signal in the order it came, what rays find
// and, now and then, where everything stands. Its parts lean on what the space keeps between
// reads: areas riding movers, a lift moved by code and by its moving parent between steps,
// rigid crates, scouts jumping across a tile field too big for the shape cache to hold, areas
// switched off and on, freed, taken out and put back, and a body freed from a signal handler.
class RecordedRoomTest : public PhysicsWorld {
protected:
    static constexpr int FRAMES = 400;
    // Tiles stand 4 x 16 = 64 px apart, so 75 x 75 = 5625 tiles spread over 4800 px each way, from
    // 1600 to 6400.
    static constexpr int FIELD_CELLS = 75;    // a side of the far tile field, one tile every 4 cells
    static constexpr double FIELD_X = 1600.0; // px, where it starts (both ways)

    std::vector<std::string> lines;
    bool recording = false; // off while a tree is torn down

    // The flag is tested before the tree is touched, so signals sent while a tree is being
    // replaced do not read it.
    void note(std::string line) {
        if (recording) lines.push_back("f" + std::to_string(tree->get_physics_frame()) + " " + line);
    }

    // A missing object and one that is not a Node both give "null", since the cast yields null for
    // either.
    static std::string name_of(Object* o) {
        auto* n = dynamic_cast<Node*>(o);
        return n ? n->get_name().str() : std::string("null");
    }
    // Six decimals hide differences below about a millionth of a pixel, so this log is less strict
    // than the bit hash of DeterminismTest.
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        return buf;
    }
    // Uses the global position, so the lift's entry includes the movement of the rig above it.
    std::string where(Node2D* n) {
        Vector2 p = n->get_global_position();
        return n->get_name().str() + " " + num(p.x) + " " + num(p.y);
    }

    // Writes the area's eight enter and exit signals to the log. The name is copied at connection
    // time, so it must be set before this call; a later rename would not reach the log.
    void watch(Area2D* a) {
        std::string who = a->get_name().str();
        for (const char* sig : {"body_entered", "body_exited", "area_entered", "area_exited"}) {
            a->connect(sig, Callable::from_function(nullptr, [this, who, sig](std::span<const Value> args) -> Value {
                note(who + " " + sig + " " + name_of(args[0].to_object()));
                return {};
            }, who + sig));
        }
        for (const char* sig : {"body_shape_entered", "body_shape_exited", "area_shape_entered", "area_shape_exited"}) {
            // These signals carry the object as their second argument, not their first. The two
            // shape indices after it are logged as a pair such as "0/0".
            a->connect(sig, Callable::from_function(nullptr, [this, who, sig](std::span<const Value> args) -> Value {
                note(who + " " + sig + " " + name_of(args[1].to_object()) + " " + std::to_string(args[2].to_int()) +
                     "/" + std::to_string(args[3].to_int()));
                return {};
            }, who + sig));
        }
    }

    // The position is relative to the parent, so an area made under a mover rides along with it.
    // Layer and mask are bit values, not bit numbers: 8 | 2 means bits 3 and 1.
    Area2D* named_area(const std::string& name, Vector2 position, Vector2 extents, uint32_t layer, uint32_t mask,
                       Node* parent = nullptr) {
        auto* a = make<Area2D>(name.c_str(), parent ? parent : root());
        a->set_position(position);
        add_shape(a, box(extents));
        a->set_collision_layer(layer);
        a->set_collision_mask(mask);
        watch(a);
        return a;
    }

    void terrain() {
        auto tiles = Ref<TileSet>::make();
        tiles->create_tile(1);
        // Box sizes are half extents, and the offset of (8, 8) moves the box from the cell's
        // corner to fill it from 0 to 16. Tile 3 below uses (8, 4) twice and so fills just the
        // upper half.
        tiles->tile_add_shape(1, box({8, 8}), Transform2D(0, {8, 8}));
        auto slope = Ref<ConvexPolygonShape2D>::make();
        slope->set_points({{0, 16}, {16, 0}, {16, 16}});
        tiles->create_tile(2);
        tiles->tile_add_shape(2, slope);
        tiles->create_tile(3);
        tiles->tile_add_shape(3, box({8, 4}), Transform2D(0, {8, 4}), true);
        auto* map = make<TileMap>("Terrain", root());
        map->set_cell_size({16, 16});
        map->set_tileset(tiles);
        // Row 20 puts the floor's top at y = 320. With the columns at -30 and 60, the inside of
        // the room runs from x = -464 to 960.
        for (int x = -30; x <= 60; ++x) map->set_cell(x, 20, 1);
        for (int y = 0; y < 20; ++y) {
            map->set_cell(-30, y, 1);
            map->set_cell(60, y, 1);
        }
        for (int x = 0; x <= 10; ++x) map->set_cell(x, 14, 3);
        // Row 19 rests on the floor. Each slope tile climbs 16 px from left to right and ends in a
        // vertical face, so movers meet a ramp from one side and a step from the other.
        map->set_cell(20, 19, 2);
        map->set_cell(40, 19, 2);
        int first = int(FIELD_X / 16);
        for (int gx = 0; gx < FIELD_CELLS; ++gx)
            for (int gy = 0; gy < FIELD_CELLS; ++gy) map->set_cell(first + gx * 4, first + gy * 4, 1);
    }

    // Builds the room, plays the scripted changes for FRAMES frames and returns the log. The order
    // in which nodes are made and random numbers drawn below is part of the recorded result;
    // inserting a node or a draw can change the log.
    std::vector<std::string> run(int junk) {
        std::vector<std::unique_ptr<char[]>> padding;
        for (int i = 0; i < junk; ++i) padding.push_back(std::make_unique<char[]>(size_t(40 + i * 24)));
        lines.clear();
        recording = true;
        global_random().seed(4242);

        // First in the tree, so it runs before every mover each step.
        auto* driver = make<StepScript>("Driver", root());
        terrain();
        auto* rig = make<Node2D>("Rig", root());
        // The rectangle is centred on the origin, so the position set below is the lift's centre
        // within the rig.
        StaticBody2D* lift = solid(Rect2(-24, -4, 48, 8), false, rig);
        lift->set_name("Lift");
        lift->set_position({200, 250});

        std::vector<TestMover*> movers; // freed ones are skipped by id
        std::vector<ObjectID> mover_ids;
        for (int i = 0; i < 14; ++i) {
            TestMover* m = mover({global_random().randf_range(-400, 900), global_random().randf_range(0, 280)}, {6, 9});
            m->set_name("Mover" + std::to_string(i));
            m->set_collision_layer(2);
            m->set_collision_mask(1 | 2);
            m->velocity.x = global_random().randf_range(-150, 150);
            m->tick = [](TestMover& b, double delta) {
                b.velocity.y += GRAVITY * delta;
                Vector2 before = b.velocity;
                // The slope tile rises 16 px over 16 px, which is 45 degrees. A limit of 46 counts
                // it as floor with a degree to spare.
                b.velocity = b.move_and_slide_with_snap(b.velocity, {0, 6}, Vector2::UP, true, 4, deg2rad(46));
                if (b.is_on_wall()) b.velocity.x = -before.x;
                if (b.is_on_floor() && global_random().randf() < 0.04) b.velocity.y = -380;
            };
            // Layer 8 with mask 16 pairs these with the Hit areas, which have layer 16 and look
            // for 8. Hit areas also look for 2, the movers themselves, so one mover can cause both
            // body and area signals.
            named_area("Hurt" + std::to_string(i), {0, -2}, {8, 11}, 8, 16, m);
            movers.push_back(m);
            mover_ids.push_back(m->get_instance_id());
        }
        std::vector<Area2D*> hits;
        for (int i = 0; i < 5; ++i) hits.push_back(named_area("Hit" + std::to_string(i), {-400.0 + 250 * i, 300}, {20, 14}, 16, 8 | 2));
        std::vector<Area2D*> sensors;
        for (int i = 0; i < 10; ++i)
            sensors.push_back(named_area("Sensor" + std::to_string(i), {-300.0 + 120 * i, 290.0 - 18 * (i % 3)}, {40, 30}, 32, 1 | 2 | 32));
        std::vector<Area2D*> scouts;
        // With layer 0 no mask can match them, so scouts report tiles without showing up in other
        // areas. They start in one spot and are scattered by the driver's first step.
        for (int i = 0; i < 24; ++i) scouts.push_back(named_area("Scout" + std::to_string(i), {FIELD_X, FIELD_X}, {10, 10}, 0, 1));
        std::vector<RigidBody2D*> crates;
        for (int i = 0; i < 2; ++i) {
            auto* c = make<RigidBody2D>(("Crate" + std::to_string(i)).c_str(), root());
            c->set_position({500.0 + 60 * i, 100});
            add_shape(c, box({10, 10}));
            c->set_collision_mask(1 | 2);
            crates.push_back(c);
        }
        // A body freed from a handler, while the areas are still sending signals.
        sensors[7]->connect("body_entered", Callable::from_function(nullptr, [](std::span<const Value> args) -> Value {
            // Crates and terrain can enter too, and the cast lets them be. The second test keeps a
            // mover that is already waiting for deletion from being queued again.
            auto* m = dynamic_cast<TestMover*>(args[0].to_object());
            if (m && !m->is_queued_for_deletion()) m->queue_free();
            return {};
        }, "free_on_entry"));

        Area2D* late = nullptr;
        driver->physics = [&](double) {
            int64_t f = int64_t(tree->get_physics_frame());
            double t = double(f) / 60.0;
            // Computed from the frame number, not by adding deltas, so no rounding error builds
            // up. The lift swings between x = 120 and 280 within the rig.
            lift->set_position({200 + 80 * std::sin(t * 1.3), 250});
            for (size_t i = 0; i < hits.size(); ++i) {
                if (!hits[i]->is_inside_tree()) continue;
                hits[i]->set_position({-400.0 + 250 * double(i) + 200 * std::sin(t + double(i)), 300});
            }
            for (Area2D*& s : scouts) {
                // Each remaining scout takes two draws a step from the generator the movers share.
                // Freeing one at frame 200 cuts that from 48 draws to 46 and so changes the
                // movers' later jumps.
                if (!s) continue;
                s->set_position({global_random().randf_range(FIELD_X, FIELD_X + FIELD_CELLS * 64),
                                 global_random().randf_range(FIELD_X, FIELD_X + FIELD_CELLS * 64)});
            }
            // The four toggle periods 37, 23, 41 and 29 are primes whose smallest product is 23 x
            // 29 = 667. After frame 0, no two toggles fall on the same step within this run.
            if (f % 37 == 0) hits[0]->set_monitoring(!hits[0]->is_monitoring());
            if (f % 23 == 0) {
                auto* cs = static_cast<CollisionShape2D*>(hits[2]->get_child(0));
                cs->set_disabled(!cs->is_disabled());
            }
            // Bit 1 is value 2, the movers. The Hurt areas' value 8 stays set, so this area loses
            // and regains bodies while it goes on seeing areas.
            if (f % 41 == 0) hits[3]->set_collision_mask_bit(1, !hits[3]->get_collision_mask_bit(1));
            if (f % 29 == 0) sensors[4]->set_collision_layer(sensors[4]->get_collision_layer() ^ 32);
            // Frees at once, in the middle of the step, unlike the queued frees nearby. Nothing
            // below uses this entry of the vector again.
            if (f == 60) sensors[3]->free();
            if (f == 90) movers[2]->queue_free();
            if (f == 120) late = named_area("Late", {300, 300}, {200, 40}, 16, 2 | 8);
            if (f == 150) root()->remove_child(hits[1]);
            // The loop above has already skipped this area in this step, so it returns where it
            // stood at frame 150 and jumps to its current place one step later.
            if (f == 180) root()->add_child(hits[1]);
            if (f == 200) {
                scouts[5]->free();
                scouts[5] = nullptr;
            }
            if (f == 260 && late) late->queue_free();

            PhysicsSpace2D* space = PhysicsSpace2D::of(driver);
            PhysicsRayResult hit;
            if (space->intersect_ray({-450, 200 + 20 * std::sin(t)}, {950, 320}, hit))
                note("ray " + name_of(hit.collider) + " " + std::to_string(hit.shape) + " " + num(hit.position.x));
            // Aims at the middle of one tile column per step, wrapping after 75. Frame 76 gives
            // column 1 and x = 1600 + 8 + 64 = 1672; the ray starts 40 px above the first row.
            double fx = FIELD_X + 8 + 64 * double(f % FIELD_CELLS);
            if (space->intersect_ray({fx, FIELD_X - 40}, {fx, FIELD_X + 200}, hit))
                note("field ray " + std::to_string(hit.shape) + " " + num(hit.position.y));
        };
        auto* idler = make<StepScript>("Idler", root());
        idler->idle = [&](double) {
            double t = double(tree->get_frame()) / 60.0;
            // Runs in the idle frame, so the lift's parent moves between physics steps. The lift's
            // own position does not change then, and the space has to notice the change from
            // above.
            rig->set_position({20 * std::sin(t * 0.7), 0});
            sensors[0]->set_position({-300 + 30 * std::sin(t * 2), 290});
        };

        for (int f = 0; f < FRAMES; ++f) {
            tree->step_frame();
            if (f % 10 != 0) continue;
            std::string state = "at";
            // A freed mover is no longer found by its id and drops out of the line, so a body lost
            // too early or too late shows up as a difference.
            for (ObjectID id : mover_ids)
                if (auto* m = dynamic_cast<TestMover*>(ObjectDB::get(id)))
                    state += " " + where(m) + (m->is_on_floor() ? " floor" : " air");
            for (RigidBody2D* c : crates) state += " " + where(c);
            state += " " + where(lift);
            note(state);
        }
        recording = false;
        // Returns a copy of the member, so clearing it at the start of the next run leaves the
        // caller's log intact.
        return lines;
    }
};

// The two logs are compared line by line first, so a failure names the first line that differs.
// Once they agree, a digest of one of them stands for both.
TEST_F(RecordedRoomTest, SteppedTwiceGivesTheSamePositionsAndSignalOrder) {
    const std::string RECORDED = "a68cfd2d2be78fb1";
    std::vector<std::string> first = run(0);
    tree = std::make_unique<SceneTree>();
    std::vector<std::string> second = run(301);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i;

    // The same as the run recorded before the space last changed inside. A deliberate change in
    // what the room does prints the new digest and writes the log it got; diff it with the log of
    // the commit before and look at every change before taking the new digest.
    uint64_t digest = 1469598103934665603ull;
    for (const std::string& line : first) {
        // The cast to an unsigned byte gives the same digest whether plain char is signed or not.
        // The newline mixed in after each line makes line breaks count: "ab", "c" differs from
        // "a", "bc".
        for (char ch : line) digest = (digest ^ uint8_t(ch)) * 1099511628211ull;
        digest = (digest ^ uint8_t('\n')) * 1099511628211ull;
    }
    char hex[17];
    // Padding with zeros to 16 digits keeps the text comparable when the digest has leading zeros;
    // the buffer has one more place for the terminator.
    std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
    if (std::string(hex) == RECORDED) return;
    std::string path = ::testing::TempDir() + "recorded_room.actual.txt";
    // If the log cannot be opened, the test still fails with the digest below.
    if (FILE* out = std::fopen(path.c_str(), "w")) {
        for (const std::string& line : first) std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
    ADD_FAILURE() << "digest " << hex << " instead of " << RECORDED << "; the log is in " << path;
}

// Whatever way a body is brought into an area, the area sees it at the next step: between steps,
// and within a step after its first query (when the space has read everything once already).
class SeenChangeTest;

// Splits a case into setup and change: make builds the nodes and hands the body back through the
// reference, and the function it returns is run later, at the moment the test picks.
struct ChangeCase {
    const char* name;
    // Makes the body somewhere outside the zone (which spans x 184..216) and returns the change
    // that brings it in.
    std::function<std::function<void()>(SeenChangeTest& room, StaticBody2D*& body)> make;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing parameter would be
// printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// The bool chooses the moment of the change: true for the middle of a step, false for between
// steps. The helpers are public because the cases are lambdas outside the class.
class SeenChangeTest : public PhysicsWorld, public ::testing::WithParamInterface<std::tuple<ChangeCase, bool>> {
public:
    Node* top() const { return root(); }
    template <class T>
    T* node(const char* name, Node* parent) {
        return make<T>(name, parent);
    }
    // Left out of the tree with a null parent.
    StaticBody2D* body_under(Node* parent, Vector2 at, Vector2 extents = {8, 8}) {
        auto* b = make<StaticBody2D>("Body", parent);
        b->set_position(at);
        add_shape(b, box(extents));
        return b;
    }
};

TEST_P(SeenChangeTest, AreaSeesTheBodyItWasBroughtInto) {
    const auto& [change_case, mid_step] = GetParam();
    auto* driver = make<StepScript>("Driver", root());
    Area2D* zone = area({200, 0});
    StaticBody2D* body = nullptr;
    std::function<void()> change = change_case.make(*this, body);
    tree->step_frames(2);
    // Checks that the body starts outside, so an overlap at the end can be due to nothing but the
    // change.
    ASSERT_FALSE(zone->overlaps_body(body));
    if (mid_step) {
        driver->physics = [&](double) {
            // The point is far from everything; the query is made for its effect of having the
            // space read the world before the change.
            PhysicsSpace2D::of(driver)->intersect_point({-1000, -1000}); // the step's first read
            change();
            // Makes the change happen once. It has to be the last statement, because the
            // assignment destroys the lambda that is running.
            driver->physics = nullptr;
        };
    } else {
        change();
    }
    tree->step_frame();
    EXPECT_TRUE(zone->overlaps_body(body));
}

namespace {
// Each case ends with the body reaching the zone through a different route: its own transform, an
// ancestor's, its shape node, the shape resource or a flag. The returned lambdas capture pointers
// by value, since they run after make has returned.
const ChangeCase CHANGE_CASES[] = {
    {"GrandparentMoved",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* a = t.node<Node2D>("A", t.top());
         auto* b = t.node<Node2D>("B", a);
         body = t.body_under(b, {0, 0});
         return [a] { a->set_position({200, 0}); };
     }},
    {"ShapeNodeMoved",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         body = t.body_under(t.top(), {0, 0});
         auto* shape = static_cast<Node2D*>(body->get_child(0));
         // The body itself stays at the origin; just its child moves, so looking at the body's
         // transform alone would miss this.
         return [shape] { shape->set_position({200, 0}); };
     }},
    {"ShapeResourceGrown",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         // With a half width of 8 the right edge is at 178, short of the zone's 184. Growing it to
         // 20 moves the edge to 190 while no node moves at all.
         body = t.body_under(t.top(), {170, 0});
         auto shape = Ref<RectangleShape2D>::make();
         shape->set_extents({8, 8});
         static_cast<CollisionShape2D*>(body->get_child(0))->set_shape(shape);
         return [shape] { shape->set_extents({20, 8}); };
     }},
    {"ToplevelSwitchedOff",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* parent = t.node<Node2D>("Parent", t.top());
         parent->set_position({200, 0});
         body = t.body_under(parent, {0, 0});
         // As a toplevel the body ignores its parent's offset and stands at the origin. Switching
         // that off brings it to x = 200 without any position being set.
         body->set_as_toplevel(true);
         StaticBody2D* b = body;
         return [b] { b->set_as_toplevel(false); };
     }},
    {"ParentMovedAfterToplevelWentOff",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* parent = t.node<Node2D>("Parent", t.top());
         body = t.body_under(nullptr, {0, 0});
         body->set_as_toplevel(true); // joins the space building on nothing above it
         parent->add_child(body);
         body->set_as_toplevel(false);
         return [parent] { parent->set_position({200, 0}); };
     }},
    {"ControlAboveMoved",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* panel = t.node<Control>("Panel", t.top());
         body = t.body_under(panel, {0, 0});
         // The parent here is a Control, not a Node2D, so its movement has to reach the body by
         // way of another node type.
         return [panel] { panel->set_position({200, 0}); };
     }},
    {"ShapeEnabled",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         body = t.body_under(t.top(), {200, 0});
         auto* shape = static_cast<CollisionShape2D*>(body->get_child(0));
         shape->set_disabled(true);
         return [shape] { shape->set_disabled(false); };
     }},
    {"ParentTurned",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* pivot = t.node<Node2D>("Pivot", t.top());
         pivot->set_position({100, 0});
         body = t.body_under(pivot, {-100, 0});
         // The body is at 100 - 100 = 0 in the world. Half a turn about the pivot swings it to 100
         // + 100 = 200.
         return [pivot] { pivot->set_rotation(M_PI); };
     }},
    {"ParentScaled",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* parent = t.node<Node2D>("Parent", t.top());
         body = t.body_under(parent, {100, 0});
         // The local offset of 100 is doubled by the parent's scale and becomes 200.
         return [parent] { parent->set_scale({2, 2}); };
     }},
    {"GlobalTransformSet",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         auto* parent = t.node<Node2D>("Parent", t.top());
         parent->set_position({-50, 30});
         body = t.body_under(parent, {0, 0});
         StaticBody2D* b = body;
         // The parent stands at (-50, 30), so reaching (200, 0) in the world takes a local
         // position of (250, -30).
         return [b] { b->set_global_transform(Transform2D(0.0, {200, 0})); };
     }},
    {"Translated",
     [](SeenChangeTest& t, StaticBody2D*& body) -> std::function<void()> {
         body = t.body_under(t.top(), {0, 0});
         StaticBody2D* b = body;
         return [b] { b->translate({200, 0}); };
     }},
};
} // namespace

// Crosses the 11 cases with both moments for 22 tests.
INSTANTIATE_TEST_SUITE_P(Changes, SeenChangeTest, ::testing::Combine(::testing::ValuesIn(CHANGE_CASES), ::testing::Bool()),
                         [](const auto& p) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so the moment is appended, as in
                             // "ParentTurnedMidStep".
                             return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "MidStep" : "BetweenSteps");
                         });

// A wall moved by code after the step's first read is hit where it is now by a ray that crosses
// both places, and by a mover's sweep.
TEST_F(SpaceTest, WallMovedAfterTheFirstReadIsFoundWhereItIsNow) {
    // Made before the mover, so its callback moves the wall before the mover sweeps in the same
    // step.
    auto* driver = make<StepScript>("Driver", root());
    StaticBody2D* wall = solid(Rect2(90, -50, 20, 100));
    TestMover* m = mover({0, 0}, {8, 8});
    double ray_hit = 0;
    driver->physics = [&](double) {
        PhysicsSpace2D* space = PhysicsSpace2D::of(driver);
        space->intersect_point({-1000, -1000});
        // The body's position is the rectangle's centre, so moving it from x = 100 to 110 shifts
        // the left face from 90 to 100. A stale wall would give a ray hit at 90.
        wall->set_position({110, 0});
        PhysicsRayResult hit;
        // The ray runs at y = -20, clear of the mover, which reaches up to -8. A miss leaves
        // ray_hit at 0 and fails the check.
        if (space->intersect_ray({0, -20}, {300, -20}, hit)) ray_hit = hit.position.x;
    };
    m->tick = [](TestMover& b, double) { b.move_and_collide({150, 0}); };
    tree->step_frame();
    EXPECT_DOUBLE_EQ(ray_hit, 100.0);
    EXPECT_NEAR(m->get_position().x, 100.0 - 8.0, 0.1);
}

} // namespace eng
