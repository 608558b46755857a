#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/broadphase2d.hpp"
#include "engine/physics/collision_geometry.hpp"
#include "engine/physics/collision_object2d.hpp"
#include "engine/physics/collision_source.hpp"

namespace eng {

class Node;
class SceneTree;

// What a query looks at. Layers are matched against `collision_mask`.
struct PhysicsQuery {
    uint32_t collision_mask = 0x7FFFFFFF;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    std::span<const ObjectID> exclude; // the caller keeps the list alive during the query
};

// One object a point or shape query found.
struct PhysicsShapeResult {
    Object* collider = nullptr; // a body, an area or a tile map node
    ObjectID collider_id;
    int64_t shape = 0; // the collider's shape index (a tile map's shape number)
};

struct PhysicsRayResult {
    Vector2 position;
    Vector2 normal;
    Object* collider = nullptr;
    ObjectID collider_id;
    int64_t shape = 0;
};

// What a body's motion ran into.
struct PhysicsMotionResult {
    Vector2 travel;    // how far it may go (including any push out of overlaps)
    Vector2 remainder; // what is left of the motion after the contact
    bool collided = false;
    Vector2 position;  // the contact point on the collider
    Vector2 normal;    // the collider's surface normal there, towards the body
    Vector2 collider_velocity;
    ObjectID collider_id;
    int64_t collider_shape = 0;
    int local_shape = 0;
    ObjectID collider_shape_node; // null for tile maps
    ObjectID local_shape_node;
};

struct PhysicsMotionParams {
    double margin = 0.08;         // the body stops this far from what it hits
    bool infinite_inertia = true; // rigid bodies do not block the motion
    std::span<const ObjectID> exclude;
    // Re-read the body's own transform and shapes first; a slide's later legs can skip it.
    bool refresh_body = true;
};

// The physics world of one SceneTree: every collision object and collision source in the tree,
// a broadphase grid over them, kinematic motion tests, queries, and area overlap tracking.
//
// Each physics step, after the physics callbacks, it re-reads every transform and shape that
// changed (objects, their shape children and what their transforms build on tell it), runs the
// step callbacks (rigid bodies), finds every area's overlaps, and then, in a second pass, emits
// the enter and exit signals, so handlers never run while the world is half updated.
// While the tree is paused it does none of that.
// Queries and moves made during the physics callbacks see every transform as re-read at the
// step's first query, except that what a query finds is re-read once more on the spot (so a
// platform its code just moved is where it is now) and move_and_* updates the mover itself.
//
// Everything is visited in the order objects joined the space, never in pointer order, so the
// same inputs give the same results.
//
// The tree holds its space (as a counted reference in its meta data), so the space goes when
// the tree goes.
class PhysicsSpace2D : public RefCounted {
    ENG_CLASS(PhysicsSpace2D, RefCounted)
public:
    ~PhysicsSpace2D() override;

    // The space of the node's tree (made on first use), or null for a node outside a tree.
    static PhysicsSpace2D* of(const Node* node);
    static PhysicsSpace2D* of_tree(SceneTree* tree);

    // --- queries
    std::vector<PhysicsShapeResult> intersect_point(Vector2 point, const PhysicsQuery& query = {}, int max_results = 32);
    // The nearest hit along the segment, or false. Shapes holding `from` are not hit.
    bool intersect_ray(Vector2 from, Vector2 to, PhysicsRayResult& result, const PhysicsQuery& query = {});
    // Everything the shape, placed at `xform`, overlaps.
    std::vector<PhysicsShapeResult> intersect_shape(const Shape2D& shape, const Transform2D& xform,
                                                    const PhysicsQuery& query = {}, int max_results = 32);

    // --- motion
    // Sweeps `body`'s enabled shapes from `from` along `motion` against what its mask sees,
    // first pushing them out of anything they overlap. Moves nothing.
    bool test_body_motion(CollisionObject2D* body, const Transform2D& from, Vector2 motion,
                          const PhysicsMotionParams& params, PhysicsMotionResult* result = nullptr);
    // How fast an object moved over the last physics step (static bodies add their constant
    // velocity), in px/s.
    Vector2 get_collider_velocity(ObjectID id);

    // --- the rigid-body layer
    // Runs every physics step after the transforms are read and before areas look for overlaps.
    int add_step_callback(std::function<void(double delta)> fn);
    void remove_step_callback(int id);
    // Re-reads one object's transform and shapes now (its shape children changed).
    void update_object(CollisionObject2D* object);
    // A body moved itself by `travel` (move_and_collide): its shapes follow without a re-read.
    void body_moved(CollisionObject2D* body, Vector2 travel);
    // Re-reads every transform now, for code that moved things mid-step and queries at once.
    void flush_transforms();
    // Every collision object, and every source with its node, in join order.
    void for_each_object(FunctionRef<void(CollisionObject2D*)> fn) const;
    void for_each_source(FunctionRef<void(Node*, CollisionSource*)> fn) const;
    // A body's kind changed (a rigid body switched to a static or kinematic mode).
    void object_kind_changed(CollisionObject2D* object);
    // The object or something it builds its transform on moved: it is read again before it is
    // next looked at. `above`: what it builds on changed (a toplevel switch).
    void object_changed(CollisionObject2D* object, bool above = false);
    // One of its shape children moved or changed a setting.
    void shape_changed(CollisionObject2D* object);
    // Its layer or mask, or whether other areas may see it, changed.
    void object_filter_changed(CollisionObject2D* object);

