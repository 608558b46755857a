// Areas: when enter and exit signals arrive, and what switching monitoring, shapes and layers
// does to them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/area2d.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"
#include "tests/support/physics_world.hpp"

namespace eng {

// Writes down every overlap signal of an area as text, with the physics frame it came in and
// how many physics callbacks of that frame had run.
class AreaLog : public Node {
    ENG_CLASS(AreaLog, Node)
public:
    // These three lists run in parallel: entry i of each belongs to the same signal. _note adds to
    // all of them and clear() empties all of them, so an index into one is good for the others.
    std::vector<std::string> lines;
    std::vector<uint64_t> frames;
    std::vector<int> ticks_seen;
    // Optional and not owned. While it is null, _note records -1 as the tick count.
    TestMover* clock = nullptr;
    // Several logs may also write to one list, each line after the log's name, to show their order.
    std::vector<std::string>* shared = nullptr;

    // May be called for more than one area. The lines do not name the area they came from, so a
    // test that watches two with one log has to keep them apart by what they meet.
    void watch(Area2D* a) {
        a->connect("body_entered", callable_mp(this, &AreaLog::_body_entered));
        a->connect("body_exited", callable_mp(this, &AreaLog::_body_exited));
        a->connect("area_entered", callable_mp(this, &AreaLog::_area_entered));
        a->connect("area_exited", callable_mp(this, &AreaLog::_area_exited));
        a->connect("body_shape_entered", callable_mp(this, &AreaLog::_body_shape_entered));
        a->connect("body_shape_exited", callable_mp(this, &AreaLog::_body_shape_exited));
        a->connect("area_shape_entered", callable_mp(this, &AreaLog::_area_shape_entered));
        a->connect("area_shape_exited", callable_mp(this, &AreaLog::_area_shape_exited));
    }
    // Leaves clock, shared and the signal connections as they are, so logging goes on with the
    // next signal.
    void clear() {
        lines.clear();
        frames.clear();
        ticks_seen.clear();
    }

private:
    // The name is read while the signal is being handled, so a body that is just being freed must
    // still answer get_name() here. The log itself must be in the tree, because the frame number
    // comes from get_tree().
    void _note(const std::string& what, Object* other) {
        auto* n = dynamic_cast<Node*>(other);
        lines.push_back(what + " " + (n ? n->get_name().str() : std::string("null")));
        // Has to follow the push into lines, since it copies the entry just added.
        if (shared) shared->push_back(get_name().str() + " " + lines.back());
        frames.push_back(get_tree()->get_physics_frame());
        ticks_seen.push_back(clock ? clock->ticks : -1);
    }
    void _body_entered(Object* b) { _note("body_entered", b); }
    void _body_exited(Object* b) { _note("body_exited", b); }
    void _area_entered(Object* a) { _note("area_entered", a); }
    void _area_exited(Object* a) { _note("area_exited", a); }
    // The pair reads other shape, then own shape: "2/0" is shape 2 of the body against shape 0 of
    // the watched area. The leading id is left out of the text.
    void _body_shape_entered(int64_t, Object* b, int64_t shape, int64_t local) {
        _note("body_shape_entered " + std::to_string(shape) + "/" + std::to_string(local), b);
    }
    void _body_shape_exited(int64_t, Object* b, int64_t shape, int64_t local) {
        _note("body_shape_exited " + std::to_string(shape) + "/" + std::to_string(local), b);
    }
    void _area_shape_entered(int64_t id, Object* a, int64_t shape, int64_t local) {
        // The id travels as a signed integer and is cast back before the comparison. It must
        // belong to the same area that is passed along as the object.
        EXPECT_EQ(uint64_t(id), a->get_instance_id().id);
        _note("area_shape_entered " + std::to_string(shape) + "/" + std::to_string(local), a);
    }
    void _area_shape_exited(int64_t, Object* a, int64_t shape, int64_t local) {
        _note("area_shape_exited " + std::to_string(shape) + "/" + std::to_string(local), a);
    }
};

class AreaTest : public PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        // The log exists and is connected before a test runs its first step, so the very first
        // enter is caught. Its name "Log" is also what the join-order test expects in the shared
        // list.
        log = make<AreaLog>("Log", root());
        zone = area({100, 0});
        zone->set_name("Zone");
        log->watch(zone);
    }
    using Lines = std::vector<std::string>;
    AreaLog* log = nullptr;
    Area2D* zone = nullptr;
};

