#include "engine/render/software_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/io/image.hpp"
#include "engine/render/font.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

struct SoftwareRenderer::Effect {
    enum Kind { NONE, FLAT_COLOR, OUTLINE, DISSOLVE, VIGNETTE, CRT };
    Kind kind = NONE;
    Color color{0, 0, 0, 1};
    double value = 0;  // dissolve amount, vignette scale
    int thickness = 0; // outline, in texels
    bool scan_rows = false, scan_columns = false, crt_vignette = false;
};

namespace {

using Effect = SoftwareRenderer::Effect;

constexpr int MAX_OUTLINE_TEXELS = 8;
constexpr int MAX_TEXT_OUTLINE = 8;
constexpr double PLACEHOLDER_BORDER_DARKEN = 0.45;
constexpr int SCAN_LINE_KEEP = 179; // of 255: odd rows (or columns) keep 70 %
constexpr double CRT_VIGNETTE_STRENGTH = 0.6; // the darkest a CRT's corner gets

struct Rgba {
    int r, g, b, a;
};

int to8(double c) { return int(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5); }
Rgba rgba8(Color c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

// A modulate colour in 1/256 steps; overbright tints go up to four times.
struct Tint {
    int r, g, b, a;
    bool identity;
};

Tint tint_of(Color c) {
    auto f = [](double v) { return int(std::clamp(v, 0.0, 4.0) * 256.0 + 0.5); };
    Tint t{f(c.r), f(c.g), f(c.b), f(c.a), false};
    t.identity = t.r == 256 && t.g == 256 && t.b == 256 && t.a == 256;
    return t;
}

inline int mul8(int v, int m) {
    int r = (v * m + 128) >> 8;
    return r > 255 ? 255 : r;
}

// Straight-alpha "over". Frames are usually opaque, which takes the short way.
inline void blend(uint8_t* d, int r, int g, int b, int a) {
    if (a <= 0) return;
    if (a >= 255) {
        d[0] = uint8_t(r);
        d[1] = uint8_t(g);
        d[2] = uint8_t(b);
        d[3] = 255;
        return;
    }
    int da = d[3];
    if (da == 255) {
        int ia = 255 - a;
        d[0] = uint8_t((r * a + d[0] * ia + 127) / 255);
        d[1] = uint8_t((g * a + d[1] * ia + 127) / 255);
        d[2] = uint8_t((b * a + d[2] * ia + 127) / 255);
        return;
    }
    int ws = a * 255;
    int wd = da * (255 - a);
    int wo = ws + wd;
    d[0] = uint8_t((r * ws + d[0] * wd + wo / 2) / wo);
    d[1] = uint8_t((g * ws + d[1] * wd + wo / 2) / wo);
    d[2] = uint8_t((b * ws + d[2] * wd + wo / 2) / wo);
    d[3] = uint8_t((wo + 127) / 255);
}

// Stable per texel, so a dissolve eats the same pixels in the same order every time.
inline double texel_noise(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h) / 4294967296.0;
}

Color param_color(const ShaderMaterial& m, const char* name, const char* alt, Color fallback) {
    Value v = m.get_shader_param(name);
    if (v.is_nil() && alt) v = m.get_shader_param(alt);
    return v.is_nil() ? fallback : v.to_color();
}

double param_real(const ShaderMaterial& m, const char* name, double fallback) {
    Value v = m.get_shader_param(name);
    return v.is_nil() ? fallback : v.to_real();
}

bool param_bool(const ShaderMaterial& m, const char* name, bool fallback) {
    Value v = m.get_shader_param(name);
    return v.is_nil() ? fallback : v.to_bool();
}

Effect effect_of(const DrawItem& item) {
    Effect fx;
    const ShaderMaterial* m = item.material.get();
    if (!m) return fx;
    std::string_view shader = m->get_shader();
    if (shader == "flat_color") {
        if (!param_bool(*m, "active", false)) return fx;
        fx.kind = Effect::FLAT_COLOR;
        fx.color = param_color(*m, "colour", "color", Color(1, 1, 1, 1));
    } else if (shader == "outline") {
        fx.thickness = std::clamp(int(std::lround(param_real(*m, "line_thickness", 1.0))), 0, MAX_OUTLINE_TEXELS);
        if (fx.thickness == 0) return fx;
        fx.kind = Effect::OUTLINE;
        fx.color = param_color(*m, "line_color", nullptr, Color(1, 1, 1, 1));
    } else if (shader == "dissolve") {
        fx.kind = Effect::DISSOLVE;
        fx.value = param_real(*m, "dissolve_value", 0.0);
    } else if (shader == "vignette") {
        fx.kind = Effect::VIGNETTE;
        fx.color = param_color(*m, "color", "colour", Color(0, 0, 0, 1));
        fx.value = param_real(*m, "SCALE", 1.0);
    } else if (shader == "crt") {
        // An overlay that shows the screen under it, changed; the picture is not bent
        // (show_curvature keeps its value and draws nothing).
        fx.kind = Effect::CRT;
        fx.scan_rows = param_bool(*m, "show_horizontal_scan_lines", false);
        fx.scan_columns = param_bool(*m, "show_vertical_scan_lines", false);
        fx.crt_vignette = param_bool(*m, "show_vignette", false);
        fx.color.a = 1;
    }
    return fx;
}

bool is_screen_effect(const Effect& fx) { return fx.kind == Effect::VIGNETTE || fx.kind == Effect::CRT; }

Rgba shade_solid(Color c, const Effect& fx) {
    if (fx.kind == Effect::FLAT_COLOR) c = Color(fx.color.r, fx.color.g, fx.color.b, c.a * fx.color.a);
    return rgba8(c);
}

// Visits the pixels whose centres fall inside `rect` (grown by `grow` texels each side) once
// `xform` takes it to the frame. fn(dst, x, y, u, v) gets the centre in texel units, where the
// rect spans tw x th texels.
template <class Fn>
void scan_quad(uint8_t* px, int w, int h, const Transform2D& xform, const Rect2& rect, double tw, double th,
               double grow, Fn&& fn) {
    if (xform.determinant() == 0.0 || rect.size.x == 0.0 || rect.size.y == 0.0 || tw <= 0 || th <= 0) return;
    double sx = rect.size.x / tw;
    double sy = rect.size.y / th;
    Vector2 g(grow * sx, grow * sy);
    Vector2 p0 = rect.position - g;
    Vector2 p1 = rect.end() + g;
    Vector2 c[4] = {xform.xform(p0), xform.xform(Vector2(p1.x, p0.y)), xform.xform(p1), xform.xform(Vector2(p0.x, p1.y))};
    double minx = c[0].x, maxx = c[0].x, miny = c[0].y, maxy = c[0].y;
    for (const Vector2& v : c) {
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y);
        maxy = std::max(maxy, v.y);
    }
    int x0 = std::max(0, int(std::floor(minx)));
    int x1 = std::min(w, int(std::ceil(maxx)));
    int y0 = std::max(0, int(std::floor(miny)));
    int y1 = std::min(h, int(std::ceil(maxy)));
    if (x0 >= x1 || y0 >= y1) return;
    Transform2D inv = xform.affine_inverse();
    double ua = inv.x.x / sx, ub = inv.y.x / sx, uc = (inv.origin.x - rect.position.x) / sx;
    double va = inv.x.y / sy, vb = inv.y.y / sy, vc = (inv.origin.y - rect.position.y) / sy;
    double ulo = -grow, uhi = tw + grow, vlo = -grow, vhi = th + grow;
    for (int y = y0; y < y1; ++y) {
        double cy = y + 0.5;
        double cx = x0 + 0.5;
        double u = ua * cx + ub * cy + uc;
        double v = va * cx + vb * cy + vc;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, d += 4, u += ua, v += va)
            if (u >= ulo && u < uhi && v >= vlo && v < vhi) fn(d, x, y, u, v);
    }
}

