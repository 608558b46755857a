#pragma once

// Shared by the rigid-body files only: Box2D stays out of every public header.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/box2d_world.hpp"
#include "engine/physics/shape2d.hpp"

namespace eng {

class CollisionObject2D;
class RigidBody2D;

namespace box2d {

constexpr double PPM = Box2DWorld::PIXELS_PER_METRE;

inline b2Vec2 to_b2(Vector2 v) { return {float(v.x / PPM), float(v.y / PPM)}; }
inline Vector2 from_b2(b2Vec2 v) { return {double(v.x) * PPM, double(v.y) * PPM}; }

struct Owner;

// One of our shapes, as the fixtures it became (a capsule is three).
struct ShapeTag {
    Owner* owner = nullptr;
    int64_t shape_index = 0;
    bool one_way = false;
    double one_way_margin = 0.0; // m
    b2Vec2 local_up{0, -1};      // the shape's solid side, in the body's frame
};

enum class OwnerKind : uint8_t { RIGID, OBJECT, CHUNK };

// Whatever a Box2D body stands for: a rigid body, a static or kinematic body mirrored from our
// own space, or one chunk of a tile map.
struct Owner {
    OwnerKind kind = OwnerKind::OBJECT;
    ObjectID id;        // the node (a chunk's tile map)
    uint64_t order = 0; // join order, shared by a source's chunks
    RigidBody2D* rigid = nullptr;
    b2Body* body = nullptr;
    uint32_t layer = 0;
    uint32_t mask = 0;
    std::vector<ObjectID> exceptions;
    double friction = 1.0;
    double bounce = 0.0;
    std::vector<std::unique_ptr<ShapeTag>> tags;

    // What the fixtures were built from, to know when to build them again.
    struct ShapeKey {
        ObjectID node;
        const Shape2D* shape = nullptr;
        uint64_t version = 0;
        Transform2D local;
        int64_t index = 0;
        bool one_way = false;
        double one_way_margin = 0.0;
        bool operator==(const ShapeKey&) const = default;
    };
    std::vector<ShapeKey> shape_keys;
    Transform2D built_basis; // the frame's scale and skew the fixtures carry
    bool built = false;

    uint64_t seen_step = 0; // mirrors: the last step the space still held its object

    // Where its node was at the last step, for bodies that follow their node.
    Transform2D target;
    bool placed = false;
    // A rigid body's own transform (parent space) as the last write-back left it: anything else
    // is a move by code.
    Transform2D written;
    Transform2D written_global;
    b2Vec2 last_position{0.0f, 0.0f};
    float last_angle = 0.0f;
};

// The shapes of a collision object's direct shape children, numbered as the space numbers them
// (each CollisionShape2D one, each CollisionPolygon2D part one), enabled ones only.
void collect_object_shapes(const CollisionObject2D* object, std::vector<Owner::ShapeKey>& out);

// A node's frame for Box2D: its global origin and the angle of its x axis; the rest of its basis
// (scale, flips) goes into the fixtures.
struct Frame {
    Vector2 origin;
    double angle = 0.0;
    Transform2D basis; // what is left once the rotation is taken out
};
Frame frame_of(const Transform2D& global);
bool same_basis(const Transform2D& a, const Transform2D& b);

// Appends the fixtures of one shape placed by `xform` (pixels, in the body's frame).
void add_shape_fixtures(b2Body* body, const ShapeCore& core, const Transform2D& xform, const b2FixtureDef& base);

// Rebuilds a body's fixtures from its shape keys, `basis` being the frame's scale and skew.
void build_object_fixtures(Owner& owner, const Transform2D& basis, float density);

void destroy_fixtures(b2Body* body);
// Sets the body's mass to `mass`, spread like its shapes' areas (rotation follows from them).
void apply_mass(b2Body* body, double mass);
// Wakes everything touching the body (it was moved or changed by hand).
void wake_touching(b2Body* body);

} // namespace box2d
} // namespace eng
