#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/core/transform3d.hpp"
#include "engine/physics/collision_geometry.hpp"

namespace eng {

class CollisionObject3D;
class CollisionShape3D;
class Node;
class SceneTree;

struct PhysicsRayResult3D {
    Vector3 position;
    Vector3 normal;
    ObjectID collider_id;
    ObjectID shape_node;
    int shape = 0; // the shape's index among the collider's shape children
};

struct PhysicsMotionResult3D {
    bool collided = false;
    Vector3 travel;    // what the body moved (or would move)
    Vector3 remainder; // what was left of the motion at the contact
    Vector3 position;  // the contact point, on the collider
    Vector3 normal;    // horizontal, from the collider towards the body
    ObjectID collider_id;
    ObjectID shape_node;
    int shape = 0;
    ObjectID local_shape_node;
};

// The 3D world of one tree: every CollisionObject3D in it and the upright shapes of its
// CollisionShape3D children. The arena is flat: bodies collide by their footprints on the
// ground (a box turned with its heading, a circle for a cylinder or capsule) wherever their
// heights overlap, so a move's vertical part is never blocked. Rays see the real shapes,
// round capsule ends included; a ray that starts inside a shape does not see it.
//
// What it derived from the nodes is rebuilt after any change that can move a shape (see
// Node3D::get_change_epoch), so a query always sees where things are now. Everything runs in the
// order objects joined, so a run is repeatable.
class PhysicsSpace3D : public RefCounted {
    ENG_CLASS(PhysicsSpace3D, RefCounted)
public:
    // The space of the node's tree, made on first use; null outside a tree.
    static PhysicsSpace3D* of(const Node* node);
    // The tree's space if it has one; never makes one.
    static PhysicsSpace3D* find(const SceneTree* tree);

    // The nearest shape entered along the segment whose object's layer shares a bit with `mask`,
    // skipping the objects in `exclude`.
    bool intersect_ray(Vector3 from, Vector3 to, PhysicsRayResult3D& out, uint32_t mask = 0xffffffffu,
                       std::span<const ObjectID> exclude = {});

    // Where `body` gets moving by `motion`: first out of what it overlaps, then horizontally
    // up to `margin` from the first thing its mask holds. True when something stopped it.
    bool test_body_motion(const CollisionObject3D* body, Vector3 motion, double margin, PhysicsMotionResult3D& out);

    size_t get_object_count() const { return _objects.size(); }

    void _add_object(CollisionObject3D* object);
    void _remove_object(CollisionObject3D* object);

    // One shape as the space sees it.
    struct Solid {
        const CollisionObject3D* object = nullptr;
        const CollisionShape3D* node = nullptr;
        int index = 0;                // among the object's shape children
        int kind = 0;                 // CollisionShape3D::Shape
        Vector3 centre;               // the shape node's global origin
        double cos_h = 1, sin_h = 0;  // a box's heading
        Vector3 half;                 // box: half extents; round: radius, half height, radius
        double bottom = 0, top = 0;   // lowest and highest point
        collision::WorldShape footprint;
    };

private:
    // A dense grid over the ground the solids cover, so a ray only tries what lies along it.
    struct Grid {
        Rect2 area;
        double cell = 1;
        int columns = 0, rows = 0;
        std::vector<uint32_t> start; // per cell, into `solids`; one more at the end
        std::vector<uint32_t> solids;
        bool empty() const { return columns == 0; }
    };

    void _sync();
    void _solids_of(const CollisionObject3D* object, std::vector<Solid>& out) const;
    void _build_grid();
    bool _ray_test(const Solid& s, Vector3 from, Vector3 d, uint32_t mask, std::span<const ObjectID> exclude,
                   double& best, Vector3& normal) const;

    std::vector<ObjectID> _objects; // in join order
    std::vector<Solid> _solids;
    Grid _grid;
    std::vector<uint32_t> _seen; // per solid: the last ray that tried it
    uint32_t _ray_stamp = 0;
    uint64_t _synced_epoch = 0;
};

} // namespace eng
