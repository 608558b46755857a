/*
 * Moves a body by asking PhysicsSpace3D how far a motion may go and then applying the travel it
 * gets back. Both public moves go through _move; move_and_slide repeats it with what is left of
 * the motion and records each contact in _slides. That list answers the wall and slide queries
 * until the next move_and_slide, and move_and_collide leaves it untouched.
 */
#include "engine/scene3d/kinematic_body3d.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(KinematicCollision3D);
ENG_REGISTER_CLASS(KinematicBody3D);

void KinematicCollision3D::bind_members(ClassBinder<KinematicCollision3D>& b) {
    b.property_readonly("position", &KinematicCollision3D::get_position);
    b.property_readonly("normal", &KinematicCollision3D::get_normal);
    b.property_readonly("travel", &KinematicCollision3D::get_travel);
    b.property_readonly("remainder", &KinematicCollision3D::get_remainder);
    b.property_readonly("collider", &KinematicCollision3D::get_collider);
    b.property_readonly("collider_id", &KinematicCollision3D::get_collider_id);
    b.property_readonly("collider_shape", &KinematicCollision3D::get_collider_shape);
    b.property_readonly("collider_shape_index", &KinematicCollision3D::get_collider_shape_index);
    b.property_readonly("local_shape", &KinematicCollision3D::get_local_shape);
}

void KinematicBody3D::bind_members(ClassBinder<KinematicBody3D>& b) {
    b.property("safe_margin", &KinematicBody3D::get_safe_margin, &KinematicBody3D::set_safe_margin);
    b.method("move_and_collide", &KinematicBody3D::move_and_collide, {false});
    b.method("move_and_slide", &KinematicBody3D::move_and_slide, {4});
    b.method("is_on_wall", &KinematicBody3D::is_on_wall);
    b.method("get_slide_count", &KinematicBody3D::get_slide_count);
    b.method("get_slide_collision", &KinematicBody3D::get_slide_collision);
}

void KinematicBody3D::set_safe_margin(double margin) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(margin > 0.0) || !std::isfinite(margin))
        return log_error(cat("KinematicBody3D '", get_name(), "': safe_margin must be above 0, got ", margin));
    _margin = margin;
}

bool KinematicBody3D::_move(Vector3 motion, bool test_only, PhysicsMotionResult3D& r) {
    PhysicsSpace3D* space = PhysicsSpace3D::of(this);
    bool hit = false;
    // Outside a tree there is no space to collide with, so a finite motion is taken whole and a
    // non-finite one becomes no motion.
    if (space) {
        hit = space->test_body_motion(this, motion, _margin, r);
    } else {
        r = PhysicsMotionResult3D();
        r.travel = motion.is_finite() ? motion : Vector3();
    }
    // Zero travel is skipped because even an unchanged translation would bump the epoch and make
    // physics rebuild.
    if (!test_only && r.travel != Vector3()) global_translate(r.travel);
    return hit;
}

Ref<KinematicCollision3D> KinematicBody3D::move_and_collide(Vector3 rel_vec, bool test_only) {
    PhysicsMotionResult3D r;
    // Null means no contact, not that the body stood still: the travel has been applied by now
    // unless this is a test.
    if (!_move(rel_vec, test_only, r)) return {};
    return Ref<KinematicCollision3D>(new KinematicCollision3D(r));
}

Vector3 KinematicBody3D::move_and_slide(Vector3 linear_velocity, int max_slides) {
    SceneTree* tree = get_tree();
    double delta = !tree ? 1.0 / 60.0 : tree->is_in_physics_frame() ? tree->get_physics_delta() : tree->get_process_delta();
    Vector3 velocity = linear_velocity;
    Vector3 motion = linear_velocity * delta;
    _slides.clear();
    // Motion still left when max_slides runs out is dropped, and a count of zero or less moves
    // nothing.
    for (; max_slides > 0; --max_slides) {
        PhysicsMotionResult3D r;
        if (!_move(motion, false, r)) break;
        _slides.push_back(r);
        // The remainder has no vertical part, so later passes don't repeat the rise or fall. A
        // remainder of (3, 0, -4) against normal (0, 0, 1) goes on as (3, 0, 0).
        motion = r.remainder.slide(r.normal);
        velocity = velocity.slide(r.normal);
        if (motion == Vector3()) break;
    }
    return velocity;
}

Ref<KinematicCollision3D> KinematicBody3D::get_slide_collision(int index) const {
    // The sign is tested first, as a negative index would turn into a huge one when cast to
    // size_t.
    if (index < 0 || size_t(index) >= _slides.size()) {
        log_error(cat("KinematicBody3D '", get_name(), "': no slide collision ", index, " (", _slides.size(), ")"));
        return {};
    }
    return Ref<KinematicCollision3D>(new KinematicCollision3D(_slides[size_t(index)]));
}

} // namespace eng
