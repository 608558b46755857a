/*
 * Keeps an area's two flags and passes everything about overlaps to the physics space it is in.
 * The setters store the flag first and then tell the space, if there is one. The queries keep no
 * list here: each asks the space anew, and outside a space they answer empty or false.
 */
#include "engine/physics/area2d.hpp"

#include "engine/physics/physics_space2d.hpp"

namespace eng {

ENG_REGISTER_CLASS(Area2D);

void Area2D::bind_members(ClassBinder<Area2D>& b) {
    b.property("monitoring", &Area2D::is_monitoring, &Area2D::set_monitoring);
    b.property("monitorable", &Area2D::is_monitorable, &Area2D::set_monitorable);
    b.method("get_overlapping_bodies", &Area2D::get_overlapping_bodies);
    b.method("get_overlapping_areas", &Area2D::get_overlapping_areas);
    b.method("overlaps_body", &Area2D::overlaps_body);
    b.method("overlaps_area", &Area2D::overlaps_area);
    b.signal("body_entered", {"body"});
    b.signal("body_exited", {"body"});
    b.signal("area_entered", {"area"});
    b.signal("area_exited", {"area"});
    b.signal("body_shape_entered", {"body_id", "body", "body_shape_index", "local_shape_index"});
    b.signal("body_shape_exited", {"body_id", "body", "body_shape_index", "local_shape_index"});
    b.signal("area_shape_entered", {"area_id", "area", "area_shape_index", "local_shape_index"});
    b.signal("area_shape_exited", {"area_id", "area", "area_shape_index", "local_shape_index"});
}

Area2D::Area2D() : CollisionObject2D(CollisionKind::AREA) {}

void Area2D::set_monitoring(bool monitoring) {
    // Setting the same value again stops here, so the space hears only of real changes.
    if (monitoring == _monitoring) return;
    _monitoring = monitoring;
    if (get_space()) get_space()->area_monitoring_changed(this, monitoring);
}

void Area2D::set_monitorable(bool monitorable) {
    _monitorable = monitorable;
    // Unlike set_monitoring, this notifies the space even when the value is unchanged.
    if (get_space()) get_space()->object_filter_changed(this);
}

namespace {
Array to_array(const std::vector<Object*>& objects) {
    Array out;
    for (Object* o : objects) out.push_back(Value(o));
    return out;
}
} // namespace

Array Area2D::get_overlapping_bodies() const {
    // The flag picks the kind: false asks for bodies, true for areas.
    return get_space() ? to_array(get_space()->get_overlapping(this, false)) : Array();
}

Array Area2D::get_overlapping_areas() const {
    return get_space() ? to_array(get_space()->get_overlapping(this, true)) : Array();
}

bool Area2D::overlaps_body(const Node* body) const {
    // Null gives false, but any other pointer must be to a live node, since its instance id is
    // read here.
    return body && get_space() && get_space()->overlaps(this, body->get_instance_id());
}

bool Area2D::overlaps_area(const Node* area) const {
    return area && get_space() && get_space()->overlaps(this, area->get_instance_id());
}

} // namespace eng
