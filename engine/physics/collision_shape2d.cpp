/*
 * Holds the shapes that a collision object collects from its child nodes, either one shape
 * resource or the parts built from a polygon outline. Each change is passed up to the direct
 * parent by one of two routes: `tell_parent` when the node comes, goes, is reordered or holds
 * other shapes, and `tell_parent_settings` when it moves or a flag or margin changes. The polygon
 * node keeps its outline as given and derives its parts from it, rebuilding them whenever the
 * outline or build mode is set.
 */
#include "engine/physics/collision_shape2d.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_object2d.hpp"

namespace eng {

ENG_REGISTER_CLASS(CollisionShape2D);
ENG_REGISTER_CLASS(CollisionPolygon2D);

namespace {
// A missing parent, or one that is no collision object, makes the cast null and the call does
// nothing. A grandparent is not searched for.
void tell_parent(Node* self) {
    if (auto* o = dynamic_cast<CollisionObject2D*>(self->get_parent())) o->_shapes_changed();
}

// The parent reads its shapes' places and settings again at the next step.
void tell_parent_settings(Node* self) {
    if (auto* o = dynamic_cast<CollisionObject2D*>(self->get_parent())) o->_shape_settings_changed();
}
} // namespace

// ---------------------------------------------------------------- CollisionShape2D

void CollisionShape2D::bind_members(ClassBinder<CollisionShape2D>& b) {
    b.property("shape", &CollisionShape2D::get_shape, &CollisionShape2D::set_shape);
    b.property("disabled", &CollisionShape2D::is_disabled, &CollisionShape2D::set_disabled);
    b.property("one_way_collision", &CollisionShape2D::is_one_way_collision_enabled,
               &CollisionShape2D::set_one_way_collision);
    b.property("one_way_collision_margin", &CollisionShape2D::get_one_way_collision_margin,
               &CollisionShape2D::set_one_way_collision_margin);
}

void CollisionShape2D::set_shape(const Ref<Shape2D>& shape) {
    // Setting the same resource again tells nobody; edits inside that resource do not pass through
    // here.
    if (shape == _shape) return;
    _shape = shape;
    // Outside the tree the parent need not hear of it now, because NOTIFICATION_ENTER_TREE tells
    // it later.
    if (is_inside_tree()) tell_parent(this);
}

void CollisionShape2D::set_disabled(bool disabled) {
    _disabled = disabled;
    tell_parent_settings(this);
}

void CollisionShape2D::set_one_way_collision(bool enabled) {
    _one_way = enabled;
    tell_parent_settings(this);
}

void CollisionShape2D::set_one_way_collision_margin(double margin) {
    // Negative margins become zero: -3 is stored as 0, while 2.5 is kept.
    _one_way_margin = margin < 0.0 ? 0.0 : margin;
    tell_parent_settings(this);
}

void CollisionShape2D::_watched_transform_changed(bool) { tell_parent_settings(this); }

CollisionObject2D* CollisionShape2D::get_collision_parent() const {
    return dynamic_cast<CollisionObject2D*>(get_parent());
}

void CollisionShape2D::_notification(int what) {
    Super::_notification(what);
    // Reordering among siblings is reported as well as coming and going, since it changes the
    // order in which the parent's children are walked.
    if (what == NOTIFICATION_ENTER_TREE || what == NOTIFICATION_EXIT_TREE || what == NOTIFICATION_MOVED_IN_PARENT)
        tell_parent(this);
}

// ---------------------------------------------------------------- CollisionPolygon2D

void CollisionPolygon2D::bind_members(ClassBinder<CollisionPolygon2D>& b) {
    b.property("polygon", &CollisionPolygon2D::get_polygon_array, &CollisionPolygon2D::set_polygon_array);
    b.property("build_mode", &CollisionPolygon2D::get_build_mode, &CollisionPolygon2D::set_build_mode);
    b.property("disabled", &CollisionPolygon2D::is_disabled, &CollisionPolygon2D::set_disabled);
    b.property("one_way_collision", &CollisionPolygon2D::is_one_way_collision_enabled,
               &CollisionPolygon2D::set_one_way_collision);
    b.property("one_way_collision_margin", &CollisionPolygon2D::get_one_way_collision_margin,
               &CollisionPolygon2D::set_one_way_collision_margin);
}

// Every way of setting the outline, including the array property, ends here, so the parts cannot
// lag behind the points.
void CollisionPolygon2D::set_polygon(std::vector<Vector2> polygon) {
    _polygon = std::move(polygon);
    _rebuild();
}

Array CollisionPolygon2D::get_polygon_array() const { return geometry::points_to_array(_polygon); }

void CollisionPolygon2D::set_polygon_array(const Array& polygon) {
    set_polygon(geometry::points_from_array(polygon, cat("CollisionPolygon2D '", get_name(), "' polygon")));
}

void CollisionPolygon2D::set_build_mode(BuildMode mode) {
    // An enum variable can hold a number with no named value. Such a mode is refused before
    // anything changes, leaving the old mode and parts in place.
    if (mode != BUILD_SOLIDS && mode != BUILD_SEGMENTS) {
        log_error(cat("CollisionPolygon2D '", get_name(), "': unknown build mode ", int(mode)));
        return;
    }
    _build_mode = mode;
    _rebuild();
}

// Replaces all parts. `_polygon` itself is not altered, so the getters return the points as they
// were set even when some are skipped here.
void CollisionPolygon2D::_rebuild() {
    _parts.clear();
    std::vector<Vector2> pts;
    // Points with an infinite or NaN coordinate are left out and their neighbours become joined:
    // four points with one NaN are built as a triangle.
    for (Vector2 p : _polygon)
        if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(p);
    if (_build_mode == BUILD_SEGMENTS) {
        // Fewer than two usable points give no segments and no log line.
        for (size_t i = 0; pts.size() >= 2 && i < pts.size(); ++i) {
            if (pts.size() == 2 && i == 1) break; // two points make one segment, not two
            auto seg = Ref<SegmentShape2D>::make();
            seg->set_a(pts[i]);
            // The modulo closes the outline: four points give the edges 0-1, 1-2, 2-3 and 3-0.
            seg->set_b(pts[(i + 1) % pts.size()]);
            _parts.push_back(seg);
        }
    } else if (pts.size() >= 3) {
        std::vector<std::vector<Vector2>> convex;
        // A convex outline stays one part; only others are split into triangles. If the split
        // yields nothing, the failure is logged and the part list stays empty.
        if (geometry::is_convex(pts)) convex.push_back(pts);
        else convex = geometry::triangulate(pts);
        if (convex.empty())
            log_error(cat("CollisionPolygon2D '", get_name(), "': the polygon crosses itself or has no area"));
        for (auto& part : convex) {
            auto poly = Ref<ConvexPolygonShape2D>::make();
            // The points are moved out of `convex`, so its entries must not be read after this
            // loop.
            poly->set_points(std::move(part));
            _parts.push_back(poly);
        }
    } else if (!pts.empty()) {
        // One or two usable points are logged as too few for a solid, but an outline with none is
        // accepted quietly as an empty shape.
        log_error(cat("CollisionPolygon2D '", get_name(), "': a solid polygon needs 3 points, got ", pts.size()));
    }
    // Runs after a failed build too, so that the parent learns the old parts are gone.
    if (is_inside_tree()) tell_parent(this);
}

void CollisionPolygon2D::set_disabled(bool disabled) {
    _disabled = disabled;
    tell_parent_settings(this);
}

void CollisionPolygon2D::set_one_way_collision(bool enabled) {
    _one_way = enabled;
    tell_parent_settings(this);
}

void CollisionPolygon2D::set_one_way_collision_margin(double margin) {
    _one_way_margin = margin < 0.0 ? 0.0 : margin;
    tell_parent_settings(this);
}

void CollisionPolygon2D::_watched_transform_changed(bool) { tell_parent_settings(this); }

// Looked up afresh on each call, so there is no stored pointer to keep right when the node gets
// another parent.
CollisionObject2D* CollisionPolygon2D::get_collision_parent() const {
    return dynamic_cast<CollisionObject2D*>(get_parent());
}

void CollisionPolygon2D::_notification(int what) {
    Super::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE || what == NOTIFICATION_EXIT_TREE || what == NOTIFICATION_MOVED_IN_PARENT)
        tell_parent(this);
}

} // namespace eng
