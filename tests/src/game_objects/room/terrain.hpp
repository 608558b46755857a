#pragma once

// Solid ground for rooms in tests, on the layers the rooms use: terrain on 1, one-way floors on 4.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"

namespace qv::test {

constexpr uint32_t TERRAIN_LAYER = 1;
constexpr uint32_t ONEWAY_LAYER = 4;

// A solid box covering `rect`; one-way boxes sit on their own layer.
inline eng::StaticBody2D* add_box(eng::Node* parent, const eng::Rect2& rect, bool one_way = false) {
    auto* body = new eng::StaticBody2D();
    body->set_name(one_way ? "Oneway" : "Block");
    body->set_position(rect.get_center());
    body->set_collision_layer(one_way ? ONEWAY_LAYER : TERRAIN_LAYER);
    auto* cs = new eng::CollisionShape2D();
    auto shape = eng::Ref<eng::RectangleShape2D>::make();
    shape->set_extents(rect.size * 0.5);
    cs->set_shape(shape);
    cs->set_one_way_collision(one_way);
    body->add_child(cs);
    parent->add_child(body);
    return body;
}

// A solid convex polygon in the parent's coordinates: a slope, a step.
inline eng::StaticBody2D* add_polygon(eng::Node* parent, std::vector<eng::Vector2> points) {
    auto* body = new eng::StaticBody2D();
    body->set_name("Slope");
    body->set_collision_layer(TERRAIN_LAYER);
    auto* poly = new eng::CollisionPolygon2D();
    poly->set_polygon(std::move(points));
    body->add_child(poly);
    parent->add_child(body);
    return body;
}

} // namespace qv::test