TEST_F(AreaTest, BodyEntersInTheStepItArrivesAfterThePhysicsCallbacks) {
    TestMover* m = mover({0, 0});
    m->set_name("Walker");
    log->clock = m;
    // Ten pixels per callback take the walker to x = 70 after seven and to x = 80 after eight, the
    // first place beyond 76.
    m->tick = [](TestMover& b, double) { b.set_position(b.get_position() + Vector2(10, 0)); };
    // Zone spans x 84..116, the walker 8 px either side: they overlap once x > 76.
    uint64_t expected = 0;
    for (int i = 0; i < 10; ++i) {
        tree->step_frame();
        // Keeps only the first frame in which the walker is far enough. The later steps carry it
        // on to x = 100, still inside, and must add no more lines.
        if (expected == 0 && m->get_position().x > 76) expected = tree->get_physics_frame();
    }
    // An ASSERT, because the checks below index the first entry of the other lists.
    ASSERT_EQ(log->lines, (Lines{"body_entered Walker", "body_shape_entered 0/0 Walker"}));
    EXPECT_EQ(log->frames[0], expected);
    // Every physics callback of that step had run when the signal came.
    EXPECT_EQ(log->ticks_seen[0], int(expected));
    EXPECT_TRUE(zone->overlaps_body(m));
    EXPECT_EQ(zone->get_overlapping_bodies().size(), 1u);
}

TEST_F(AreaTest, BodyLeavingReportsExitOnce) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    log->clear();
    m->set_position({300, 0});
    // One step is enough for the exit; the other two would show a repeated one.
    tree->step_frames(3);
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_exited Walker"}));
    EXPECT_FALSE(zone->overlaps_body(m));
}

TEST_F(AreaTest, MonitoringSwitchedBackOnReportsWhatIsAlreadyInside) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    ASSERT_EQ(log->lines.size(), 2u);
    log->clear();

    zone->set_monitoring(false);
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_exited Walker"}));
    // The list of overlaps has to be emptied along with the exit signals, or a script asking the
    // area would still find the walker.
    EXPECT_TRUE(zone->get_overlapping_bodies().empty());
    log->clear();
    tree->step_frames(3);
    EXPECT_TRUE(log->lines.empty()); // nothing while it does not look

    zone->set_monitoring(true);
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_entered Walker", "body_shape_entered 0/0 Walker"}));
}

TEST_F(AreaTest, MonitoringOffAndOnWithinOneFrameStillHitsAgain) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    log->clear();
    // With no step between the two calls, the walker overlaps both before and after. Comparing
    // only those two states would find no change, yet a full exit followed by a full enter must be
    // reported.
    zone->set_monitoring(false);
    zone->set_monitoring(true);
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_exited Walker", "body_entered Walker",
                                 "body_shape_entered 0/0 Walker"}));
}

TEST_F(AreaTest, ShapeSwitchedOffDeferredThenOnAgain) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    log->clear();
    Node* hurtbox_shape = zone->get_child(0);
    hurtbox_shape->set_deferred("disabled", true);
    tree->step_frame(); // the deferred set lands at the end of this step
    // The shape was still enabled when this step looked for overlaps, so the exit belongs to the
    // next one.
    EXPECT_TRUE(log->lines.empty());
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_exited Walker"}));
    EXPECT_FALSE(zone->has_enabled_shape());
    log->clear();
    // Set directly this time, so the very next step already sees the shape again.
    hurtbox_shape->set("disabled", false);
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_entered Walker", "body_shape_entered 0/0 Walker"}));
}

