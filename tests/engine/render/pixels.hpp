/*
 * Builds small textures, materials and draw items, and turns rendered bytes back into values that
 * tests can compare. A test wraps a texture or rectangle in an item, draws it, then reads pixels
 * with at() and holds them against px_of() of the expected colour. Both sides are then integers
 * from 0 to 255, so == is exact and near() allows for rounding.
 */
#pragma once

// Small frames read pixel by pixel, and the draw items the renderer tests feed it.


#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>

#include "engine/io/image.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

struct Px {
    int r, g, b, a;
    bool operator==(const Px&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Px& p) {
    return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. It does not clamp, so 2.0 would give
// 510 and match no pixel.
inline int to8(double c) { return int(c * 255.0 + 0.5); }
inline Px px_of(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

inline const Px BLACK{0, 0, 0, 255};
inline const Px RED{255, 0, 0, 255};
inline const Px WHITE{255, 255, 255, 255};
inline const Px GREEN{0, 255, 0, 255};

// Within `tol` on every channel: blends round, and the tests must not restate the rounding.
inline bool near(const Px& a, const Px& b, int tol = 1) {
    auto close = [&](int x, int y) { return x - y <= tol && y - x <= tol; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Four bytes a pixel, rows packed without padding. x and y must lie inside the frame.
inline Px at(const SoftwareRenderer& r, int x, int y) {
    const uint8_t* p = r.pixels().data() + (size_t(y) * size_t(r.width()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline Ref<Texture> solid_texture(int w, int h, Color c) {
    Ref<Image> img = Ref<Image>::make();
    img->create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->set_pixel(x, y, c);
    Ref<Texture> t = Ref<Texture>::make();
    t->set_image(img);
    return t;
}

inline Ref<ShaderMaterial> material(const char* shader, std::initializer_list<std::pair<const char*, Value>> params = {}) {
    Ref<ShaderMaterial> m = Ref<ShaderMaterial>::make();
    m->set_shader(shader);
    for (const auto& [name, value] : params) m->set_shader_param(name, value);
    return m;
}

inline DrawItem texture_at(const Ref<Texture>& tex, Vector2 pos, const Ref<ShaderMaterial>& m = {}) {
    DrawItem d;
    d.kind = DrawItem::Kind::TEXTURE;
    d.texture = tex;
    // One texel per pixel. Tests that stretch a texture or draw a region overwrite rect
    // afterwards.
    d.rect = Rect2(pos, tex->get_size());
    d.xform = Transform2D();
    d.material = m;
    return d;
}

inline DrawItem rect_item(Rect2 r, Color c, const Ref<ShaderMaterial>& m = {}) {
    DrawItem d;
    d.kind = DrawItem::Kind::RECT;
    d.rect = r;
    d.modulate = c;
    d.material = m;
    return d;
}

} // namespace eng
