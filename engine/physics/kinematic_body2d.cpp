/*
 * Moves a body by script, asking the physics space how far it can go and turning the answer into
 * positions, collision records and floor, wall and ceiling flags. `_move` is the shared step: it
 * runs the motion test and, unless only testing, applies the travel and tells the space.
 * `move_and_slide` repeats that step along the surfaces it meets, and the snap variant adds one
 * more downward or sideways test when the floor was just lost. The floor state left by one slide
 * feeds the next, which reads it before clearing it.
 */
#include "engine/physics/kinematic_body2d.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(KinematicCollision2D);
ENG_REGISTER_CLASS(KinematicBody2D);

namespace {
// Slack on the floor angle so a slope of exactly floor_max_angle still counts as floor.
constexpr double FLOOR_ANGLE_THRESHOLD = 0.01;

// Expects unit vectors and returns radians from 0 to pi. Rounding can push the dot product
// slightly past 1, where acos would give NaN, hence the clamp.
double angle_between(Vector2 a, Vector2 b) { return std::acos(std::clamp(a.dot(b), -1.0, 1.0)); }
} // namespace

// ---------------------------------------------------------------- KinematicCollision2D

void KinematicCollision2D::bind_members(ClassBinder<KinematicCollision2D>& b) {
    b.property_readonly("position", &KinematicCollision2D::get_position);
    b.property_readonly("normal", &KinematicCollision2D::get_normal);
    b.property_readonly("travel", &KinematicCollision2D::get_travel);
    b.property_readonly("remainder", &KinematicCollision2D::get_remainder);
    b.property_readonly("collider", &KinematicCollision2D::get_collider);
    b.property_readonly("collider_id", &KinematicCollision2D::get_collider_id);
    b.property_readonly("collider_velocity", &KinematicCollision2D::get_collider_velocity);
    b.property_readonly("collider_shape", &KinematicCollision2D::get_collider_shape);
    b.property_readonly("collider_shape_index", &KinematicCollision2D::get_collider_shape_index);
    b.property_readonly("local_shape", &KinematicCollision2D::get_local_shape);
}

// ---------------------------------------------------------------- KinematicBody2D

void KinematicBody2D::bind_members(ClassBinder<KinematicBody2D>& b) {
    b.property("safe_margin", &KinematicBody2D::get_safe_margin, &KinematicBody2D::set_safe_margin);
    b.method("move_and_collide", &KinematicBody2D::move_and_collide, {true, true, false});
    b.method("move_and_slide", &KinematicBody2D::move_and_slide,
             {Vector2(), false, 4, DEFAULT_FLOOR_MAX_ANGLE, true});
    b.method("move_and_slide_with_snap", &KinematicBody2D::move_and_slide_with_snap,
             {Vector2(), false, 4, DEFAULT_FLOOR_MAX_ANGLE, true});
    b.method("test_move_from_position", &KinematicBody2D::test_move_from_position, {true});
    b.method("is_on_floor", &KinematicBody2D::is_on_floor);
    b.method("is_on_wall", &KinematicBody2D::is_on_wall);
    b.method("is_on_ceiling", &KinematicBody2D::is_on_ceiling);
    b.method("get_floor_normal", &KinematicBody2D::get_floor_normal);
    b.method("get_floor_velocity", &KinematicBody2D::get_floor_velocity);
    b.method("get_slide_count", &KinematicBody2D::get_slide_count);
    b.method("get_slide_collision", &KinematicBody2D::get_slide_collision);
}

void KinematicBody2D::set_safe_margin(double margin) {
    // Written as a negated comparison so that NaN is refused too; `margin <= 0.0` would let it
    // through.
    if (!(margin > 0.0)) {
        log_error(cat("KinematicBody2D '", get_name(), "': safe_margin must be above 0, got ", margin));
        return;
    }
    _margin = margin;
}

// Picks the time that turns px/s into pixels for one call: the physics delta during a physics step
// or when there is no space, otherwise the process delta. Outside a tree it falls back to 1/60 s.
double KinematicBody2D::_step_delta() const {
    SceneTree* tree = get_tree();
    if (!tree) return 1.0 / 60.0;
    PhysicsSpace2D* space = get_space();
    bool physics = !space || space->is_in_physics_step();
    return physics ? tree->get_physics_delta() : tree->get_process_delta();
}