TEST_F(AreaTest, FreedShapeReportsItsExit) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    add_shape(m, box({4, 4}), {0, 20}); // a second shape, outside the zone
    add_shape(m, box({4, 4}), {4, 0});  // a third, inside it
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"body_entered Walker", "body_shape_entered 0/0 Walker", "body_shape_entered 2/0 Walker"}));
    log->clear();
    // The remaining shapes move down by one: 1 becomes 0 and 2 becomes 1. The shape still inside
    // therefore leaves as 2/0 and enters as 1/0 without having moved, and no body_exited may come
    // between.
    m->get_child(0)->free();
    tree->step_frame();
    // Shape numbers follow the children that are left; the body stays while one shape is inside.
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_shape_exited 2/0 Walker",
                                 "body_shape_entered 1/0 Walker"}));
    log->clear();
    // Child 1 is now the shape that was added last, the only one still inside. Two steps leave
    // room for the queued removal and for the exit that follows it.
    m->get_child(1)->queue_free();
    tree->step_frames(2);
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 1/0 Walker", "body_exited Walker"}));
}

TEST_F(AreaTest, FreedBodyReportsItsExitAtOnceWhileStillUsable) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    log->clear();
    // The signals must arrive before free() returns, as no step runs before the check. The step
    // further down then makes sure that the exit is not reported a second time.
    m->free();
    EXPECT_EQ(log->lines, (Lines{"body_shape_exited 0/0 Walker", "body_exited Walker"}));
    tree->step_frame();
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(AreaTest, FreedBodyIsReportedByTheAreasHoldingItInJoinOrder) {
    std::vector<std::string> order;
    std::vector<AreaLog*> logs{log};
    // The name goes to the log, not to the area, so the expected lines start with the log's name.
    // Each call adds one area and one log of its own.
    auto watched = [&](const char* name, Vector2 at) {
        Area2D* a = area(at);
        logs.push_back(make<AreaLog>(name, root()));
        logs.back()->watch(a);
        return a;
    };
    Area2D* second = watched("Second", {100, 0});
    Area2D* gone = watched("Gone", {100, 0});
    watched("Third", {100, 0});
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    // The second one lets go and takes hold again; the freed one says nothing later, and the one
    // made after it (which may get its place in the space) holds nothing.
    second->set_monitoring(false);
    // This step lets the second area really drop the walker. It takes hold again later than the
    // third one did, yet is still expected ahead of it, so the order does not follow when each
    // overlap began.
    tree->step_frame();
    second->set_monitoring(true);
    gone->free();
    tree->step_frame();
    watched("Late", {400, 0});
    tree->step_frame();
    // Connected only now, so that the enters and exits of the earlier steps stay out of the order
    // being checked.
    for (AreaLog* l : logs) l->shared = &order;
    m->free();
    for (AreaLog* l : logs) l->shared = nullptr; // the tree outlives `order`
    EXPECT_EQ(order, (Lines{"Log body_shape_exited 0/0 Walker", "Log body_exited Walker",
                            "Second body_shape_exited 0/0 Walker", "Second body_exited Walker",
                            "Third body_shape_exited 0/0 Walker", "Third body_exited Walker"}));
}

TEST_F(AreaTest, LayersDecideWhatIsSeenAndMayChangeAtRunTime) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    // Clears every layer first, so that bit 4 is the only one left and the zone's starting mask
    // does not match it.
    m->set_collision_layer(0);
    m->set_collision_layer_bit(4, true);
    tree->step_frame();
    EXPECT_TRUE(log->lines.empty());
    zone->set_collision_mask_bit(4, true);
    tree->step_frame();
    EXPECT_EQ(log->lines.front(), "body_entered Walker");
    log->clear();
    // The overlap was made by changing the zone's mask and is now ended by changing the body's
    // layer: a change on either side must be noticed without any movement.
    m->set_collision_layer_bit(4, false);
    tree->step_frame();
    EXPECT_EQ(log->lines.back(), "body_exited Walker");
}

TEST_F(AreaTest, AreasSeeMonitorableAreasOnly) {
    Area2D* hitbox = area({100, 10});
    hitbox->set_name("Hitbox");
    // Switched on the area being looked at, not on the one looking. Only the zone is logged, so
    // whatever the hitbox itself sees does not show up in the lines.
    hitbox->set_monitorable(false);
    tree->step_frame();
    EXPECT_TRUE(log->lines.empty());
    hitbox->set_monitorable(true);
    tree->step_frame();
    EXPECT_EQ(log->lines, (Lines{"area_entered Hitbox", "area_shape_entered 0/0 Hitbox"}));
    EXPECT_EQ(zone->get_overlapping_areas().size(), 1u);
    EXPECT_TRUE(zone->overlaps_area(hitbox));
    EXPECT_TRUE(zone->get_overlapping_bodies().empty());
    log->clear();
    // A freed area, like a freed body, reports its exit at once, with no step in between.
    hitbox->free();
    EXPECT_EQ(log->lines, (Lines{"area_shape_exited 0/0 Hitbox", "area_exited Hitbox"}));
}

