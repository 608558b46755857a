/*
 * Paints a first-person picture into a CPU pixel buffer: two background bands, then walls column
 * by column against a depth buffer, then billboards sorted far to near and blended on top. The
 * render call sets the frame size, the focal length and the cleared depths that the wall and
 * billboard steps read, so those two helpers only work from inside it. Walls write depth, while
 * billboards test it and leave it alone, which is why their order matters. Both fetch colours
 * through one small sampler that also stands in for textures without an image.
 */
#include "engine/render/renderer3d.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "engine/io/image.hpp"

namespace eng {

namespace {

// The 2D renderer darkens a placeholder's edge by this much; 3D placeholders look the same.
constexpr double PLACEHOLDER_BORDER_DARKEN = 0.45;
// Wall texels with less alpha than this are holes; the others are drawn opaque.
constexpr int WALL_SOLID_ALPHA = 128;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Rounds to the nearest step: 0.5 becomes 127.5 + 0.5, so 128. The clamp comes first, so an
// overbright colour stops at 255 instead of wrapping.
uint8_t to8(double c) { return uint8_t(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5); }
Rgba rgba8(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }
inline uint8_t mul8(int v, int m) { return uint8_t((v * m + 127) / 255); }

// The texels of a region of a texture, or of a placeholder, times a modulate colour.
struct Texels {
    const uint8_t* data = nullptr; // the image, or null for a placeholder
    int stride = 0;                // image width
    int x0 = 0, y0 = 0, w = 1, h = 1;
    Rgba fill{255, 255, 255, 255}, border{255, 255, 255, 255};
    Rgba tint{255, 255, 255, 255};

