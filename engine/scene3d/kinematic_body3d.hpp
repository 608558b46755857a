#pragma once

#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/scene3d/collision_object3d.hpp"
#include "engine/scene3d/physics_space3d.hpp"

namespace eng {

// One contact of a kinematic move.
class KinematicCollision3D : public RefCounted {
    ENG_CLASS(KinematicCollision3D, RefCounted)
public:
    static void bind_members(ClassBinder<KinematicCollision3D>& b);
    KinematicCollision3D() = default;
    explicit KinematicCollision3D(const PhysicsMotionResult3D& r) : _r(r) {}

    Vector3 get_position() const { return _r.position; }
    Vector3 get_normal() const { return _r.normal; }
    Vector3 get_travel() const { return _r.travel; }
    Vector3 get_remainder() const { return _r.remainder; }
    // The body hit; null once freed.
    Object* get_collider() const { return ObjectDB::get(_r.collider_id); }
    int64_t get_collider_id() const { return int64_t(_r.collider_id.id); }
    Object* get_collider_shape() const { return ObjectDB::get(_r.shape_node); }
    int64_t get_collider_shape_index() const { return _r.shape; }
    Object* get_local_shape() const { return ObjectDB::get(_r.local_shape_node); }

private:
    PhysicsMotionResult3D _r;
};

// A body moved only by its own code, colliding as it goes over the flat arena (see
// PhysicsSpace3D): it stops at what its mask holds, and move_and_slide slides along it. Nothing
// blocks the vertical part of a move, and there is no gravity. Contacts rest `safe_margin`
// units apart.
class KinematicBody3D : public CollisionObject3D {
    ENG_CLASS(KinematicBody3D, CollisionObject3D)
public:
    static void bind_members(ClassBinder<KinematicBody3D>& b);

    // Moves by `rel_vec` up to the first contact; null when nothing was hit. `test_only` reports
    // without moving.
    Ref<KinematicCollision3D> move_and_collide(Vector3 rel_vec, bool test_only = false);
    // Moves at `linear_velocity` (units a second) for the step (the physics delta in a physics
    // step, the frame delta from _process), sliding along what it hits; returns the velocity left
    // once the parts into the surfaces are taken out.
    Vector3 move_and_slide(Vector3 linear_velocity, int max_slides = 4);

    bool is_on_wall() const { return !_slides.empty(); }
    int get_slide_count() const { return int(_slides.size()); }
    // Null (logged) for an index out of range.
    Ref<KinematicCollision3D> get_slide_collision(int index) const;

    double get_safe_margin() const { return _margin; }
    void set_safe_margin(double margin);

private:
    bool _move(Vector3 motion, bool test_only, PhysicsMotionResult3D& r);

    std::vector<PhysicsMotionResult3D> _slides;
    double _margin = 0.001;
};

} // namespace eng