TEST_F(AreaTest, AreaMadeAtRunTimeWithACopiedShape) {
    // A circle area made in code, as a photo overlay or a breakable wall does.
    auto* wall = solid(Rect2(290, 190, 20, 20));
    wall->set_name("Wall");
    auto* probe = make<Area2D>("Probe");
    auto* cs = make<CollisionShape2D>("Collision", probe);
    auto source = box({10, 10});
    cs->set_shape(Ref<Shape2D>(source->duplicate().cast<Shape2D>()));
    probe->set_position({500, 200});
    // The probe gets its shape and its position while still outside the tree, so its first step
    // already sees it at x = 500, well clear of the wall at 290..310.
    root()->add_child(probe);
    // The same log now watches both areas. The zone at x = 100 is nowhere near the wall, so the
    // line about the wall comes from the probe.
    log->watch(probe);
    tree->step_frame();
    EXPECT_TRUE(log->lines.empty());
    probe->set_position({300, 200});
    tree->step_frame();
    EXPECT_EQ(log->lines.front(), "body_entered Wall");
    // Changing the original does not change the copy.
    source->set_extents({1, 1});
    EXPECT_EQ(cs->get_shape().cast<RectangleShape2D>()->get_extents(), Vector2(10, 10));
}

TEST_F(AreaTest, ShapeMovedFarAwayReportsExit) {
    TestMover* m = mover({100, 0});
    m->set_name("Walker");
    tree->step_frame();
    log->clear();
    // Moves the shape node and leaves the area where it is, so the area must follow the transforms
    // of its children and not just its own.
    static_cast<Node2D*>(zone->get_child(0))->set_position({0, -10000000});
    tree->step_frame();
    EXPECT_EQ(log->lines.back(), "body_exited Walker");
}

TEST_F(AreaTest, NothingChangesWhileTheTreeIsPaused) {
    TestMover* m = mover({300, 0});
    m->set_name("Walker");
    tree->step_frame();
    tree->set_pause(true);
    // Moved inside while paused. The change must not be reported during the three paused steps,
    // nor be lost: the first step after the pause has to find it.
    m->set_position({100, 0});
    tree->step_frames(3);
    EXPECT_TRUE(log->lines.empty());
    tree->set_pause(false);
    tree->step_frame();
    EXPECT_EQ(log->lines.front(), "body_entered Walker");
}

TEST_F(AreaTest, TileMapCountsAsABody) {
    auto tiles = Ref<TileSet>::make();
    tiles->create_tile(1);
    // The box reaches 8 px each way from its centre, so the offset of (8, 8) makes it fill the 16
    // px cell from corner to corner.
    tiles->tile_add_shape(1, box({8, 8}), Transform2D(0, {8, 8}));
    auto* water = make<TileMap>("Water", root());
    water->set_cell_size({16, 16});
    water->set_tileset(tiles);
    water->set_cell(6, 0, 1); // covers x 96..112, y 0..16
    tree->step_frame();
    ASSERT_GE(log->lines.size(), 1u);
    EXPECT_EQ(log->lines.front(), "body_entered Water");
    EXPECT_TRUE(zone->overlaps_body(water));
    log->clear();
    // A tile of -1 empties the cell, which takes away the map's only shape; the map node itself
    // stays.
    water->set_cell(6, 0, -1);
    tree->step_frame();
    EXPECT_EQ(log->lines.back(), "body_exited Water");
    log->clear();
    // The tile is back in the zone, so the layer of 0 alone accounts for the silence.
    water->set_cell(6, 0, 1);
    water->set_collision_layer(0); // off every layer: seen by no one
    tree->step_frame();
    EXPECT_TRUE(log->lines.empty());
}

} // namespace eng
