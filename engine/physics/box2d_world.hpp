#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

class Node;
class SceneTree;
class RigidBody2D;

// The rigid-body simulation of one SceneTree, on Box2D. Made when the first RigidBody2D enters
// the tree and kept while any body holds it or the tree does.
//
// Box2D works in metres: PIXELS_PER_METRE converts, so every value our API takes or gives is in
// pixels (positions, px/s, px/s²); masses are kilograms and angles radians on both sides.
//
// Each physics step, in the PhysicsSpace2D's rigid-body slot (after the physics callbacks, before
// areas look for overlaps):
//   1. static and kinematic bodies of the space are mirrored in (following their node: a move
//      becomes a velocity, so what rests on them is carried), tile maps near rigid bodies too,
//      chunk by chunk, rebuilt when the map's collision version changes;
//   2. rigid bodies join (state set before they entered is kept), pick up their shape changes
//      and any move code made to their node;
//   3. Box2D steps by the physics delta with fixed iterations;
//   4. rigid bodies write their transform back to their node.
// Contact and sleep signals wait for the end of the step (after the area signals).
//
// Layers and masks keep all 32 bits (the filter is ours, not Box2D's 16-bit one). A rigid body
// collides with a static, kinematic or tile solid on a layer in its mask; two rigid bodies
// collide when either one's mask has the other's layer. Exceptions hold both ways.
class Box2DWorld : public RefCounted {
    ENG_CLASS(Box2DWorld, RefCounted)
public:
    // 16 px tiles are half a metre: the sizes Box2D is tuned for. Polygons keep a skin of about
    // 0.3 px, so resting boxes stand that far off what they rest on.
    static constexpr double PIXELS_PER_METRE = 32.0;
    // Downward, px/s². The thrown weapons' and pickups' gravity scales are tuned for it.
    static constexpr double DEFAULT_GRAVITY = 98.0;
    static constexpr double DEFAULT_LINEAR_DAMP = 0.1;  // per second
    static constexpr double DEFAULT_ANGULAR_DAMP = 1.0; // per second
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    static constexpr double CHUNK_SIZE = 128.0; // px: the tile-map mirroring unit

    ~Box2DWorld() override;

    // The world of the node's tree (made on first use), or null outside a tree.
    static Box2DWorld* of(const Node* node);
    static Box2DWorld* of_tree(SceneTree* tree);

    // The gravity new worlds start with (the project setting), px/s².
    static Vector2 get_default_gravity();
    static void set_default_gravity(Vector2 gravity);

    Vector2 get_gravity() const { return _gravity; }
    void set_gravity(Vector2 gravity);
    // What bodies with a damp of -1 use.
    double get_default_linear_damp() const { return _linear_damp; }
    void set_default_linear_damp(double damp);
    double get_default_angular_damp() const { return _angular_damp; }
    void set_default_angular_damp(double damp);

    size_t get_body_count() const;
    // Tile-map chunks mirrored now (for tests: they follow the rigid bodies).
    size_t get_chunk_count() const;

    // --- engine side (RigidBody2D)
    void add_body(RigidBody2D* body);
    void remove_body(RigidBody2D* body);
    void body_mode_changed(RigidBody2D* body);
    void body_material_changed(RigidBody2D* body);
    void body_damp_changed(RigidBody2D* body);

private:
    struct Impl;
    explicit Box2DWorld(SceneTree* tree);

    void _step(double delta);
    void _post();

    std::unique_ptr<Impl> _impl;
    Vector2 _gravity;
    double _linear_damp = DEFAULT_LINEAR_DAMP;
    double _angular_damp = DEFAULT_ANGULAR_DAMP;
};

} // namespace eng
