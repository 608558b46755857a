#pragma once

#include <vector>

#include "engine/physics/shape2d.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {

class CollisionObject2D;

// Gives its parent collision object a shape, placed by this node's own transform. Only direct
// children of a CollisionObject2D count. `disabled` is read at every physics step, so setting
// it (directly, deferred or from an animation track) takes effect at the next step; so do
// changes inside the shape resource and moves of this node.
//
// A one-way shape only stops bodies coming at it from its local -y side (from above, unless the
// node or a parent is rotated or flipped), and only while they start no deeper into it than
// `one_way_collision_margin` pixels; areas and rays ignore the one-way setting.
class CollisionShape2D : public Node2D {
    ENG_CLASS(CollisionShape2D, Node2D)
public:
    static void bind_members(ClassBinder<CollisionShape2D>& b);

    const Ref<Shape2D>& get_shape() const { return _shape; }
    void set_shape(const Ref<Shape2D>& shape);
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    bool is_one_way_collision_enabled() const { return _one_way; }
    void set_one_way_collision(bool enabled);
    double get_one_way_collision_margin() const { return _one_way_margin; }
    void set_one_way_collision_margin(double margin);

    // The parent when it is a collision object.
    CollisionObject2D* get_collision_parent() const;

    void _notification(int what) override;

protected:
    void _watched_transform_changed(bool above) override;

private:
    Ref<Shape2D> _shape;
    double _one_way_margin = 1.0;
    bool _disabled = false;
    bool _one_way = false;
};

// A polygon outline as its parent's shape. BUILD_SOLIDS fills it (a concave outline is split
// into convex parts); BUILD_SEGMENTS makes each edge a thin segment, so only the outline is
// solid. One-way and disabled work as on CollisionShape2D.
class CollisionPolygon2D : public Node2D {
    ENG_CLASS(CollisionPolygon2D, Node2D)
public:
    enum BuildMode { BUILD_SOLIDS = 0, BUILD_SEGMENTS = 1 };

    static void bind_members(ClassBinder<CollisionPolygon2D>& b);

    const std::vector<Vector2>& get_polygon() const { return _polygon; }
    void set_polygon(std::vector<Vector2> polygon);
    Array get_polygon_array() const;
    void set_polygon_array(const Array& polygon);
    BuildMode get_build_mode() const { return _build_mode; }
    void set_build_mode(BuildMode mode);
    bool is_disabled() const { return _disabled; }
    void set_disabled(bool disabled);
    bool is_one_way_collision_enabled() const { return _one_way; }
    void set_one_way_collision(bool enabled);
    double get_one_way_collision_margin() const { return _one_way_margin; }
    void set_one_way_collision_margin(double margin);

    // The convex parts the outline was split into, in this node's space.
    const std::vector<Ref<Shape2D>>& get_parts() const { return _parts; }

    CollisionObject2D* get_collision_parent() const;
    void _notification(int what) override;

protected:
    void _watched_transform_changed(bool above) override;

private:
    void _rebuild();

    std::vector<Vector2> _polygon;
    std::vector<Ref<Shape2D>> _parts;
    double _one_way_margin = 1.0;
    BuildMode _build_mode = BUILD_SOLIDS;
    bool _disabled = false;
    bool _one_way = false;
};

} // namespace eng