// Texels of a real image; outside the region (or the image) is transparent, so an outline
// never picks up the next frame of a sheet.
struct ImageTexels {
    const uint8_t* data;
    int w, h;
    int rx, ry; // region origin in the image
    int rw, rh; // region size
    bool get(int lu, int lv, Rgba& out) const {
        if (lu < 0 || lv < 0 || lu >= rw || lv >= rh) return false;
        int x = rx + lu, y = ry + lv;
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        const uint8_t* t = data + (size_t(y) * size_t(w) + size_t(x)) * 4;
        if (t[3] == 0) return false;
        out = {t[0], t[1], t[2], t[3]};
        return true;
    }
};

// A box the size of the region, its edge a shade darker, so missing art still shows its extent.
struct PlaceholderTexels {
    Rgba fill, border;
    int rw, rh;
    bool get(int lu, int lv, Rgba& out) const {
        if (lu < 0 || lv < 0 || lu >= rw || lv >= rh) return false;
        out = (lu == 0 || lv == 0 || lu == rw - 1 || lv == rh - 1) ? border : fill;
        return out.a > 0;
    }
};

template <class Texels>
struct TexelShader {
    const Texels& texels;
    const Effect& fx;
    Tint tint;
    Rgba flat;
    int noise_x, noise_y;

