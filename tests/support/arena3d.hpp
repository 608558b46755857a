#pragma once

// Building blocks of a first-person arena, shared by the 3D tests, the golden frames and the
// benchmarks: walls that are seen and stop bodies, upright bodies, billboards, and a square room
// split into equal walls. Header only and free of the test framework.

#include <cmath>
#include <string>

#include "engine/io/image.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/collision_shape3d.hpp"
#include "engine/scene3d/kinematic_body3d.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "engine/scene3d/wall3d.hpp"

namespace eng::arena {

inline constexpr double WALL_HEIGHT = 2.0;    // units
inline constexpr double WALL_THICKNESS = 0.2; // units, the box that stops bodies

template <class T>
T* add(Node* parent, const char* name) {
    T* n = new T();
    n->set_name(name);
    parent->add_child(n);
    return n;
}

// A wall from a to b on the ground (x, z): a Wall3D to see and a box to bump into, both on one
// static body standing at the middle, turned so that its x axis runs from a to b.
inline StaticBody3D* add_wall(Node* parent, Vector2 a, Vector2 b, const std::string& texture_path,
                              double height = WALL_HEIGHT) {
    auto* body = add<StaticBody3D>(parent, "Wall");
    Vector2 mid = (a + b) * 0.5;
    Vector2 d = b - a;
    body->set_translation(Vector3(mid.x, 0, mid.y));
    body->set_rotation(Vector3(0, std::atan2(-d.y, d.x), 0));
    auto* face = add<Wall3D>(body, "Face");
    face->set_size(Vector2(d.length(), height));
    face->set_texture_path(texture_path);
    auto* shape = add<CollisionShape3D>(body, "Shape");
    shape->set_extents(Vector3(d.length() * 0.5, height * 0.5, WALL_THICKNESS * 0.5));
    shape->set_translation(Vector3(0, height * 0.5, 0));
    return body;
}

// A square room centred on the origin, each side split into `per_side` walls.
inline void add_square_room(Node* parent, double side, int per_side, const std::string& texture_path) {
    double h = side * 0.5;
    const Vector2 corners[] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int c = 0; c < 4; ++c) {
        Vector2 from = corners[c], to = corners[(c + 1) % 4];
        for (int i = 0; i < per_side; ++i)
            add_wall(parent, from.lerp(to, double(i) / per_side), from.lerp(to, double(i + 1) / per_side), texture_path);
    }
}

// A body standing on the ground at `at` with one upright shape of the given kind: a cylinder or
// capsule of `radius`, or a box of half width and depth `radius`, `height` tall.
template <class Body = KinematicBody3D>
Body* add_body(Node* parent, const char* name, Vector3 at, double radius = 0.5, double height = 1.8,
               CollisionShape3D::Shape kind = CollisionShape3D::SHAPE_CYLINDER) {
    auto* body = add<Body>(parent, name);
    body->set_translation(at);
    auto* shape = add<CollisionShape3D>(body, "Shape");
    shape->set_shape(kind);
    if (kind == CollisionShape3D::SHAPE_BOX) {
        shape->set_extents(Vector3(radius, height * 0.5, radius));
    } else {
        shape->set_radius(radius);
        shape->set_height(kind == CollisionShape3D::SHAPE_CAPSULE ? height - 2 * radius : height);
    }
    shape->set_translation(Vector3(0, height * 0.5, 0));
    return body;
}

// A 16 x 32 figure in two frames side by side, transparent around it, with a dark mark on the
// frame's top-left texel so flips and frames show.
inline Ref<Texture> figure_sheet() {
    Ref<Image> img = Ref<Image>::make();
    img->create(32, 32);
    const Color body[2] = {{0.75, 0.3, 0.3, 1}, {0.3, 0.6, 0.8, 1}};
    for (int f = 0; f < 2; ++f)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 16; ++x) {
                bool inside = x >= 3 && x < 13 && (y >= 6 || (x >= 5 && x < 11));
                Color c = inside ? body[f] : Color(0, 0, 0, 0);
                if (inside && y >= 24) c = c.darkened(0.4); // legs
                if (x == 0 && y == 0) c = Color(0.05, 0.05, 0.05, 1);
                img->set_pixel(f * 16 + x, y, c);
            }
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image(img);
    return t;
}

// A billboard of one frame of the figure sheet, standing on the ground at `at`, 2 units tall.
inline Sprite3D* add_figure(Node* parent, Vector3 at, const Ref<Texture>& sheet, int frame = 0) {
    auto* s = add<Sprite3D>(parent, "Figure");
    s->set_texture(sheet);
    s->set_hframes(2);
    s->set_frame(frame);
    s->set_centered(false);
    s->set_offset(Vector2(-8, -32)); // the feet's middle on the node
    s->set_pixel_size(WALL_HEIGHT / 32.0);
    s->set_translation(at);
    return s;
}

} // namespace eng::arena