    // --- engine side
    void add_object(CollisionObject2D* object);
    // `report`: areas holding it get their exit signals now (false while it is being destroyed).
    void remove_object(CollisionObject2D* object, bool report = true);
    void add_source(Node* node, CollisionSource* source);
    void remove_source(Node* node, CollisionSource* source);
    // An area's monitoring switched: off reports its overlaps as exited at the next step's end
    // and forgets them, so switching it on again reports whatever is inside.
    void area_monitoring_changed(CollisionObject2D* area, bool monitoring);
    // An area's overlapping bodies (or areas) as of the last step, in join order.
    std::vector<Object*> get_overlapping(const CollisionObject2D* area, bool areas) const;
    bool overlaps(const CollisionObject2D* area, ObjectID other) const;
    // True inside a physics step (between its start and its signals), where movers use the
    // physics delta.
    bool is_in_physics_step() const { return _in_physics; }

    size_t get_object_count() const;

private:
    struct Slot;
    struct Broad;
    struct Collider;
    struct Overlap;
    struct Candidate;
    struct AreaEvent;

    explicit PhysicsSpace2D(SceneTree* tree);

    void _on_physics_frame();
    void _on_idle_frame();
    void _physics_step(double delta);
    void _physics_post();

    void _ensure_synced();
    void _sync_changed();
    void _sync_all();
    void _check_sources();
    void _sync(Collider& c);
    // Whether reading it again could find anything new.
    bool _stale(const Collider& c) const;
    void _mark_dirty(Collider& c);
    void _queue(uint32_t handle);
    bool _read_slot(const CollisionObject2D* o, Slot& s);
    void _place_slot(Slot& s, const Transform2D& g);
    void _watch_chain(Collider& c);
    void _unwatch(Collider& c);
    static void _unwatch_slots(std::vector<Slot>& slots);
    void _rebuild_slots(Collider& c);
    Collider* _collider_of(const CollisionObject2D* o) const;
    Collider* _collider_by_id(ObjectID id) const;
    Vector2 _velocity_of(const Collider& c) const;
    uint32_t _new_handle();

    // Fills _candidates with the shapes in `box` that pass `accept(broad, handle)`, ordered by
    // object and shape.
    template <class Accept>
    // `refresh` re-reads each object found first (false right after a full re-read).
    void _gather(const Rect2& box, uint32_t mask, Accept&& accept, bool refresh = true);
    void _detect_area(Collider& area);
    void _emit_events(std::vector<AreaEvent>& events);
    void _drop_overlaps_with(Collider& gone);
    void _forget_holder(uint32_t held, uint32_t area);
    void _sweep_dead();

    ObjectID _tree;
    std::vector<int> _hooks;
    std::vector<std::unique_ptr<Collider>> _colliders; // by handle; null where free
    std::vector<Broad> _broad;                         // by handle, beside them
    std::vector<uint32_t> _free_handles;
    std::vector<uint32_t> _dead; // left since the last step, still named in the lists below
    std::vector<uint32_t> _order;  // handles by join order
    std::vector<uint32_t> _areas;  // area handles by join order
    std::vector<uint32_t> _sources;
    // Objects that changed since they were last read, in the order they changed; objects read
    // since are skipped. Reading only these is what keeps a step to one read of what moved.
    std::vector<uint32_t> _dirty;
    std::vector<uint32_t> _dirty_scratch;
    uint64_t _shapes_seen = 0; // the newest shape version at the last read of everything
    HashGrid2D _grid;
    uint64_t _next_serial = 1;
    uint64_t _step = 0; // physics steps begun
    bool _synced = false;
    bool _in_physics = false;

    struct StepCallback {
        int id;
        std::function<void(double)> fn;
    };
    std::vector<StepCallback> _step_callbacks;
    int _next_callback = 1;

    std::vector<AreaEvent> _pending_events;
    // Scratch kept between calls so queries do not allocate.
    std::vector<Candidate> _candidates;
    std::vector<std::unique_ptr<collision::WorldShape>> _pool;
    size_t _pool_used = 0;
    std::vector<collision::WorldShape> _body_shapes;
    std::vector<int> _local_index;
    std::vector<uint32_t> _handles;
    double _last_delta = 0.0;
    std::vector<Overlap> _new_overlaps;
    std::vector<AreaEvent> _enters;
};

} // namespace eng