    inline void operator()(uint8_t* d, int lu, int lv) const {
        Rgba t;
        if (!texels.get(lu, lv, t)) return;
        if (fx.kind == Effect::DISSOLVE && texel_noise(noise_x + lu, noise_y + lv) < fx.value) return;
        if (!tint.identity) t = {mul8(t.r, tint.r), mul8(t.g, tint.g), mul8(t.b, tint.b), mul8(t.a, tint.a)};
        if (fx.kind == Effect::FLAT_COLOR) t = {flat.r, flat.g, flat.b, (t.a * flat.a + 127) / 255};
        blend(d, t.r, t.g, t.b, t.a);
    }
};

// The common case in pixel art: an image drawn at whole pixels, unscaled, unrotated, with no
// effect. Rows are clipped once, so the inner loop only reads, tests alpha and writes.
template <bool TINTED>
void blit_rows(uint8_t* px, int w, int h, const Image& img, int px0, int py0, int rx, int ry, int rw, int rh, bool flip_h,
               bool flip_v, const Tint& tint) {
    const int iw = img.width(), ih = img.height();
    // Frame columns whose texel lies in the region and in the image.
    int x0 = std::max({0, px0, flip_h ? px0 + rx + rw - iw : px0 - rx});
    int x1 = std::min({w, px0 + rw, flip_h ? px0 + rx + rw : px0 - rx + iw});
    if (x0 >= x1) return;
    const int step = flip_h ? -4 : 4;
    const uint8_t* data = img.data().data();
    const bool fade_only = tint.r == 256 && tint.g == 256 && tint.b == 256; // the usual tint
    for (int y = std::max(0, py0), y_end = std::min(h, py0 + rh); y < y_end; ++y) {
        int lv = y - py0;
        int iy = ry + (flip_v ? rh - 1 - lv : lv);
        if (iy < 0 || iy >= ih) continue;
        int lu = x0 - px0;
        int ix = rx + (flip_h ? rw - 1 - lu : lu);
        const uint8_t* t = data + (size_t(iy) * size_t(iw) + size_t(ix)) * 4;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, d += 4, t += step) {
            int a = t[3];
            if (a == 0) continue;
            if constexpr (TINTED) {
                if (fade_only) blend(d, t[0], t[1], t[2], mul8(a, tint.a));
                else blend(d, mul8(t[0], tint.r), mul8(t[1], tint.g), mul8(t[2], tint.b), mul8(a, tint.a));
            } else if (a == 255) {
                std::memcpy(d, t, 4);
            } else {
                blend(d, t[0], t[1], t[2], a);
            }
        }
    }
}

} // namespace

