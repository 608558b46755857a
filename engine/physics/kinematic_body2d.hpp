#pragma once

#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/physics_space2d.hpp"

namespace eng {

// One contact of a kinematic move.
class KinematicCollision2D : public RefCounted {
    ENG_CLASS(KinematicCollision2D, RefCounted)
public:
    static void bind_members(ClassBinder<KinematicCollision2D>& b);
    KinematicCollision2D() = default;
    explicit KinematicCollision2D(const PhysicsMotionResult& r) : _r(r) {}

    Vector2 get_position() const { return _r.position; }
    Vector2 get_normal() const { return _r.normal; }
    Vector2 get_travel() const { return _r.travel; }
    Vector2 get_remainder() const { return _r.remainder; }
    // The body, area-less solid or tile map hit; null once freed.
    Object* get_collider() const { return ObjectDB::get(_r.collider_id); }
    int64_t get_collider_id() const { return int64_t(_r.collider_id.id); }
    Vector2 get_collider_velocity() const { return _r.collider_velocity; }
    // The collider's shape node (null for tile maps) and its shape index.
    Object* get_collider_shape() const { return ObjectDB::get(_r.collider_shape_node); }
    int64_t get_collider_shape_index() const { return _r.collider_shape; }
    // The moving body's shape node that touched.
    Object* get_local_shape() const { return ObjectDB::get(_r.local_shape_node); }
    const PhysicsMotionResult& get_result() const { return _r; }

private:
    PhysicsMotionResult _r;
};

// A body moved only by its own code, which collides as it goes.
//
// Velocities are in px/s: move_and_slide scales by the step (the physics delta inside a physics
// step, the frame delta from _process). Up direction (0, 0) makes every contact a wall; the
// floor test allows floor_max_angle plus 0.01 rad. Contacts are kept `safe_margin` pixels apart.
// One-way shapes only stop it when it moves into them from their solid side.
class KinematicBody2D : public PhysicsBody2D {
    ENG_CLASS(KinematicBody2D, PhysicsBody2D)
public:
    static constexpr double DEFAULT_FLOOR_MAX_ANGLE = 0.785398; // radians, 45 degrees

    KinematicBody2D() : PhysicsBody2D(CollisionKind::KINEMATIC) {}
    static void bind_members(ClassBinder<KinematicBody2D>& b);

    // Moves by `rel_vec` until the first contact; null when nothing was hit. `test_only`
    // reports without moving. Ray shapes do not exist here, so exclude_raycast_shapes has no
    // effect.
    Ref<KinematicCollision2D> move_and_collide(Vector2 rel_vec, bool infinite_inertia = true,
                                               bool exclude_raycast_shapes = true, bool test_only = false);
    // Whether moving by `rel_vec` from `from` would hit something.
    bool test_move(const Transform2D& from, Vector2 rel_vec, bool infinite_inertia = true);
    bool test_move_from_position(Vector2 global_position, Vector2 rel_vec, bool infinite_inertia = true);

    // Moves along, sliding over what it hits; returns the velocity left (the parts into the
    // surfaces removed). A body standing on a moving floor moves with it.
    Vector2 move_and_slide(Vector2 linear_velocity, Vector2 up_direction = {}, bool stop_on_slope = false,
                           int max_slides = 4, double floor_max_angle = DEFAULT_FLOOR_MAX_ANGLE,
                           bool infinite_inertia = true);
    // move_and_slide, then, when it stood on a floor before and `snap` is not zero, pulls it
    // down to a floor within `snap` so it keeps contact going down slopes and on moving floors.
    Vector2 move_and_slide_with_snap(Vector2 linear_velocity, Vector2 snap, Vector2 up_direction = {},
                                     bool stop_on_slope = false, int max_slides = 4,
                                     double floor_max_angle = DEFAULT_FLOOR_MAX_ANGLE, bool infinite_inertia = true);

    bool is_on_floor() const { return _on_floor; }
    bool is_on_wall() const { return _on_wall; }
    bool is_on_ceiling() const { return _on_ceiling; }
    Vector2 get_floor_normal() const { return _floor_normal; }
    Vector2 get_floor_velocity() const { return _floor_velocity; }
    int get_slide_count() const { return int(_slides.size()); }
    // Null (logged) for an index out of range.
    Ref<KinematicCollision2D> get_slide_collision(int index) const;

    double get_safe_margin() const { return _margin; }
    void set_safe_margin(double margin);

private:
    bool _move(Vector2 motion, bool infinite_inertia, bool test_only, PhysicsMotionResult& r, bool refresh = true);
    double _step_delta() const;

    std::vector<PhysicsMotionResult> _slides;
    Vector2 _floor_normal;
    Vector2 _floor_velocity;
    ObjectID _floor_id;
    double _margin = 0.08;
    bool _on_floor = false;
    bool _on_wall = false;
    bool _on_ceiling = false;
};

} // namespace eng