// Fills `r` in every case and returns whether something was hit. A false result does not mean the
// body stayed put: an unblocked motion is still travelled.
bool KinematicBody2D::_move(Vector2 motion, bool infinite_inertia, bool test_only, PhysicsMotionResult& r,
                            bool refresh) {
    PhysicsSpace2D* space = get_space();
    Transform2D from = get_global_transform();
    bool hit = false;
    if (space) {
        PhysicsMotionParams p;
        p.margin = _margin;
        p.infinite_inertia = infinite_inertia;
        p.refresh_body = refresh;
        hit = space->test_body_motion(this, from, motion, p, &r);
    } else {
        r = PhysicsMotionResult();
        // With no space there is nothing to hit, so the whole motion counts as travelled.
        r.travel = motion;
    }
    if (!test_only && r.travel != Vector2()) {
        // The position is set before the space hears of the move. Both use `r.travel`, so the node
        // and the space are given the same displacement.
        set_global_position(from.origin + r.travel);
        if (space) space->body_moved(this, r.travel);
    }
    return hit;
}

Ref<KinematicCollision2D> KinematicBody2D::move_and_collide(Vector2 rel_vec, bool infinite_inertia, bool,
                                                            bool test_only) {
    PhysicsMotionResult r;
    // A null result means no hit, though the body may well have moved. With `test_only` the record
    // is produced and the body stays where it is.
    if (!_move(rel_vec, infinite_inertia, test_only, r)) return {};
    return Ref<KinematicCollision2D>(new KinematicCollision2D(r));
}

// Tests from the transform passed in, not from where the body stands, and changes nothing on the
// body. Without a space it reports no hit.
bool KinematicBody2D::test_move(const Transform2D& from, Vector2 rel_vec, bool infinite_inertia) {
    PhysicsSpace2D* space = get_space();
    if (!space) return false;
    PhysicsMotionParams p;
    p.margin = _margin;
    p.infinite_inertia = infinite_inertia;
    return space->test_body_motion(this, from, rel_vec, p);
}

bool KinematicBody2D::test_move_from_position(Vector2 global_position, Vector2 rel_vec, bool infinite_inertia) {
    Transform2D from = get_global_transform();
    // Only the origin is replaced; the body's current rotation and scale still apply to the test.
    from.origin = global_position;
    return test_move(from, rel_vec, infinite_inertia);
}

// Takes and returns a velocity in px/s. Falling at (100, 300) onto a flat floor with normal (0,
// -1) returns (100, 0): each hit removes the part of the velocity along its normal.
Vector2 KinematicBody2D::move_and_slide(Vector2 linear_velocity, Vector2 up_direction, bool stop_on_slope,
                                        int max_slides, double floor_max_angle, bool infinite_inertia) {
    Vector2 body_velocity = linear_velocity;
    Vector2 body_dir = linear_velocity.normalized();
    Vector2 up = up_direction.normalized();

    // Standing on something that moves: move with it.
    Vector2 floor_velocity = _floor_velocity;
    PhysicsSpace2D* space = get_space();
    // The stored velocity dates from the last slide, so it is read anew while the floor object
    // still exists.
    if (_on_floor && space && is_instance_valid(_floor_id)) floor_velocity = space->get_collider_velocity(_floor_id);

    // The floor's velocity goes into the motion but not into the returned value. Standing still on
    // a platform moving at 60 px/s shifts the body 1 px in a 1/60 s step and still returns zero.
    Vector2 motion = (floor_velocity + body_velocity) * _step_delta();

    // This reset must follow the reads of `_on_floor`, `_floor_id` and `_floor_velocity` above, or
    // the body would no longer be carried by its floor.
    _on_floor = _on_wall = _on_ceiling = false;
    _slides.clear();
    _floor_normal = {};
    _floor_velocity = {};
    _floor_id = ObjectID();

    bool first = true;
    // Each pass is one real move, so `max_slides` of 0 or less leaves the body in place.
    while (max_slides > 0) {
        PhysicsMotionResult r;
        // Only the first pass asks for the body to be refreshed; later passes in the same call go
        // without.
        bool hit = _move(motion, infinite_inertia, false, r, first);
        first = false;
        if (!hit) break;
        _slides.push_back(r);
        motion = r.remainder;
        // With no up direction there is no telling floor from ceiling, so each hit counts as a
        // wall.
        if (up == Vector2()) {
            _on_wall = true;
        } else if (angle_between(r.normal, up) <= floor_max_angle + FLOOR_ANGLE_THRESHOLD) {
            // For a `floor_max_angle` of pi/4 the limit is about 0.795 rad: a 45 degree slope
            // (0.785) is floor, a 46 degree one (0.803) is not.
            _on_floor = true;
            _floor_normal = r.normal;
            _floor_velocity = r.collider_velocity;
            _floor_id = r.collider_id;
            // Only gravity pulls it and it barely moved: it stays put instead of creeping down.
            if (stop_on_slope && (body_dir + up).length() < 0.01 && r.travel.length() < 1.0) {
                Transform2D gt = get_global_transform();
                // `back` is the sideways part of the travel. With up (0, -1) and travel (0.3, 0.4)
                // it is (0.3, 0): the body keeps the 0.4 px downwards and loses the drift.
                Vector2 back = r.travel.slide(up);
                set_global_position(gt.origin - back);
                if (space) space->body_moved(this, -back);
                // Leaves with zero velocity but with the floor state set, so the next call still
                // knows the body is standing.
                return {};
            }
        } else if (angle_between(r.normal, -up) <= floor_max_angle + FLOOR_ANGLE_THRESHOLD) {
            _on_ceiling = true;
        } else {
            _on_wall = true;
        }
        // Motion and velocity are both turned along the surface; otherwise the next pass would
        // push into it again, or the caller would keep the speed that was just blocked.
        motion = motion.slide(r.normal);
        body_velocity = body_velocity.slide(r.normal);
        // A head-on hit uses up the motion: a remainder of (0, 3) against normal (0, -1) slides to
        // zero.
        if (motion == Vector2()) break;
        --max_slides;
    }
    return body_velocity;
}