    // Does no range check of its own: u must be in 0..w-1 and v in 0..h-1. The wall and billboard
    // loops clamp both before they call.
    Rgba at(int u, int v) const {
        Rgba t;
        if (data) {
            const uint8_t* p = data + (size_t(y0 + v) * size_t(stride) + size_t(x0 + u)) * 4;
            t = {p[0], p[1], p[2], p[3]};
        } else {
            t = (u == 0 || v == 0 || u == w - 1 || v == h - 1) ? border : fill;
        }
        return {mul8(t.r, tint.r), mul8(t.g, tint.g), mul8(t.b, tint.b), mul8(t.a, tint.a)};
    }
};

Texels texels_of(const Ref<Texture>& texture, const Rect2& region, Color modulate) {
    Texels t;
    if (!texture) {
        t.fill = t.border = rgba8(modulate);
        return t;
    }
    t.tint = rgba8(modulate);
    const Image* img = texture->get_image().get();
    int tw = img && !img->is_empty() ? img->width() : std::max(1, int(texture->get_width()));
    int th = img && !img->is_empty() ? img->height() : std::max(1, int(texture->get_height()));
    Rect2 r = region.size.x > 0 && region.size.y > 0 ? region : Rect2(0, 0, tw, th);
    // The corner is clamped into the image first and the size against what is left, so x0 + w
    // stays within the width. A region at x 12, 8 wide, in a 16 texel image becomes x0 12 and w 4.
    t.x0 = std::clamp(int(std::floor(r.position.x)), 0, tw - 1);
    t.y0 = std::clamp(int(std::floor(r.position.y)), 0, th - 1);
    t.w = std::clamp(int(std::floor(r.size.x)), 1, tw - t.x0);
    t.h = std::clamp(int(std::floor(r.size.y)), 1, th - t.y0);
    if (img && !img->is_empty()) {
        t.data = img->data().data();
        t.stride = img->width();
    } else {
        Color base = texture->get_placeholder_color();
        t.fill = rgba8(base);
        t.border = rgba8(base.darkened(PLACEHOLDER_BORDER_DARKEN));
    }
    return t;
}

inline void put(uint8_t* d, Rgba c) {
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
    d[3] = 255;
}

// Straight alpha over an opaque pixel.
inline void mix(uint8_t* d, Rgba c) {
    if (c.a == 0) return;
    if (c.a == 255) return put(d, c);
    int ia = 255 - c.a;
    d[0] = uint8_t((c.r * c.a + d[0] * ia + 127) / 255);
    d[1] = uint8_t((c.g * c.a + d[1] * ia + 127) / 255);
    d[2] = uint8_t((c.b * c.a + d[2] * ia + 127) / 255);
}

// The first pixel whose centre is at or past `edge`.
inline int first_pixel(double edge) { return int(std::ceil(edge - 0.5)); }

// The camera's axes on the ground (x, z).
struct Axes {
    Vector2 right, forward;
    explicit Axes(double heading)
        : right(std::cos(heading), -std::sin(heading)), forward(-std::sin(heading), -std::cos(heading)) {}
    // (sideways, depth) of a ground point seen from `eye`.
    Vector2 of(Vector2 p, const Vector3& eye) const {
        Vector2 d(p.x - eye.x, p.y - eye.z);
        return {d.dot(right), d.dot(forward)};
    }
};

} // namespace

void Renderer3D::render(const View3D& view, std::span<const WallQuad> walls, std::span<const Billboard> billboards,
                        int width, int height) {
    _w = std::max(width, 0);
    _h = std::max(height, 0);
    _px.resize(size_t(_w) * size_t(_h) * 4);
    _depth.assign(size_t(_w) * size_t(_h), std::numeric_limits<float>::infinity());
    if (_w == 0 || _h == 0) return;
    double fov = std::clamp(view.fov, 1.0, 179.0);
    // A frame 200 rows high with a 90 degree view gives 100 / tan(45) = 100. The clamp above keeps
    // the tangent away from zero and from infinity.
    _focal = (_h * 0.5) / std::tan(deg2rad(fov) * 0.5);

    Rgba sky = rgba8(view.ceiling), ground = rgba8(view.floor);
    for (int y = 0; y < _h; ++y) {
        Rgba c = y + 0.5 < _h * 0.5 ? sky : ground;
        uint8_t* row = _px.data() + size_t(y) * size_t(_w) * 4;
        for (int x = 0; x < _w; ++x) put(row + size_t(x) * 4, c);
    }

    for (const WallQuad& w : walls) _wall(view, w);

    Axes axes(view.heading);
    _billboard_depth.resize(billboards.size());
    _order.resize(billboards.size());
    for (size_t i = 0; i < billboards.size(); ++i) {
        const Vector3& p = billboards[i].position;
        _billboard_depth[i] = axes.of(Vector2(p.x, p.z), view.position).y;
    }
    std::iota(_order.begin(), _order.end(), 0u);
    std::stable_sort(_order.begin(), _order.end(),
                     [&](uint32_t a, uint32_t b) { return _billboard_depth[a] > _billboard_depth[b]; });
    for (uint32_t i : _order) {
        const Vector3& p = billboards[i].position;
        _billboard(view, billboards[i], _billboard_depth[i], axes.of(Vector2(p.x, p.z), view.position).x);
    }
}

void Renderer3D::_wall(const View3D& view, const WallQuad& wall) {
    if (!(wall.top > wall.bottom)) return;
    Axes axes(view.heading);
    Vector2 a = axes.of(wall.a, view.position), b = axes.of(wall.b, view.position);
    if (a.y <= view.near && b.y <= view.near) return;
    // The columns it can cover: its ends, cut where they pass behind the near plane.
    auto cut = [&](Vector2 p, Vector2 q) {
        // An end in front of the near plane stays put; one behind slides along the wall to the
        // plane. The division holds because the early return has left at least one end beyond the
        // plane, so the two depths differ.
        if (p.y >= view.near) return p;
        return p + (q - p) * ((view.near - p.y) / (q.y - p.y));
    };
    Vector2 ca = cut(a, b), cb = cut(b, a);
    double half_w = _w * 0.5, half_h = _h * 0.5;
    double xa = half_w + ca.x / ca.y * _focal, xb = half_w + cb.x / cb.y * _focal;
    // One spare column on each side absorbs rounding; the test on s inside the loop decides which
    // columns the wall really covers.
    int c0 = std::max(0, int(std::floor(std::min(xa, xb))) - 1);
    int c1 = std::min(_w - 1, int(std::ceil(std::max(xa, xb))) + 1);

    Texels tex = texels_of(wall.texture, wall.region, wall.modulate);
    Vector2 ab = b - a;
    for (int col = c0; col <= c1; ++col) {
        // Where this column's line of sight meets the wall: side = u * depth.
        double u = (col + 0.5 - half_w) / _focal;
        // Solves a.x + s * ab.x = u * (a.y + s * ab.y) for s, the share of the way from a to b. A
        // zero here means the line of sight runs parallel to the wall and meets it nowhere.
        double denom = ab.x - u * ab.y;
        if (denom == 0.0) continue;
        double s = (u * a.y - a.x) / denom;
        if (!(s >= 0.0 && s <= 1.0)) continue;
        double z = a.y + s * ab.y;
        if (z <= view.near || z > view.far) continue;
        double top_row = half_h - (wall.top - view.position.y) * _focal / z;
        double bottom_row = half_h - (wall.bottom - view.position.y) * _focal / z;
        // An edge at row 2.5 starts at pixel 2, one at 2.6 at pixel 3. The same rounding gives the
        // exclusive end, so two walls stacked on one edge neither overlap nor leave a gap.
        int y0 = std::max(0, first_pixel(top_row));
        int y1 = std::min(_h, first_pixel(bottom_row));
        if (y0 >= y1) continue;
        int tu = std::min(int(s * tex.w), tex.w - 1);
        float zf = float(z);
        double rows = bottom_row - top_row;
        for (int y = y0; y < y1; ++y) {
            size_t i = size_t(y) * size_t(_w) + size_t(col);
            // Strictly nearer, so of two walls at the same depth the one earlier in the list
            // stays.
            if (!(zf < _depth[i])) continue;
            int tv = std::clamp(int((y + 0.5 - top_row) / rows * tex.h), 0, tex.h - 1);
            Rgba t = tex.at(tu, tv);
            // Leaving before the depth is written lets a wall or billboard further back show
            // through the hole.
            if (t.a < WALL_SOLID_ALPHA) continue;
            put(_px.data() + i * 4, t);
            _depth[i] = zf;
        }
    }
}

void Renderer3D::_billboard(const View3D& view, const Billboard& bb, double depth, double side) {
    if (depth <= view.near || depth > view.far || !(bb.size.x > 0) || !(bb.size.y > 0)) return;
    double scale = _focal / depth;
    double left = _w * 0.5 + (side - bb.anchor.x) * scale;
    double top = _h * 0.5 - (bb.position.y - view.position.y) * scale - bb.anchor.y * scale;
    double w = bb.size.x * scale, h = bb.size.y * scale;
    int x0 = std::max(0, first_pixel(left)), x1 = std::min(_w, first_pixel(left + w));
    int y0 = std::max(0, first_pixel(top)), y1 = std::min(_h, first_pixel(top + h));
    if (x0 >= x1 || y0 >= y1) return;
    Texels tex = texels_of(bb.texture, bb.region, bb.modulate);
    float zf = float(depth);
    for (int y = y0; y < y1; ++y) {
        int tv = std::clamp(int((y + 0.5 - top) / h * tex.h), 0, tex.h - 1);
        for (int x = x0; x < x1; ++x) {
            size_t i = size_t(y) * size_t(_w) + size_t(x);
            // Only the walls' depth is tested and nothing is stored, so a translucent edge does
            // not cut away the next, nearer billboard.
            if (!(zf < _depth[i])) continue;
            int tu = std::clamp(int((x + 0.5 - left) / w * tex.w), 0, tex.w - 1);
            mix(_px.data() + i * 4, tex.at(bb.flip_h ? tex.w - 1 - tu : tu, tv));
        }
    }
}

void Renderer3D::copy_to(Image& out) const { out.create_from_data(_w, _h, _px); }

} // namespace eng