void SoftwareRenderer::begin(int width, int height, Color clear) {
    _w = std::clamp(width, 0, Image::MAX_SIDE);
    _h = std::clamp(height, 0, Image::MAX_SIDE);
    _px.resize(size_t(_w) * size_t(_h) * 4);
    Rgba c = rgba8(clear);
    const uint8_t rgba[4] = {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)};
    uint32_t word;
    std::memcpy(&word, rgba, 4);
    for (size_t i = 0; i < _px.size(); i += 4) std::memcpy(_px.data() + i, &word, 4);
}

void SoftwareRenderer::draw_list(std::span<const DrawItem* const> items) {
    for (const DrawItem* item : items)
        if (item) draw(*item);
}

void SoftwareRenderer::copy_to(Image& out) const { out.create_from_data(_w, _h, _px); }

void SoftwareRenderer::render(std::span<const DrawItem* const> items, int width, int height, Color clear, Image& out) {
    begin(width, height, clear);
    draw_list(items);
    copy_to(out);
}

void SoftwareRenderer::draw(const DrawItem& item) {
    if (_w == 0 || _h == 0 || item.modulate.a <= 0.0) return;
    Effect fx = effect_of(item);
    if (is_screen_effect(fx)) fx.color.a *= item.modulate.a;
    switch (item.kind) {
    case DrawItem::Kind::RECT:
        _rect(item, fx);
        break;
    case DrawItem::Kind::TEXTURE:
        _texture(item, fx);
        break;
    case DrawItem::Kind::LINE:
    case DrawItem::Kind::POLYLINE: {
        double scale = std::sqrt(std::abs(item.xform.determinant()));
        for (size_t i = 1; i < item.points.size(); ++i)
            _line(item.xform.xform(item.points[i - 1]), item.xform.xform(item.points[i]), item.width * scale,
                  item.modulate, fx);
        break;
    }
    case DrawItem::Kind::POLYGON: {
        if (item.points.size() < 3) break;
        std::vector<Vector2> screen;
        screen.reserve(item.points.size());
        for (Vector2 p : item.points) screen.push_back(item.xform.xform(p));
        // Per-vertex colours are approximated by the first one.
        Color c = item.colors.empty() ? item.modulate : item.modulate * item.colors.front();
        _polygon(screen, c, fx);
        break;
    }
    case DrawItem::Kind::CIRCLE:
        _circle(item, item.modulate, fx);
        break;
    case DrawItem::Kind::TEXT:
        _text(item, item.modulate, fx);
        break;
    }
}

// ---------------------------------------------------------------- rectangles

void SoftwareRenderer::_rect(const DrawItem& item, const Effect& fx) {
    if (item.filled) return _fill_rect(item.xform, item.rect, item.modulate, fx);
    // The outline lies inside the rect, so a 1 px outline covers exactly the rect's edge pixels.
    Rect2 r = item.rect.abs();
    double t = std::min({std::max(item.width, 0.0), r.size.x * 0.5, r.size.y * 0.5});
    if (t <= 0) return;
    _fill_rect(item.xform, Rect2(r.position, Vector2(r.size.x, t)), item.modulate, fx);
    _fill_rect(item.xform, Rect2(r.position.x, r.end().y - t, r.size.x, t), item.modulate, fx);
    double inner = r.size.y - 2 * t;
    if (inner <= 0) return;
    _fill_rect(item.xform, Rect2(r.position.x, r.position.y + t, t, inner), item.modulate, fx);
    _fill_rect(item.xform, Rect2(r.end().x - t, r.position.y + t, t, inner), item.modulate, fx);
}

void SoftwareRenderer::_fill_rect(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx) {
    if (is_screen_effect(fx)) {
        scan_quad(_px.data(), _w, _h, xform, rect, 1, 1, 0,
                  [&](uint8_t*, int x, int y, double, double) { _screen_effect(x, y, fx); });
        return;
    }
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    if (xform.x.y == 0.0 && xform.y.x == 0.0) {
        Vector2 a = xform.xform(rect.position);
        Vector2 b = xform.xform(rect.end());
        int x0 = std::max(0, int(std::ceil(std::min(a.x, b.x) - 0.5)));
        int x1 = std::min(_w, int(std::ceil(std::max(a.x, b.x) - 0.5)));
        int y0 = std::max(0, int(std::ceil(std::min(a.y, b.y) - 0.5)));
        int y1 = std::min(_h, int(std::ceil(std::max(a.y, b.y) - 0.5)));
        for (int y = y0; y < y1; ++y) {
            uint8_t* d = _at(x0, y);
            for (int x = x0; x < x1; ++x, d += 4) blend(d, c.r, c.g, c.b, c.a);
        }
        return;
    }
    scan_quad(_px.data(), _w, _h, xform, rect, 1, 1, 0,
              [&](uint8_t* d, int, int, double, double) { blend(d, c.r, c.g, c.b, c.a); });
}