Vector2 KinematicBody2D::move_and_slide_with_snap(Vector2 linear_velocity, Vector2 snap, Vector2 up_direction,
                                                  bool stop_on_slope, int max_slides, double floor_max_angle,
                                                  bool infinite_inertia) {
    // Must be read first, because `move_and_slide` clears the flag.
    bool was_on_floor = _on_floor;
    Vector2 velocity = move_and_slide(linear_velocity, up_direction, stop_on_slope, max_slides, floor_max_angle,
                                      infinite_inertia);
    // Snapping is only for a body that had a floor and has just lost it. Passing a zero `snap`
    // turns it off, which lets a jump leave the ground.
    if (!was_on_floor || snap == Vector2() || _on_floor) return velocity;

    PhysicsMotionResult r;
    // Runs as a test so that the travel can still be refused or trimmed before it is applied. If
    // nothing lies within `snap`, the body stays where the slide left it.
    if (!_move(snap, infinite_inertia, true, r, false)) return velocity;
    Vector2 up = up_direction.normalized();
    Vector2 travel = r.travel;
    if (up != Vector2()) {
        // A surface too steep for floor is not snapped to. With a zero up direction this check is
        // skipped, and any hit is snapped to without setting the floor state.
        if (angle_between(r.normal, up) > floor_max_angle + FLOOR_ANGLE_THRESHOLD) return velocity;
        _on_floor = true;
        _floor_normal = r.normal;
        _floor_velocity = r.collider_velocity;
        _floor_id = r.collider_id;
        // The push out of overlaps may stray sideways; on a slope that would be a creep.
        if (stop_on_slope) travel = up * up.dot(travel);
    }
    if (travel != Vector2()) {
        // With `stop_on_slope`, up (0, -1) and a tested travel of (0.2, 3), only (0, 3) is applied
        // here.
        set_global_position(get_global_transform().origin + travel);
        if (PhysicsSpace2D* space = get_space()) space->body_moved(this, travel);
    }
    // The snap changes the position and floor state, not the velocity, and its hit is not added to
    // `_slides`.
    return velocity;
}

// Valid indices run from 0 to one below the number of hits in the latest slide; each
// `move_and_slide` call empties the list first. Any other index is logged and gives a null
// reference.
Ref<KinematicCollision2D> KinematicBody2D::get_slide_collision(int index) const {
    if (index < 0 || size_t(index) >= _slides.size()) {
        log_error(cat("KinematicBody2D '", get_name(), "': no slide collision ", index, " (", _slides.size(), ")"));
        return {};
    }
    return Ref<KinematicCollision2D>(new KinematicCollision2D(_slides[size_t(index)]));
}

} // namespace eng
