#pragma once

#include "engine/physics/collision_object2d.hpp"

namespace eng {

// Reports what comes into and leaves its shapes: bodies (tile maps count as bodies) on a layer
// in its mask, and monitorable areas on one. Overlaps are found each physics step after the
// physics callbacks; the signals follow once every area has been updated.
//
// Signals: body_entered(body), body_exited(body), area_entered(area), area_exited(area), and
// per shape pair body_shape_entered(body_id, body, body_shape_index, local_shape_index) and
// area_shape_entered(area_id, area, area_shape_index, local_shape_index) with their _exited
// forms. An object enters with its first overlapping shape pair and exits with its last.
//
// A shape disabled or freed, a layer bit dropped, or monitoring switched off all report exits
// at the next step's end; switching monitoring or a shape back on reports what is already
// inside. A body leaving the tree reports its exit at once, while it can still be used.
class Area2D : public CollisionObject2D {
    ENG_CLASS(Area2D, CollisionObject2D)
public:
    Area2D();
    static void bind_members(ClassBinder<Area2D>& b);

    bool is_monitoring() const { return _monitoring; }
    void set_monitoring(bool monitoring);
    // Whether other areas can see this one.
    bool is_monitorable() const { return _monitorable; }
    void set_monitorable(bool monitorable);

    // As of the last physics step, in the order the objects joined the world.
    Array get_overlapping_bodies() const;
    Array get_overlapping_areas() const;
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Node* area) const;

private:
    bool _monitoring = true;
    bool _monitorable = true;
};

} // namespace eng