// ---------------------------------------------------------------- textures

void SoftwareRenderer::_texture(const DrawItem& item, const Effect& fx) {
    const Texture* tex = item.texture.get();
    if (!tex) return _fill_rect(item.xform, item.rect, item.modulate, fx);
    Rect2 region = item.src_rect.has_no_area() ? Rect2(0, 0, tex->get_width(), tex->get_height()) : item.src_rect;
    int rx = int(std::floor(region.position.x));
    int ry = int(std::floor(region.position.y));
    int rw = std::max(1, int(std::lround(region.size.x)));
    int rh = std::max(1, int(std::lround(region.size.y)));
    if (is_screen_effect(fx)) {
        scan_quad(_px.data(), _w, _h, item.xform, item.rect, rw, rh, 0,
                  [&](uint8_t*, int x, int y, double, double) { _screen_effect(x, y, fx); });
        return;
    }

    const Image* img = tex->get_image().get();
    if (img && img->is_empty()) img = nullptr;
    Tint tint = tint_of(item.modulate);
    Rgba flat = rgba8(fx.color);
    bool flip_h = item.flip_h, flip_v = item.flip_v;

    const Transform2D& xform = item.xform;
    if (img && fx.kind == Effect::NONE && xform.x == Vector2(1, 0) && xform.y == Vector2(0, 1) &&
        item.rect.size.x == double(rw) && item.rect.size.y == double(rh)) {
        int px0 = int(std::ceil(xform.origin.x + item.rect.position.x - 0.5));
        int py0 = int(std::ceil(xform.origin.y + item.rect.position.y - 0.5));
        if (tint.identity) blit_rows<false>(_px.data(), _w, _h, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint);
        else blit_rows<true>(_px.data(), _w, _h, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint);
        return;
    }

    auto draw_with = [&](const auto& texels) {
        TexelShader<std::decay_t<decltype(texels)>> shade{texels, fx, tint, flat, rx, ry};
        const Transform2D& xf = item.xform;
        Rect2 dst = item.rect;
        // Whole-pixel copies of unscaled, unrotated sprites are the common case in pixel art.
        if (fx.kind != Effect::OUTLINE && xf.x == Vector2(1, 0) && xf.y == Vector2(0, 1) && dst.size.x == double(rw) &&
            dst.size.y == double(rh)) {
            int px0 = int(std::ceil(xf.origin.x + dst.position.x - 0.5));
            int py0 = int(std::ceil(xf.origin.y + dst.position.y - 0.5));
            int x0 = std::max(0, px0), x1 = std::min(_w, px0 + rw);
            int y0 = std::max(0, py0), y1 = std::min(_h, py0 + rh);
            for (int y = y0; y < y1; ++y) {
                int lv = y - py0;
                if (flip_v) lv = rh - 1 - lv;
                uint8_t* d = _at(x0, y);
                for (int x = x0; x < x1; ++x, d += 4) {
                    int lu = x - px0;
                    shade(d, flip_h ? rw - 1 - lu : lu, lv);
                }
            }
            return;
        }
        double grow = fx.kind == Effect::OUTLINE ? fx.thickness : 0;
        Rgba line = rgba8(fx.color);
        line.a = mul8(line.a, tint.a);
        scan_quad(_px.data(), _w, _h, xf, dst, rw, rh, grow, [&](uint8_t* d, int, int, double u, double v) {
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            int lu = flip_h ? rw - 1 - iu : iu;
            int lv = flip_v ? rh - 1 - iv : iv;
            if (fx.kind != Effect::OUTLINE) return shade(d, lu, lv);
            Rgba t;
            if (texels.get(lu, lv, t)) return shade(d, lu, lv);
            for (int k = 1; k <= fx.thickness; ++k) {
                if (texels.get(lu - k, lv, t) || texels.get(lu + k, lv, t) || texels.get(lu, lv - k, t) ||
                    texels.get(lu, lv + k, t)) {
                    blend(d, line.r, line.g, line.b, line.a);
                    return;
                }
            }
        });
    };

    if (img) {
        draw_with(ImageTexels{img->data().data(), img->width(), img->height(), rx, ry, rw, rh});
    } else {
        Color base = tex->get_placeholder_color();
        draw_with(PlaceholderTexels{rgba8(base), rgba8(base.darkened(PLACEHOLDER_BORDER_DARKEN)), rw, rh});
    }
}

// ---------------------------------------------------------------- lines, polygons, circles

void SoftwareRenderer::_line(Vector2 a, Vector2 b, double width, Color color, const Effect& fx) {
    if (is_screen_effect(fx)) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    if (width > 1.0 + 1e-9) {
        Vector2 d = b - a;
        double len = d.length();
        if (len == 0) return;
        Vector2 n = Vector2(-d.y, d.x) * (width * 0.5 / len);
        _polygon({a + n, b + n, b - n, a - n}, color, fx);
        return;
    }
    // Thin lines step pixel by pixel, so diagonals have no gaps.
    Vector2 d = b - a;
    int steps = int(std::ceil(std::max(std::abs(d.x), std::abs(d.y))));
    int last_x = std::numeric_limits<int>::min(), last_y = last_x;
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = steps == 0 ? a : a + d * (double(i) / steps);
        int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        if (x == last_x && y == last_y) continue;
        last_x = x;
        last_y = y;
        if (x >= 0 && y >= 0 && x < _w && y < _h) blend(_at(x, y), c.r, c.g, c.b, c.a);
    }
}

void SoftwareRenderer::_polygon(const std::vector<Vector2>& pts, Color color, const Effect& fx) {
    if (pts.size() < 3 || is_screen_effect(fx)) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    double miny = pts[0].y, maxy = pts[0].y;
    for (const Vector2& p : pts) {
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    int y0 = std::max(0, int(std::floor(miny)));
    int y1 = std::min(_h, int(std::ceil(maxy)));
    size_t n = pts.size();
    for (int y = y0; y < y1; ++y) {
        double cy = y + 0.5;
        _crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const Vector2& p = pts[i];
            const Vector2& q = pts[(i + 1) % n];
            // Half-open in y, so a vertex on the scan line counts once.
            if ((p.y <= cy && q.y > cy) || (q.y <= cy && p.y > cy))
                _crossings.push_back(p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(_crossings.begin(), _crossings.end());
        for (size_t i = 0; i + 1 < _crossings.size(); i += 2) {
            int x0 = std::max(0, int(std::ceil(_crossings[i] - 0.5)));
            int x1 = std::min(_w, int(std::ceil(_crossings[i + 1] - 0.5)));
            for (int x = x0; x < x1; ++x) blend(_at(x, y), c.r, c.g, c.b, c.a);
        }
    }
}

void SoftwareRenderer::_circle(const DrawItem& item, Color color, const Effect& fx) {
    if (is_screen_effect(fx)) return;
    double r = item.rect.size.x;
    if (r <= 0) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    Vector2 center = item.rect.position;
    // The circle's bounding square, mapped like a unit quad; the test runs in local space.
    Rect2 box(center - Vector2(r, r), Vector2(2 * r, 2 * r));
    scan_quad(_px.data(), _w, _h, item.xform, box, 2 * r, 2 * r, 0, [&](uint8_t* d, int, int, double u, double v) {
        double dx = u - r, dy = v - r;
        if (dx * dx + dy * dy <= r * r) blend(d, c.r, c.g, c.b, c.a);
    });
}

// ---------------------------------------------------------------- text

void SoftwareRenderer::_text(const DrawItem& item, Color color, const Effect& fx) {
    if (item.text.empty() || is_screen_effect(fx)) return;
    Vector2 origin = item.xform.xform(item.rect.position);
    // Text follows position and scale; rotation is not applied to glyphs.
    int size = std::max(1, int(std::lround(item.font_size * std::abs(item.xform.get_scale().y))));
    int line_height = get_line_height(size);
    Rgba c = shade_solid(color, fx);
    Rgba oc = rgba8(item.outline_color);
    oc.a = (oc.a * to8(color.a) + 127) / 255;
    int outline = std::clamp(item.outline_size, 0, MAX_TEXT_OUTLINE);
    int left = int(std::lround(origin.x));
    int baseline = int(std::lround(origin.y));

    std::string_view text = item.text;
    size_t start = 0;
    for (int line_index = 0;; ++line_index) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const TextRun* run = get_text_run(line, size);
        if (run) {
            int top = baseline + line_index * line_height - run->ascent;
            auto paint = [&](const uint8_t* cov, int cw, int ch, int ox, int oy, Rgba col) {
                for (int y = 0; y < ch; ++y) {
                    int ty = oy + y;
                    if (ty < 0 || ty >= _h) continue;
                    for (int x = 0; x < cw; ++x) {
                        int tx = ox + x;
                        int k = cov[size_t(y) * size_t(cw) + size_t(x)];
                        if (k == 0 || tx < 0 || tx >= _w) continue;
                        blend(_at(tx, ty), col.r, col.g, col.b, (col.a * k + 127) / 255);
                    }
                }
            };
            if (outline > 0 && oc.a > 0) {
                // The glyphs' coverage spread over a disc: one pass, however wide the outline.
                int mw = run->width + 2 * outline, mh = run->height + 2 * outline;
                _mask.assign(size_t(mw) * size_t(mh), 0);
                for (int y = 0; y < run->height; ++y)
                    for (int x = 0; x < run->width; ++x) {
                        uint8_t k = run->coverage[size_t(y) * size_t(run->width) + size_t(x)];
                        if (!k) continue;
                        for (int dy = -outline; dy <= outline; ++dy)
                            for (int dx = -outline; dx <= outline; ++dx) {
                                if (dx * dx + dy * dy > outline * outline) continue;
                                uint8_t& m = _mask[size_t(y + outline + dy) * size_t(mw) + size_t(x + outline + dx)];
                                m = std::max(m, k);
                            }
                    }
                paint(_mask.data(), mw, mh, left - outline, top - outline, oc);
            }
            paint(run->coverage.data(), run->width, run->height, left, top, c);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// ---------------------------------------------------------------- screen effects

void SoftwareRenderer::_screen_effect(int x, int y, const Effect& fx) {
    uint8_t* d = _at(x, y);
    // Nothing at the centre, 1 in the corners.
    auto corner_weight = [&] {
        double cx = _w * 0.5, cy = _h * 0.5;
        double nx = (x + 0.5 - cx) / cx, ny = (y + 0.5 - cy) / cy;
        return (nx * nx + ny * ny) * 0.5;
    };
    if (fx.kind == Effect::CRT) {
        bool dim = (fx.scan_rows && (y & 1)) || (fx.scan_columns && (x & 1));
        if (dim)
            for (int i = 0; i < 3; ++i) d[i] = uint8_t((d[i] * SCAN_LINE_KEEP + 127) / 255);
        if (fx.crt_vignette) {
            double k = std::clamp(corner_weight() * CRT_VIGNETTE_STRENGTH, 0.0, 1.0);
            blend(d, 0, 0, 0, int(255 * k * fx.color.a + 0.5));
        }
        return;
    }
    // Vignette: the full colour in the corners, times SCALE.
    double k = std::clamp(corner_weight() * fx.value, 0.0, 1.0);
    Rgba c = rgba8(fx.color);
    blend(d, c.r, c.g, c.b, int(c.a * k + 0.5));
}

} // namespace eng
