/*
 * Draws 2D items into an RGBA8 frame held in memory, in the order given, each over what is already
 * there. A frame runs as begin, set_lighting, any number of draws, then copy_to or finish_into;
 * begin drops the lighting, so that order matters. For an item, draw works out the clip, the
 * effect and a pen, and hands them to the painter of its shape. The painter picks pixels and
 * colours, and the pen decides how each lands: mixed, blended, lit or masked. The clip, the
 * pending clear and the scratch buffers are members shared by these steps.
 */
#include "engine/render/software_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/render/font.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// One flat record for every shader, filled once per item by effect_of; only the fields of the
// current kind mean anything. NONE also stands for an inactive or unknown shader, so such an item
// draws plainly.
struct SoftwareRenderer::Effect {
    enum Kind { NONE, FLAT_COLOR, OUTLINE, DISSOLVE, VIGNETTE, CRT, SPOT_VIGNETTE, SNOW };
    Kind kind = NONE;
    Color color{0, 0, 0, 1};
    double value = 0;  // dissolve amount, vignette scale, snow speed
    int thickness = 0; // outline, in texels; snow layers
    bool scan_rows = false, scan_columns = false, crt_vignette = false;
};

namespace {

using Effect = SoftwareRenderer::Effect;
using PixelBox = SoftwareRenderer::PixelBox;
using Blend = CanvasItemMaterial::BlendMode;

// An outline looks for a solid texel up to this far in four directions, so an empty pixel costs at
// most 4 * 8 = 32 lookups.
constexpr int MAX_OUTLINE_TEXELS = 8;
// The outline visits a square around each covered glyph pixel, at this size 17 x 17 = 289
// positions, so the cost grows with the square of the limit.
constexpr int MAX_TEXT_OUTLINE = 8;
constexpr double PLACEHOLDER_BORDER_DARKEN = 0.45;
constexpr int SCAN_LINE_KEEP = 179; // of 255: odd rows (or columns) keep 70 %
constexpr double CRT_VIGNETTE_STRENGTH = 0.6; // the darkest a CRT's corner gets
// The clear hole of a spot vignette fades in over its outer part, from this share of its radius.
constexpr double SPOT_SOFT_START = 0.55;
// Snow: layers run from near (big, fast, bright) to far (small, slow, faint).
constexpr int MAX_SNOW_LAYERS = 64;
constexpr double SNOW_NEAR_CELL = 36.0; // px: one flake at most per cell of a layer's grid
constexpr double SNOW_FAR_CELL = 14.0;
constexpr double SNOW_NEAR_FALL = 90.0; // px/s at speed 1
constexpr double SNOW_FAR_FALL = 30.0;
constexpr double SNOW_NEAR_ALPHA = 1.0;
constexpr double SNOW_FAR_ALPHA = 0.4;
constexpr double SNOW_BIG_FLAKE_DEPTH = 0.35; // nearer layers than this have 2 px flakes
constexpr double SNOW_DENSITY = 0.55;         // share of cells that hold a flake
constexpr double SNOW_SWAY = 3.0;             // px each side
constexpr double SNOW_SWAY_RATE = 1.3;        // rad/s
// Light on a pixel, in 1/256 steps: up to four times its colour, as tints go.
constexpr int LIGHT_ONE = 256;
// Equals 1024, which fits the 16-bit entries of the factor maps and leaves room for the products
// taken from them.
constexpr int MAX_LIGHT_FACTOR = 4 * LIGHT_ONE;
// A light's colour times its energy, in 1/256 steps: a strong light still has soft edges.
constexpr double MAX_LIGHT_STRENGTH = 16.0;

// Channels are plain ints in 0..255 so that products and sums with tints, factors and weights do
// not wrap before they are brought back to a byte.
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

// Rounds each channel to the nearest step, so 1.0 becomes 256 and 0.5 becomes 128. When all four
// land on 256 the copy loops skip the multiplications; 0.999 also rounds to 256 and counts as no
// tint.
Tint tint_of(Color c) {
    auto f = [](double v) { return int(std::clamp(v, 0.0, 4.0) * 256.0 + 0.5); };
    Tint t{f(c.r), f(c.g), f(c.b), f(c.a), false};
    t.identity = t.r == 256 && t.g == 256 && t.b == 256 && t.a == 256;
    return t;
}

// Rounds to nearest and caps the result, because a tint may exceed one: 200 under a tint of 512
// comes to 400 and is stored as 255.
inline int mul8(int v, int m) {
    int r = (v * m + 128) >> 8;
    return r > 255 ? 255 : r;
}

// A channel under a light factor (1/256 steps), rounded down as the vector path does.
inline int lit8(int v, int f) {
    // One has to be 256 here for a colour to survive unchanged: 200 * 256 >> 8 is 200, while a
    // factor of 255 would already give 199.
    int r = (v * f) >> 8;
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
    // Over an opaque pixel the result is opaque, so the alpha byte needs no write. Painting 200 at
    // alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
    int da = d[3];
    if (da == 255) {
        int ia = 255 - a;
        d[0] = uint8_t((r * a + d[0] * ia + 127) / 255);
        d[1] = uint8_t((g * a + d[1] * ia + 127) / 255);
        d[2] = uint8_t((b * a + d[2] * ia + 127) / 255);
        return;
    }
    // Both weights are scaled by 255, so their sum is the resulting alpha times 255. Alpha 128
    // over alpha 128 gives 32640 + 16256 = 48896, stored as 192. The sum cannot be zero, since a
    // is above zero here, and a transparent destination weighs nothing and leaves the source
    // colour exact.
    int ws = a * 255;
    int wd = da * (255 - a);
    int wo = ws + wd;
    d[0] = uint8_t((r * ws + d[0] * wd + wo / 2) / wo);
    d[1] = uint8_t((g * ws + d[1] * wd + wo / 2) / wo);
    d[2] = uint8_t((b * ws + d[2] * wd + wo / 2) / wo);
    d[3] = uint8_t((wo + 127) / 255);
}

// One pixel's bytes as the frame holds them.
inline uint32_t pixel_word(int r, int g, int b, int a) {
    // Built from bytes in memory order and copied into the word, so red comes first in the frame
    // whatever the processor's byte order is.
    const uint8_t rgba[4] = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    uint32_t word;
    std::memcpy(&word, rgba, 4);
    return word;
}

// `count` pixels from `d` set to `word`: the clear and opaque fills, four pixels a store.
inline void fill_pixels(uint8_t* d, size_t count, uint32_t word) {
#if defined(__SSE2__)
    // The stores are unaligned ones because a run may begin at any pixel of a row. The loop below
    // finishes the last zero to three pixels, or does all the work where SSE2 is absent.
    const __m128i four = _mm_set1_epi32(int(word));
    for (; count >= 4; count -= 4, d += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(d), four);
#endif
    for (; count > 0; --count, d += 4) std::memcpy(d, &word, 4);
}

// Coverage gained by what is drawn over a pixel, for the modes that do not mix.
inline uint8_t gain_alpha(int da, int a) { return uint8_t(da + ((255 - da) * a + 127) / 255); }

// One pixel written by a blend mode; the colour is straight, except for PREMULT_ALPHA.
[[gnu::always_inline]] inline void write_pixel(uint8_t* d, Blend mode, int r, int g, int b, int a) {
    switch (mode) {
    case CanvasItemMaterial::BLEND_MODE_MIX:
        blend(d, r, g, b, a);
        return;
    case CanvasItemMaterial::BLEND_MODE_ADD:
        if (a <= 0) return;
        // Each sum is capped before it is narrowed: 200 plus 100 at full alpha stores 255, where a
        // bare cast would wrap to 44.
        d[0] = uint8_t(std::min(255, d[0] + (r * a + 127) / 255));
        d[1] = uint8_t(std::min(255, d[1] + (g * a + 127) / 255));
        d[2] = uint8_t(std::min(255, d[2] + (b * a + 127) / 255));
        d[3] = gain_alpha(d[3], a);
        return;
    case CanvasItemMaterial::BLEND_MODE_SUB:
        if (a <= 0) return;
        d[0] = uint8_t(std::max(0, d[0] - (r * a + 127) / 255));
        d[1] = uint8_t(std::max(0, d[1] - (g * a + 127) / 255));
        d[2] = uint8_t(std::max(0, d[2] - (b * a + 127) / 255));
        d[3] = gain_alpha(d[3], a);
        return;
    case CanvasItemMaterial::BLEND_MODE_MUL: {
        if (a <= 0) return;
        // The share of the destination that stays, in units of 255 * 255 = 65025. White gives r *
        // a + ia = 65025 and changes nothing, and black at full alpha gives 0. With 200 in the
        // frame and 128 at full alpha the result is 100. The frame's own alpha is left as it was.
        int ia = 255 * (255 - a);
        d[0] = uint8_t((d[0] * (r * a + ia) + 32512) / 65025);
        d[1] = uint8_t((d[1] * (g * a + ia) + 32512) / 65025);
        d[2] = uint8_t((d[2] * (b * a + ia) + 32512) / 65025);
        return;
    }
    case CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA: {
        // The source colour already carries its alpha, so only the destination is scaled: 60 at
        // alpha 128 over 100 gives 60 + 50 = 110. The cap is needed because the colour may be
        // larger than its alpha allows.
        int ia = 255 - a;
        d[0] = uint8_t(std::min(255, r + (d[0] * ia + 127) / 255));
        d[1] = uint8_t(std::min(255, g + (d[1] * ia + 127) / 255));
        d[2] = uint8_t(std::min(255, b + (d[2] * ia + 127) / 255));
        d[3] = uint8_t(std::min(255, a + (d[3] * ia + 127) / 255));
        return;
    }
    }
}

// Stable per texel, so a dissolve eats the same pixels in the same order every time.
inline double texel_noise(int x, int y) {
    // Unsigned arithmetic, so negative coordinates and overflow wrap in a defined way. The result
    // is at least 0 and below 1, which makes a dissolve value of 0 remove nothing and a value of 1
    // remove everything.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h) / 4294967296.0;
}

// The same for a snow cell: one of several draws (k) of cell (x, y) of layer `layer`.
inline double cell_noise(int64_t x, int64_t y, int layer, int k) {
    // Snow uses draw 0 for whether a cell holds a flake, 1 and 2 for its place in the cell and 3
    // for the phase of its sway. Layer and draw number are stirred into the coordinates so that
    // these values differ from one another.
    return texel_noise(int(uint32_t(x) * 2654435761u + uint32_t(layer) * 97u + uint32_t(k)),
                       int(uint32_t(y) ^ (uint32_t(layer) * 40503u) ^ (uint32_t(k) << 24)));
}

// Tries the first name, then the alternative spelling if one is given, and takes the fallback only
// when neither is set. A parameter that is set therefore wins even when it equals the default.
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

// Picks the effect by the shader's name and reads its parameters with defaults. Settings that
// would change nothing come back as NONE, which keeps the item eligible for the fast copies that
// accept only plain sprites.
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
        // Rounded to whole texels before the clamp: 0.4 becomes 0 and drops the outline, 2.5
        // becomes 3, and 12 is held at 8.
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
        // The only part of the colour a CRT uses: draw multiplies it by the item's alpha, and it
        // then scales the corner darkening. The scan lines do not read it.
        fx.color.a = 1;
    } else if (shader == "spot_vignette") {
        fx.kind = Effect::SPOT_VIGNETTE;
        fx.color = param_color(*m, "color", "colour", Color(0, 0, 0, 1));
        // With the default of 0 the clear hole has no radius, so the rect is covered by the full
        // colour until SCALE is set.
        fx.value = param_real(*m, "SCALE", 0.0);
    } else if (shader == "snow") {
        fx.kind = Effect::SNOW;
        fx.value = param_real(*m, "speed", 0.5);
        const double layers = param_real(*m, "num_of_layers", 20.0);
        // The finite test precedes the cast because a NaN would pass through the clamp and
        // converting it to int is undefined. Fractions are cut off, so 20.7 gives 20 layers, and 0
        // layers draw nothing.
        fx.thickness = std::isfinite(layers) ? int(std::clamp(layers, 0.0, double(MAX_SNOW_LAYERS))) : 0;
    }
    return fx;
}

// These two alter pixels already in the frame instead of painting a colour of the item's own. They
// therefore bypass lights and blend modes, and the line, polygon, circle and text painters skip
// them.
bool is_screen_effect(const Effect& fx) { return fx.kind == Effect::VIGNETTE || fx.kind == Effect::CRT; }

// A flat colour replaces red, green and blue but multiplies the alphas, so an item can still fade:
// 0.5 under a flat alpha of 0.5 gives 0.25, stored as 64.
Rgba shade_solid(Color c, const Effect& fx) {
    if (fx.kind == Effect::FLAT_COLOR) c = Color(fx.color.r, fx.color.g, fx.color.b, c.a * fx.color.a);
    return rgba8(c);
}

// Boxes are half-open, with x1 and y1 one past the last pixel. Boxes that do not meet give crossed
// edges: 0..10 with 12..20 yields x0 12 and x1 10, so test for empty before taking a size from the
// result.
PixelBox overlap(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An empty box is passed over, since its meaningless corners would otherwise stretch the result
// towards them.
PixelBox cover_both(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool touches(const PixelBox& a, const PixelBox& b) { return !overlap(a, b).empty(); }

// Rounds an edge to the first pixel whose centre is at or past it: 0.5 gives 0 and 0.6 gives 1.
// The value serves as inclusive start and exclusive end alike, so two rects that meet at 3.2 split
// at pixel 3 without a gap or a pixel drawn twice.
int pixel_edge(double v) {
    constexpr double LIMIT = 1 << 30; // far past any frame; keeps the int cast defined
    return int(std::ceil(std::clamp(v, -LIMIT, LIMIT) - 0.5));
}

// The pixels whose centres lie inside `r` (view pixels).
PixelBox centres_in(const Rect2& r) {
    // Made positive first, because a mirroring transform hands over a rect whose end lies left of
    // or above its start.
    Rect2 a = r.abs();
    return {pixel_edge(a.position.x), pixel_edge(a.position.y), pixel_edge(a.end().x), pixel_edge(a.end().y)};
}

// The box of whole pixels around some points, grown by `grow` and then `margin` pixels.
struct BoundsOf {
    // Starts inside out, so the first point sets both ends. Without any point the minimum stays
    // above the maximum, which box recognises as empty.
    double minx = std::numeric_limits<double>::infinity(), miny = minx;
    double maxx = -minx, maxy = -minx;
    void add(Vector2 p) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    PixelBox box(double grow, int margin) const {
        if (!(minx <= maxx)) return {};
        constexpr double LIMIT = 1 << 30;
        // Rounds outwards, low ends down and high ends up, so no pixel the points touch is lost.
        // The clamp to about a billion keeps the cast in range and leaves room for the margin.
        auto lo = [&](double v) { return int(std::floor(std::clamp(v - grow, -LIMIT, LIMIT))) - margin; };
        auto hi = [&](double v) { return int(std::ceil(std::clamp(v + grow, -LIMIT, LIMIT))) + margin; };
        return {lo(minx), lo(miny), hi(maxx), hi(maxy)};
    }
};

// Visits the pixels of `clip` whose centres fall inside `rect` (grown by `grow` texels each
// side) once `xform` takes it to the frame. fn(dst, x, y, u, v) gets the centre in texel units,
// where the rect spans tw x th texels.
template <class Fn>
void scan_quad(uint8_t* px, int w, const PixelBox& clip, const Transform2D& xform, const Rect2& rect, double tw,
               double th, double grow, Fn&& fn) {
    // A collapsed transform has no inverse, and a zero size or texel count would divide by zero
    // below; neither could cover a pixel centre anyway.
    if (xform.determinant() == 0.0 || rect.size.x == 0.0 || rect.size.y == 0.0 || tw <= 0 || th <= 0) return;
    // Local units per texel: a rect 32 wide that shows 16 texels gives 2, so growing it by one
    // texel adds 2 units on each side.
    double sx = rect.size.x / tw;
    double sy = rect.size.y / th;
    Vector2 g(grow * sx, grow * sy);
    Vector2 p0 = rect.position - g;
    Vector2 p1 = rect.end() + g;
    // All four corners are needed, since after a rotation any of them can be the outermost. The
    // box only limits the search; the test in the inner loop decides on each pixel.
    BoundsOf b;
    for (Vector2 c : {p0, Vector2(p1.x, p0.y), p1, Vector2(p0.x, p1.y)}) b.add(xform.xform(c));
    PixelBox box = overlap(b.box(0, 0), clip);
    if (box.empty()) return;
    Transform2D inv = xform.affine_inverse();
    // Folds the way from frame pixel to local point to texel into one linear map. One pixel to the
    // right then adds just ua and va, instead of costing a full transform.
    double ua = inv.x.x / sx, ub = inv.y.x / sx, uc = (inv.origin.x - rect.position.x) / sx;
    double va = inv.x.y / sy, vb = inv.y.y / sy, vc = (inv.origin.y - rect.position.y) / sy;
    double ulo = -grow, uhi = tw + grow, vlo = -grow, vhi = th + grow;
    for (int y = box.y0; y < box.y1; ++y) {
        double cy = y + 0.5;
        double cx = box.x0 + 0.5;
        // Computed afresh on each row, so the rounding error of the repeated additions cannot
        // build up beyond one row's width.
        double u = ua * cx + ub * cy + uc;
        double v = va * cx + vb * cy + vc;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(box.x0)) * 4;
        for (int x = box.x0; x < box.x1; ++x, d += 4, u += ua, v += va)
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
        // The first test keeps to the region, the second to the image, because a region may hang
        // over the image's edge. A fully transparent texel is reported the same way, so an outline
        // treats holes in the art like the space around it.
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
        // A region one or two texels wide or high is all border, as each of its texels then
        // touches an edge.
        out = (lu == 0 || lv == 0 || lu == rw - 1 || lv == rh - 1) ? border : fill;
        return out.a > 0;
    }
};

// ---------------------------------------------------------------- pens
// A pen writes one pixel of an item: plain straight-alpha mixing, or lit, masked and blended.

struct PlainPen {
    // Takes the position only to match the other pen's signature. Painters also test for this type
    // at compile time to pick bulk fills that need no call per pixel.
    inline void operator()(uint8_t* d, int, int, int r, int g, int b, int a) const { blend(d, r, g, b, a); }
};

// Light factors (1/256 steps: red, green, blue, and alpha's, always one) for the pixels of a box.
struct FactorMap {
    PixelBox box;
    std::vector<uint16_t> f;
    inline const uint16_t* at(int x, int y, const uint16_t* outside) const {
        // A coordinate left of or above the box turns into a huge unsigned number, so one
        // comparison per axis checks both sides: x 3 in a box that starts at 5 becomes 4294967294
        // and fails.
        unsigned dx = unsigned(x - box.x0), dy = unsigned(y - box.y0);
        unsigned bw = unsigned(box.x1 - box.x0), bh = unsigned(box.y1 - box.y0);
        if (dx >= bw || dy >= bh) return outside;
        return f.data() + (size_t(dy) * bw + dx) * 4;
    }
};

// How much of an item shows (0..255) for the pixels of a box; nothing outside it.
struct CoverMap {
    PixelBox box;
    std::vector<uint8_t> m;
    inline int at(int x, int y) const {
        // The same unsigned range test as in the factor map, but outside the box the answer is 0,
        // since a masked item shows only where a mask covers it.
        unsigned dx = unsigned(x - box.x0), dy = unsigned(y - box.y0);
        unsigned bw = unsigned(box.x1 - box.x0), bh = unsigned(box.y1 - box.y0);
        if (dx >= bw || dy >= bh) return 0;
        return m[size_t(dy) * bw + dx];
    }
};

// Applies the mask, then the light, then the blend mode. The two maps are borrowed from a light
// set, and asking for another set may move them, so a pen is made for one item and not kept.
struct ShadedPen {
    Blend mode = CanvasItemMaterial::BLEND_MODE_MIX;
    bool lit = false;                 // multiply by the light factor
    // The factor where `map` has none; the fourth, alpha's, is always one.
    uint16_t base[4] = {LIGHT_ONE, LIGHT_ONE, LIGHT_ONE, LIGHT_ONE};
    const FactorMap* map = nullptr;
    const CoverMap* cover = nullptr;

    [[gnu::always_inline]] inline void operator()(uint8_t* d, int x, int y, int r, int g, int b, int a) const {
        if (cover) {
            int k = cover->at(x, y);
            if (k == 0) return;
            if (k < 255) {
                // Partial cover lowers the alpha. A premultiplied colour has its alpha inside it
                // and must shrink along: colour 100 with alpha 200 under cover 128 becomes 50 with
                // alpha 100. Left at 100 it would glow at the mask's soft edge.
                a = (a * k + 127) / 255;
                if (mode == CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA) {
                    r = (r * k + 127) / 255;
                    g = (g * k + 127) / 255;
                    b = (b * k + 127) / 255;
                }
            }
        }
        if (lit) {
            // Without a map each pixel takes the base factor, which is how an ambient colour tints
            // items that no light reaches.
            const uint16_t* f = map ? map->at(x, y, base) : base;
            r = lit8(r, f[0]);
            g = lit8(g, f[1]);
            b = lit8(b, f[2]);
        }
        write_pixel(d, mode, r, g, b, a);
    }
};

// A placeholder box at whole pixels, unscaled: its edge and its inside are one colour each, so a
// row is at most three runs, written without asking for texels. A flip changes nothing, the
// box being the same either way round. Colours already tinted; `shows` is the untinted texel's
// alpha above zero, which is what lets a texel reach the pen at all.
struct PlaceholderPaint {
    Rgba fill, border;
    // Kept apart from the painted colours because those are already tinted: a tint may bring the
    // alpha to zero, yet the texel still counts as present, as it does on the path that asks for
    // texels.
    bool fill_shows, border_shows;
};

template <class Pen>
[[gnu::noinline]] void placeholder_rows(uint8_t* px, int w, const PixelBox& clip, int px0, int py0, int rw, int rh,
                                        const PlaceholderPaint& paint, const Pen& pen) {
    PixelBox box = overlap(PixelBox{px0, py0, px0 + rw, py0 + rh}, clip);
    if (box.empty()) return;
    auto run = [&](int y, int xa, int xb, const Rgba& c, bool shows) {
        if (!shows || xa >= xb) return;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(xa)) * 4;
        // Opaque runs under the plain pen are one word repeated. Another pen has to see each
        // pixel, since its light and cover depend on the position.
        if constexpr (std::is_same_v<Pen, PlainPen>) {
            if (c.a <= 0) return;
            if (c.a >= 255) return fill_pixels(d, size_t(xb - xa), pixel_word(c.r, c.g, c.b, 255));
        }
        for (int x = xa; x < xb; ++x, d += 4) pen(d, x, y, c.r, c.g, c.b, c.a);
    };
    // The inside's columns, within the box.
    const int in0 = std::max(box.x0, px0 + 1), in1 = std::min(box.x1, px0 + rw - 1);
    for (int y = box.y0; y < box.y1; ++y) {
        // Compared with the placeholder's own first and last row, not the clipped box's. With py0
        // at -2 and a clip from 0, row 0 is an inside row and gets no false top edge.
        if (y == py0 || y == py0 + rh - 1) {
            run(y, box.x0, box.x1, paint.border, paint.border_shows);
            continue;
        }
        if (in0 >= in1) { // two columns or fewer: all edge
            run(y, box.x0, box.x1, paint.border, paint.border_shows);
            continue;
        }
        run(y, box.x0, in0, paint.border, paint.border_shows);
        run(y, in0, in1, paint.fill, paint.fill_shows);
        run(y, in1, box.x1, paint.border, paint.border_shows);
    }
}

// Turns one texel into one pen call: dissolve test, tint, flat colour, pen, in that order. It
// holds references to the texels, the effect and the pen, so it must not outlive the drawing call
// that made it.
template <class Texels, class Pen>
struct TexelShader {
    const Texels& texels;
    const Effect& fx;
    const Pen& pen;
    Tint tint;
    Rgba flat;
    // The region's origin in the image. Adding it ties the dissolve noise to the texel's place in
    // the sheet, so the pattern stays on the art while the item moves or flips.
    int noise_x, noise_y;

    inline void operator()(uint8_t* d, int x, int y, int lu, int lv) const {
        Rgba t;
        if (!texels.get(lu, lv, t)) return;
        if (fx.kind == Effect::DISSOLVE && texel_noise(noise_x + lu, noise_y + lv) < fx.value) return;
        if (!tint.identity) t = {mul8(t.r, tint.r), mul8(t.g, tint.g), mul8(t.b, tint.b), mul8(t.a, tint.a)};
        // Comes after the tint because the flat colour discards the tinted channels and keeps only
        // the tinted alpha, scaled by its own.
        if (fx.kind == Effect::FLAT_COLOR) t = {flat.r, flat.g, flat.b, (t.a * flat.a + 127) / 255};
        pen(d, x, y, t.r, t.g, t.b, t.a);
    }
};

// Where a whole-pixel copy of a region lands: the frame columns whose texel lies in the region
// and in the image, and the rows of the clip.
struct BlitSpan {
    int x0, x1, y0, y1;
};

BlitSpan blit_span(const PixelBox& clip, const Image& img, int px0, int py0, int rx, int rw, int rh, bool flip_h) {
    const int iw = img.width();
    // Solves the texel column for the image's first and last column. With px0 10, rx 0, rw 16 and
    // an image 12 wide, a plain copy covers columns 10 to 21 and a flipped one 14 to 25. Rows
    // outside the image are not cut here; the copy loops skip them one by one.
    int x0 = std::max({clip.x0, px0, flip_h ? px0 + rx + rw - iw : px0 - rx});
    int x1 = std::min({clip.x1, px0 + rw, flip_h ? px0 + rx + rw : px0 - rx + iw});
    return {x0, x1, std::max(clip.y0, py0), std::min(clip.y1, py0 + rh)};
}

// The common case in pixel art: an image drawn at whole pixels, unscaled, unrotated, with no
// effect. Rows are clipped once, so the inner loop only reads, tests alpha and writes. Kept out
// of line: inlined into the big drawing function, its loop loses its registers.
template <bool TINTED>
[[gnu::noinline]] void blit_rows(uint8_t* px, int w, const PixelBox& clip, const Image& img, int px0, int py0, int rx,
                                 int ry, int rw, int rh, bool flip_h, bool flip_v, const Tint& tint) {
    const int iw = img.width(), ih = img.height();
    BlitSpan s = blit_span(clip, img, px0, py0, rx, rw, rh, flip_h);
    // Past this point the first column maps to a texel inside the image, which the pointer
    // arithmetic below relies on.
    if (s.x0 >= s.x1) return;
    // A flipped copy walks the source row backwards while the frame pointer still moves right.
    const int step = flip_h ? -4 : 4;
    const uint8_t* data = img.data().data();
    const bool fade_only = tint.r == 256 && tint.g == 256 && tint.b == 256; // the usual tint
    for (int y = s.y0; y < s.y1; ++y) {
        int lv = y - py0;
        int iy = ry + (flip_v ? rh - 1 - lv : lv);
        // The region may reach above or below the image; such rows have no texels and leave the
        // frame as it is.
        if (iy < 0 || iy >= ih) continue;
        int lu = s.x0 - px0;
        int ix = rx + (flip_h ? rw - 1 - lu : lu);
        const uint8_t* t = data + (size_t(iy) * size_t(iw) + size_t(ix)) * 4;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(s.x0)) * 4;
        int x = s.x0;
        if constexpr (!TINTED) {
#if defined(__SSE2__)
            // Four texels at a time: most of a sprite is solid, and most of the rest is holes.
            const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
            // Runs only for untinted copies, since a tint could change the alphas that it sorts
            // by. The source pointer moves four texels a turn, backwards when flipped.
            for (; x + 4 <= s.x1; x += 4, d += 16, t += 4 * step) {
                // When flipped, t is the rightmost of the four texels, so the load starts three
                // texels earlier and the shuffle reverses them: A B C D in memory arrives as D C B
                // A.
                __m128i four = flip_h ? _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t - 12)),
                                                          _MM_SHUFFLE(0, 1, 2, 3))
                                      : _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
                // The mask zeroes the colour bytes on both sides, so they compare equal, and the
                // alpha bytes answer in bits 3, 7, 11 and 15. That is why only 0x8888 is looked
                // at.
                const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(four, alpha), alpha));
                if ((opaque & 0x8888) == 0x8888) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), four);
                    continue;
                }
                const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(four, alpha), _mm_setzero_si128()));
                // Four holes: the loop header moves both pointers on, and the frame is neither
                // read nor written.
                if ((clear & 0x8888) == 0x8888) continue;
                // A mixed group, usually at a sprite's edge, is settled texel by texel with the
                // same three cases: copy, blend or skip.
                for (int k = 0; k < 4; ++k) {
                    const uint8_t* tk = t + k * step;
                    if (tk[3] == 255) std::memcpy(d + 4 * k, tk, 4);
                    else if (tk[3]) blend(d + 4 * k, tk[0], tk[1], tk[2], tk[3]);
                }
            }
#endif
        }
        // Finishes the zero to three columns the wide loop left, or does the whole row when the
        // copy is tinted or SSE2 is absent.
        for (; x < s.x1; ++x, d += 4, t += step) {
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

// The same copy through a lit or blended pen.
template <class Pen>
[[gnu::noinline]] void blit_rows_with(uint8_t* px, int w, const PixelBox& clip, const Image& img, int px0, int py0,
                                      int rx, int ry, int rw, int rh, bool flip_h, bool flip_v, const Tint& tint,
                                      const Pen& pen) {
    const int iw = img.width(), ih = img.height();
    BlitSpan s = blit_span(clip, img, px0, py0, rx, rw, rh, flip_h);
    if (s.x0 >= s.x1) return;
    const int step = flip_h ? -4 : 4;
    const uint8_t* data = img.data().data();
    for (int y = s.y0; y < s.y1; ++y) {
        int lv = y - py0;
        int iy = ry + (flip_v ? rh - 1 - lv : lv);
        if (iy < 0 || iy >= ih) continue;
        int lu = s.x0 - px0;
        int ix = rx + (flip_h ? rw - 1 - lu : lu);
        const uint8_t* t = data + (size_t(iy) * size_t(iw) + size_t(ix)) * 4;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(s.x0)) * 4;
        // Unlike the plain copy, each texel with alpha goes to the pen together with its frame
        // position, which the pen needs to look up light and cover.
        for (int x = s.x0; x < s.x1; ++x, d += 4, t += step) {
            if (t[3] == 0) continue;
            if (tint.identity) pen(d, x, y, t[0], t[1], t[2], t[3]);
            else pen(d, x, y, mul8(t[0], tint.r), mul8(t[1], tint.g), mul8(t[2], tint.b), mul8(t[3], tint.a));
        }
    }
}

// Each channel of `c` times its factor (1/256 steps, the fourth one), at most 255: lit8 on
// every channel, four at once where the processor can.
inline void light_texel(uint8_t c[4], const uint16_t* f) {
#if defined(__SSE2__)
    int word;
    std::memcpy(&word, c, 4);
    // (c << 8) * f >> 16 is c * f >> 8 in each 16-bit lane; packing saturates to 255.
    __m128i wide = _mm_unpacklo_epi8(_mm_setzero_si128(), _mm_cvtsi32_si128(word));
    __m128i factors = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(f));
    // Takes the high half of each 16-bit product: 200 at factor 512 gives 51200 * 512 >> 16 = 400,
    // which packing cuts to 255. The largest value is 255 * 1024 >> 8 = 1020, so no lane looks
    // negative to the signed pack. The fourth factor, 256, passes the alpha through unchanged.
    __m128i lit = _mm_mulhi_epu16(wide, factors);
    word = _mm_cvtsi128_si32(_mm_packus_epi16(lit, lit));
    std::memcpy(c, &word, 4);
#else
    for (int i = 0; i < 4; ++i) c[i] = uint8_t(lit8(c[i], f[i]));
#endif
}

// The copy of a plain mixed sprite under lights: each row reads its run of factors in order
// instead of looking every pixel up.
[[gnu::noinline]] void blit_rows_lit(uint8_t* px, int w, const PixelBox& clip, const Image& img, int px0, int py0, int rx,
                                     int ry, int rw, int rh, bool flip_h, bool flip_v, const Tint& tint,
                                     const ShadedPen& pen) {
    const int iw = img.width(), ih = img.height();
    BlitSpan s = blit_span(clip, img, px0, py0, rx, rw, rh, flip_h);
    if (s.x0 >= s.x1) return;
    const int step = flip_h ? -4 : 4;
    const uint8_t* data = img.data().data();
    const FactorMap* map = pen.map;
    // Without a map the box stays at its default and is not consulted; the whole row then runs on
    // the base factor.
    const PixelBox box = map ? map->box : PixelBox{};
    const size_t bw = size_t(box.x1 - box.x0);
    for (int y = s.y0; y < s.y1; ++y) {
        int lv = y - py0;
        int iy = ry + (flip_v ? rh - 1 - lv : lv);
        if (iy < 0 || iy >= ih) continue;
        int lu = s.x0 - px0;
        int ix = rx + (flip_h ? rw - 1 - lu : lu);
        const uint8_t* t = data + (size_t(iy) * size_t(iw) + size_t(ix)) * 4;
        uint8_t* d = px + (size_t(y) * size_t(w) + size_t(s.x0)) * 4;
        // Moves the shared pointers d and t along, so the calls must cover the row from left to
        // right without gaps. A factor step of 0 repeats one factor, and a step of 4 walks through
        // the map's row.
        auto run = [&](int xa, int xb, const uint16_t* f, int f_step) {
            for (int x = xa; x < xb; ++x, d += 4, t += step, f += f_step) {
                if (t[3] == 0) continue;
                uint8_t c[4];
                std::memcpy(c, t, 4);
                if (!tint.identity) {
                    c[0] = uint8_t(mul8(c[0], tint.r));
                    c[1] = uint8_t(mul8(c[1], tint.g));
                    c[2] = uint8_t(mul8(c[2], tint.b));
                    c[3] = uint8_t(mul8(c[3], tint.a));
                }
                // The light multiplies the tinted colour, the same order in which the copy through
                // a pen does it, so both paths treat a sprite alike.
                light_texel(c, f);
                if (c[3] == 255) std::memcpy(d, c, 4);
                else blend(d, c[0], c[1], c[2], c[3]);
            }
        };
        // The map's factors inside its box, the base outside.
        int in0 = s.x1, in1 = s.x1;
        // On a row the map does not reach, both limits stay at the right end and the first run
        // paints everything with the base. For a row of 10..30 and a box of 15..40, base covers
        // 10..15, the map 15..30, and the last run is empty.
        if (map && y >= box.y0 && y < box.y1) {
            in0 = std::clamp(box.x0, s.x0, s.x1);
            in1 = std::clamp(box.x1, s.x0, s.x1);
        }
        run(s.x0, in0, pen.base, 0);
        if (in0 < in1) run(in0, in1, map->f.data() + (size_t(y - box.y0) * bw + size_t(in0 - box.x0)) * 4, 4);
        run(in1, s.x1, pen.base, 0);
    }
}

// ---------------------------------------------------------------- lights

// A light made ready for one frame: where it falls and how a view pixel finds its texel.
struct PreparedLight {
    // Points into the caller's lighting, and the image below belongs to the light's texture. Both
    // must stay alive and unchanged until the next prepare.
    const LightItem* item = nullptr;
    PixelBox box;                    // the frame pixels it may reach
    double ua = 0, ub = 0, uc = 0;   // texel column of a view pixel centre: ua x + ub y + uc
    double va = 0, vb = 0, vc = 0;
    int tw = 0, th = 0;
    const Image* image = nullptr;    // null: every texel white (art not drawn yet)
    // May go well above 256, up to 16 * 256 = 4096. The cap on the final factor is applied later,
    // when the lights are added up.
    int kr = 0, kg = 0, kb = 0;      // colour times energy, 1/256 steps
    int ka = 0;                      // colour alpha, 0..255
    bool mask = false;

    // Calls fn(x, y, texel) for each pixel of `box` inside the texture whose texel has alpha.
    template <class Fn>
    [[gnu::always_inline]] inline void for_each_texel(Fn&& fn) const {
        static constexpr uint8_t WHITE_TEXEL[4] = {255, 255, 255, 255};
        const uint8_t* data = image ? image->data().data() : nullptr;
        const size_t row_bytes = size_t(tw) * 4;
        // Without rotation or skew v is the same along a row, so a row is accepted or rejected
        // once and only u has to be stepped.
        const bool upright = ub == 0 && va == 0; // the usual light: moved and scaled, not turned
        for (int y = box.y0; y < box.y1; ++y) {
            double cy = y + 0.5, cx = box.x0 + 0.5;
            double u = ua * cx + ub * cy + uc, v = va * cx + vb * cy + vc;
            if (upright) {
                // The range is tested on the real number, before the cast: int(-0.5) is 0 and
                // would pass for the first texel row. A NaN fails the test as well.
                if (!(v >= 0 && v < th)) continue;
                const uint8_t* row = data ? data + size_t(int(v)) * row_bytes : nullptr;
                for (int x = box.x0; x < box.x1; ++x, u += ua) {
                    if (!(u >= 0 && u < tw)) continue;
                    const uint8_t* t = row ? row + size_t(int(u)) * 4 : WHITE_TEXEL;
                    if (t[3]) fn(x, y, t);
                }
                continue;
            }
            for (int x = box.x0; x < box.x1; ++x, u += ua, v += va) {
                if (!(u >= 0 && u < tw && v >= 0 && v < th)) continue;
                const uint8_t* t = data ? data + size_t(int(v)) * row_bytes + size_t(int(u)) * 4 : WHITE_TEXEL;
                if (t[3]) fn(x, y, t);
            }
        }
    }
};

// The lights that reach the same items, and the ambient factor they start from; its maps are
// drawn the first time an item needs them in a frame.
struct LightSet {
    // Bit i stands for entry i of the prepared lights, so MAX_LIGHTS must not exceed the 64 bits
    // of this type.
    uint64_t lights = 0;
    uint16_t base[4] = {LIGHT_ONE, LIGHT_ONE, LIGHT_ONE, LIGHT_ONE};
    bool factors_ready = false;
    bool cover_ready = false;
    FactorMap factors;
    CoverMap cover;
};

} // namespace

// The light state of one frame. prepare fills it once, and set_for then gives items with the same
// lights and the same ambient colour one shared set, so the costly maps are drawn once for many
// sprites.
struct SoftwareRenderer::Lights {
    const FrameLighting* frame = nullptr;
    bool active = false;
    std::vector<PreparedLight> lights;
    std::vector<LightSet> sets; // the first `set_count` are this frame's; the rest keep their buffers
    size_t set_count = 0;
    // Not reset by prepare, so the message about too many lights is logged once and not on each
    // frame.
    bool warned = false;

    void prepare(const FrameLighting* lighting, int w, int h);
    LightSet& set_for(uint64_t lights, const uint16_t base[4]);
    void draw_factors(LightSet& s) const;
    void draw_cover(LightSet& s) const;
};

// Turns the caller's lights into boxes, inverse maps and whole-number strengths. It has to run
// after the frame size is known, because boxes are cut to it, and before the first lit item. Null
// or empty lighting switches the lit path off.
void SoftwareRenderer::Lights::prepare(const FrameLighting* lighting, int w, int h) {
    frame = lighting;
    lights.clear();
    set_count = 0;
    active = lighting && !lighting->empty();
    if (!active) return;
    const PixelBox whole{0, 0, w, h};
    for (const LightItem& l : lighting->lights) {
        // Counts the lights kept so far, so ones skipped for having no texture, no area or no
        // place in the frame do not use up the limit.
        if (lights.size() == size_t(MAX_LIGHTS)) {
            if (!warned)
                log_error(cat("Renderer: more than ", MAX_LIGHTS, " lights in a view; the rest light nothing"));
            warned = true;
            break;
        }
        const Texture* tex = l.texture.get();
        if (!tex || l.xform.determinant() == 0.0) continue;
        PreparedLight p;
        p.item = &l;
        const Image* img = tex->get_image().get();
        if (img && !img->is_empty()) {
            p.image = img;
            p.tw = img->width();
            p.th = img->height();
        } else {
            p.tw = tex->get_width();
            p.th = tex->get_height();
        }
        if (p.tw <= 0 || p.th <= 0) continue;
        BoundsOf b;
        // In its own space a light covers 0..tw by 0..th, one unit per texel, with its origin at
        // the top left corner.
        for (Vector2 c : {Vector2(), Vector2(p.tw, 0), Vector2(p.tw, p.th), Vector2(0, p.th)}) b.add(l.xform.xform(c));
        p.mask = l.mode == LightItem::Mode::MASK;
        p.box = overlap(b.box(0, 0), whole);
        // A light off the frame lights nothing; a mask there still hides what it matches.
        if (p.box.empty() && !p.mask) continue;
        Transform2D inv = l.xform.affine_inverse();
        // Local units are already texels here, so the inverse transform serves as it is, without
        // the division by a texel size that scan_quad needs.
        p.ua = inv.x.x;
        p.ub = inv.y.x;
        p.uc = inv.origin.x;
        p.va = inv.x.y;
        p.vb = inv.y.y;
        p.vc = inv.origin.y;
        auto strength = [&](double c) {
            // Colour 0.5 at energy 3 gives 1.5 * 256 = 384. The clamp takes the product, so a high
            // energy can still lift a dim colour, and a negative one gives 0.
            return int(std::lround(std::clamp(c * l.energy, 0.0, MAX_LIGHT_STRENGTH) * LIGHT_ONE));
        };
        p.kr = strength(l.color.r);
        p.kg = strength(l.color.g);
        p.kb = strength(l.color.b);
        p.ka = to8(l.color.a);
        // The place in this list becomes the light's bit number, and also the order in which light
        // factors are combined.
        lights.push_back(p);
    }
    // If all lights were skipped and there is no ambient colour either, items take the unlit path,
    // where light-only items draw nothing.
    if (lights.empty() && lighting->canvas_modulates.empty()) active = false;
}

// Searches this frame's sets one by one. Only three channels are compared, since the fourth factor
// is one in each. The returned reference holds only until the next call, which may enlarge the
// vector and move its elements.
LightSet& SoftwareRenderer::Lights::set_for(uint64_t bits, const uint16_t base[4]) {
    for (size_t i = 0; i < set_count; ++i) {
        LightSet& s = sets[i];
        if (s.lights == bits && std::equal(base, base + 3, s.base)) return s;
    }
    // Sets left over from earlier frames are taken again before a new one is added, which saves
    // allocating their map buffers each frame.
    if (set_count == sets.size()) sets.emplace_back();
    LightSet& s = sets[set_count++];
    s.lights = bits;
    std::copy(base, base + 4, s.base);
    // A reused set still holds the maps of other lights; clearing both flags forces them to be
    // redrawn before use.
    s.factors_ready = s.cover_ready = false;
    return s;
}

namespace {

// One light's share of the factors, in its mode. Divisions by 255 are folded into the light's
// constants (and 257 / 65536), so each texel costs multiplies and shifts.
template <LightItem::Mode MODE>
void apply_light(const PreparedLight& l, FactorMap& map) {
    const int bw = map.box.x1 - map.box.x0;
    uint16_t* base = map.f.data();
    // Scaled by 256 / 255, so that >> 8 divides by 255.
    auto scaled = [](int k) { return (k * 256 + 127) / 255; };
    // Scaling turns 255 into 256 and a strength of 256 into 257. A white texel under that strength
    // then gives (255 * 257 + 128) >> 8 = 256, exactly one, without a division per texel.
    const int kr = scaled(l.kr), kg = scaled(l.kg), kb = scaled(l.kb), ka = scaled(l.ka);
    l.for_each_texel([&](int x, int y, const uint8_t* t) {
        const int w8 = (t[3] * ka + 128) >> 8;
        if (w8 == 0) return;
        // Needs no range check: the map's box was built to enclose the box of each light applied
        // to it.
        uint16_t* f = base + (size_t(y - map.box.y0) * size_t(bw) + size_t(x - map.box.x0)) * 4;
        // The light's colour on this pixel, in 1/256 steps, and how much of it falls here.
        const int lr = (t[0] * kr + 128) >> 8, lg = (t[1] * kg + 128) >> 8, lb = (t[2] * kb + 128) >> 8;
        if constexpr (MODE == LightItem::Mode::MIX) {
            // Moves the factor towards the light's own value instead of adding to it. From 64
            // towards 256 at weight 128 it becomes (64 * 127 + 256 * 128 + 127) / 255 = 160.
            const int keep = 255 - w8;
            f[0] = uint16_t(std::min(MAX_LIGHT_FACTOR, (f[0] * keep + lr * w8 + 127) / 255));
            f[1] = uint16_t(std::min(MAX_LIGHT_FACTOR, (f[1] * keep + lg * w8 + 127) / 255));
            f[2] = uint16_t(std::min(MAX_LIGHT_FACTOR, (f[2] * keep + lb * w8 + 127) / 255));
        } else {
            // Multiplying by 257 and shifting by 16 stands in for a division by 255: 256 at weight
            // 128 gives 129. The largest product, about 4096 * 255 * 257, is near 268 million and
            // fits an int.
            const int ar = (lr * w8 * 257 + 32768) >> 16, ag = (lg * w8 * 257 + 32768) >> 16,
                      ab = (lb * w8 * 257 + 32768) >> 16;
            if constexpr (MODE == LightItem::Mode::ADD) {
                f[0] = uint16_t(std::min(MAX_LIGHT_FACTOR, f[0] + ar));
                f[1] = uint16_t(std::min(MAX_LIGHT_FACTOR, f[1] + ag));
                f[2] = uint16_t(std::min(MAX_LIGHT_FACTOR, f[2] + ab));
            } else {
                // Stops at zero, as a negative difference would wrap to a huge factor in the
                // unsigned entry.
                f[0] = uint16_t(std::max(0, f[0] - ar));
                f[1] = uint16_t(std::max(0, f[1] - ag));
                f[2] = uint16_t(std::max(0, f[2] - ab));
            }
        }
    });
}

} // namespace

// Builds the factor map over the smallest box that holds this set's lights, masks left out. The
// ready flag is set at once, so a set whose box turns out empty is not tried again for later
// items.
void SoftwareRenderer::Lights::draw_factors(LightSet& s) const {
    s.factors_ready = true;
    PixelBox box;
    for (size_t i = 0; i < lights.size(); ++i)
        if ((s.lights >> i & 1) && !lights[i].mask) box = cover_both(box, lights[i].box);
    s.factors.box = box;
    if (box.empty()) return;
    // resize may keep old values from another frame; the loop below overwrites each entry with the
    // base factor, so no separate clearing is needed.
    s.factors.f.resize(size_t(box.x1 - box.x0) * size_t(box.y1 - box.y0) * 4);
    uint64_t pattern;
    std::memcpy(&pattern, s.base, 8);
    for (size_t i = 0; i < s.factors.f.size(); i += 4) std::memcpy(s.factors.f.data() + i, &pattern, 8);
    // Lights act in list order, and the order shows: a MIX light pulls back what earlier lights
    // added, and the limits at 0 and 1024 apply after each step.
    for (size_t i = 0; i < lights.size(); ++i) {
        const PreparedLight& l = lights[i];
        if (!(s.lights >> i & 1) || l.mask) continue;
        switch (l.item->mode) {
        case LightItem::Mode::ADD:
            apply_light<LightItem::Mode::ADD>(l, s.factors);
            break;
        case LightItem::Mode::SUB:
            apply_light<LightItem::Mode::SUB>(l, s.factors);
            break;
        case LightItem::Mode::MIX:
            apply_light<LightItem::Mode::MIX>(l, s.factors);
            break;
        case LightItem::Mode::MASK:
            break;
        }
    }
}

void SoftwareRenderer::Lights::draw_cover(LightSet& s) const {
    s.cover_ready = true;
    PixelBox box;
    for (size_t i = 0; i < lights.size(); ++i)
        if ((s.lights >> i & 1) && lights[i].mask) box = cover_both(box, lights[i].box);
    s.cover.box = box;
    if (box.empty()) return;
    const int bw = box.x1 - box.x0;
    // Starts fully hidden, because an item under masks appears only where one of them has alpha.
    s.cover.m.assign(size_t(bw) * size_t(box.y1 - box.y0), 0);
    for (size_t i = 0; i < lights.size(); ++i) {
        const PreparedLight& l = lights[i];
        if (!(s.lights >> i & 1) || !l.mask) continue;
        l.for_each_texel([&](int x, int y, const uint8_t* t) {
            uint8_t& m = s.cover.m[size_t(y - box.y0) * size_t(bw) + size_t(x - box.x0)];
            // Overlapping masks take the stronger value and do not add up: covers of 200 and 100
            // leave 200, so no bright seam appears where two masks meet.
            m = uint8_t(std::max(int(m), (t[3] * l.ka + 127) / 255));
        });
    }
}

// ---------------------------------------------------------------- frames

SoftwareRenderer::SoftwareRenderer() : _lights(std::make_unique<Lights>()) {}
// Defined here, after Lights is complete, because destroying the owning pointer needs the full
// type.
SoftwareRenderer::~SoftwareRenderer() = default;

// Only notes the clear colour; the pixels keep their old contents until the first draw either
// covers them all or has the clear painted. It also drops the previous lighting, so each frame has
// to set its own.
void SoftwareRenderer::begin(int width, int height, Color clear) {
    _w = std::clamp(width, 0, Image::MAX_SIDE);
    _h = std::clamp(height, 0, Image::MAX_SIDE);
    _px.resize(size_t(_w) * size_t(_h) * 4);
    Rgba c = rgba8(clear);
    _clear_word = pixel_word(c.r, c.g, c.b, c.a);
    _clear_pending = true;
    _lights->prepare(nullptr, _w, _h);
}

// Const so that reading the frame can trigger it, and it does nothing the second time. Code that
// reads or partly paints the pixels has to come through here first.
void SoftwareRenderer::_settle_clear() const {
    if (!_clear_pending) return;
    _clear_pending = false;
    fill_pixels(_px.data(), size_t(_w) * size_t(_h), _clear_word);
}

// Tells whether an item makes the clear pointless. A wrong no costs one wasted fill, but a wrong
// yes would leave the last frame's pixels showing, so any doubt answers no. It reads _clip, which
// draw must have set for this item before.
bool SoftwareRenderer::_covers_frame(const DrawItem& item, const Effect& fx) const {
    // Only the plain opaque fill: it writes its colour over whatever is there.
    if (item.kind != DrawItem::Kind::RECT || !item.filled || fx.kind != Effect::NONE) return false;
    if (item.blend != CanvasItemMaterial::BLEND_MODE_MIX || item.light_mode == CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY)
        return false;
    // Under active lights even an opaque rect may be masked away in places, so only an unshaded
    // one qualifies.
    if (_lights->active && item.light_mode != CanvasItemMaterial::LIGHT_MODE_UNSHADED) return false;
    const Transform2D& xf = item.xform;
    if (xf.x.y != 0.0 || xf.y.x != 0.0 || shade_solid(item.modulate, fx).a != 255) return false;
    Vector2 a = xf.xform(item.rect.position), b = xf.xform(item.rect.end());
    PixelBox box = overlap(centres_in(Rect2(a, b - a)), _clip);
    return box.x0 == 0 && box.y0 == 0 && box.x1 == _w && box.y1 == _h;
}

// Uses the size set by begin, so it belongs after it. The lighting is kept by pointer and must
// outlive the draws of this frame.
void SoftwareRenderer::set_lighting(const FrameLighting* lighting) { _lights->prepare(lighting, _w, _h); }

void SoftwareRenderer::draw_list(std::span<const DrawItem* const> items) {
    for (const DrawItem* item : items)
        if (item) draw(*item);
}

void SoftwareRenderer::copy_to(Image& out) const { out.create_from_data(_w, _h, pixels()); }

void SoftwareRenderer::finish_into(Image& out) {
    // A frame in which nothing was drawn still owes its clear; without this step the old pixels
    // would be handed out.
    _settle_clear();
    out.exchange_data(_w, _h, _px);
}

void SoftwareRenderer::render(std::span<const DrawItem* const> items, int width, int height, Color clear, Image& out,
                              const FrameLighting* lighting) {
    // The order is fixed: begin would discard lighting set before it, and the draws need both.
    begin(width, height, clear);
    set_lighting(lighting);
    draw_list(items);
    copy_to(out);
}

namespace {

// Premultiplied items take their tint premultiplied too, so a fade dims their colour as well.
Color premultiplied(Color c) { return Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a); }

// Every frame pixel an item may touch (before its clip); the whole frame where that is not
// cheap to know.
PixelBox reach_of(const DrawItem& item, const Effect& fx, const PixelBox& frame) {
    // The result is compared with the lights' boxes, so it may be too large but not too small: a
    // box that fell short would make an item lose a light or vanish from its mask.
    BoundsOf b;
    double grow = 0;
    switch (item.kind) {
    case DrawItem::Kind::RECT:
    case DrawItem::Kind::TEXTURE: {
        // An outline paints outside the item's rect by a number of texels, so the caller's whole
        // frame box stands in for the exact reach.
        if (fx.kind == Effect::OUTLINE) return frame;
        const Rect2& r = item.rect;
        for (Vector2 c : {r.position, Vector2(r.end().x, r.position.y), r.end(), Vector2(r.position.x, r.end().y)})
            b.add(item.xform.xform(c));
        break;
    }
    case DrawItem::Kind::CIRCLE: {
        double rad = std::abs(item.rect.size.x);
        Vector2 c = item.rect.position;
        for (Vector2 p : {c - Vector2(rad, rad), c + Vector2(rad, -rad), c + Vector2(rad, rad), c + Vector2(-rad, rad)})
            b.add(item.xform.xform(p));
        break;
    }
    case DrawItem::Kind::LINE:
    case DrawItem::Kind::POLYLINE:
    case DrawItem::Kind::POLYGON:
        for (Vector2 p : item.points) b.add(item.xform.xform(p));
        // The full scaled width is added on each side although half would do, which also leaves
        // room for thick ends that stick out at an angle.
        grow = std::abs(item.width) * std::sqrt(std::abs(item.xform.determinant()));
        break;
    case DrawItem::Kind::TEXT:
        return frame;
    }
    return b.box(grow, 1); // thin lines step onto the pixel their end point is in
}

} // namespace

// Sorts out one item in a fixed order: reject, clip, effect, pending clear, then the choice of
// pen. An alpha of zero leaves at once, before it could disturb the pending clear.
void SoftwareRenderer::draw(const DrawItem& item) {
    if (_w == 0 || _h == 0 || item.modulate.a <= 0.0) return;
    _clip = {0, 0, _w, _h};
    if (item.clipped) {
        _clip = overlap(_clip, centres_in(item.clip));
        if (_clip.empty()) return;
    }
    Effect fx = effect_of(item);
    // Stands after the early returns, so an item clipped away entirely does not force the clear. A
    // full cover cancels it, and anything else has it painted first.
    if (_clear_pending) {
        if (_covers_frame(item, fx)) _clear_pending = false;
        else _settle_clear();
    }
    // Taken before any lighting. Their painters do not look at the modulate colour, so the item's
    // alpha is folded into the effect's own.
    if (is_screen_effect(fx)) {
        fx.color.a *= item.modulate.a;
        return _draw_with(item, item.modulate, fx, PlainPen{});
    }
    const bool light_only = item.light_mode == CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY;
    if (_lights->active && item.light_mode != CanvasItemMaterial::LIGHT_MODE_UNSHADED) return _draw_lit(item, fx);
    if (light_only) return; // no light to show it
    // The plain pen is its own type, not a ShadedPen set to MIX, so the painters can use their
    // bulk copies and fills.
    if (item.blend == CanvasItemMaterial::BLEND_MODE_MIX) return _draw_with(item, item.modulate, fx, PlainPen{});
    ShadedPen pen;
    pen.mode = item.blend;
    bool premult = item.blend == CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA;
    _draw_with(item, premult ? premultiplied(item.modulate) : item.modulate, fx, pen);
}

// Finds the lights that apply to the item, then draws it with as little as the answer needs:
// nothing, the plain pen, or a pen with an ambient factor, a factor map or a cover map.
void SoftwareRenderer::_draw_lit(const DrawItem& item, const Effect& fx) {
    Lights& lights = *_lights;
    const bool light_only = item.light_mode == CanvasItemMaterial::LIGHT_MODE_LIGHT_ONLY;
    PixelBox reach = overlap(reach_of(item, fx, _clip), _clip);
    if (reach.empty()) return;

    uint64_t bits = 0;
    bool lit = false, masked = false, mask_reaches = false;
    for (size_t i = 0; i < lights.lights.size(); ++i) {
        const PreparedLight& l = lights.lights[i];
        if (!l.item->affects(item.light_mask, item.layer, item.z)) continue;
        // Set even for a light that does not reach the item. Neighbours with the same filter then
        // share one set and its maps, wherever they stand.
        bits |= uint64_t(1) << i;
        bool here = touches(l.box, reach);
        if (l.mask) {
            masked = true;
            mask_reaches |= here;
        } else {
            lit |= here;
        }
    }
    if (masked && !mask_reaches) return; // wholly outside its masks
    // A light-only item adds nothing where no light falls, so without a light near it there is
    // nothing to draw.
    if (light_only && !lit) return;

    ShadedPen pen;
    pen.mode = light_only ? CanvasItemMaterial::BLEND_MODE_ADD : item.blend;
    if (light_only) {
        // Starts from black, so pixels between the lights add zero. The fourth factor stays at
        // one, because light changes colour and not coverage.
        std::fill(pen.base, pen.base + 3, uint16_t(0));
    } else {
        // The first entry for the item's layer wins. A layer without one keeps the factor of one.
        for (const auto& [layer, c] : lights.frame->canvas_modulates) {
            if (layer != item.layer) continue;
            pen.base[0] = uint16_t(std::clamp(int(std::lround(c.r * LIGHT_ONE)), 0, MAX_LIGHT_FACTOR));
            pen.base[1] = uint16_t(std::clamp(int(std::lround(c.g * LIGHT_ONE)), 0, MAX_LIGHT_FACTOR));
            pen.base[2] = uint16_t(std::clamp(int(std::lround(c.b * LIGHT_ONE)), 0, MAX_LIGHT_FACTOR));
            break;
        }
    }
    // An ambient colour other than white counts as lighting too, even when no light comes near the
    // item.
    pen.lit = lit || pen.base[0] != LIGHT_ONE || pen.base[1] != LIGHT_ONE || pen.base[2] != LIGHT_ONE;
    if (lit || masked) {
        LightSet& set = lights.set_for(bits, pen.base);
        if (lit) {
            // Drawn on first need, so a set whose items all lie away from its lights costs
            // nothing.
            if (!set.factors_ready) lights.draw_factors(set);
            pen.map = &set.factors;
        }
        if (masked) {
            if (!set.cover_ready) lights.draw_cover(set);
            pen.cover = &set.cover;
        }
    }
    const bool premult = pen.mode == CanvasItemMaterial::BLEND_MODE_PREMULT_ALPHA;
    Color modulate = premult ? premultiplied(item.modulate) : item.modulate;
    // Under a white ambient with no light or mask here, the shaded pen would give the same picture
    // more slowly.
    if (!pen.lit && !pen.cover && pen.mode == CanvasItemMaterial::BLEND_MODE_MIX)
        return _draw_with(item, modulate, fx, PlainPen{});
    _draw_with(item, modulate, fx, pen);
}

template <class Pen>
void SoftwareRenderer::_draw_with(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen) {
    switch (item.kind) {
    case DrawItem::Kind::RECT:
        _rect(item, modulate, fx, pen);
        break;
    case DrawItem::Kind::TEXTURE:
        _texture(item, modulate, fx, pen);
        break;
    case DrawItem::Kind::LINE:
    case DrawItem::Kind::POLYLINE: {
        // One width for all directions: the root of the area factor. A transform that scales by 2
        // and 8 widens lines by 4.
        double scale = std::sqrt(std::abs(item.xform.determinant()));
        // Each segment joins a point to the one before, so a list of fewer than two points draws
        // nothing.
        for (size_t i = 1; i < item.points.size(); ++i)
            _line(item.xform.xform(item.points[i - 1]), item.xform.xform(item.points[i]), item.width * scale, modulate,
                  fx, pen);
        break;
    }
    case DrawItem::Kind::POLYGON: {
        if (item.points.size() < 3) break;
        std::vector<Vector2> screen;
        screen.reserve(item.points.size());
        for (Vector2 p : item.points) screen.push_back(item.xform.xform(p));
        // Per-vertex colours are approximated by the first one.
        Color c = item.colors.empty() ? modulate : modulate * item.colors.front();
        _polygon(screen, c, fx, pen);
        break;
    }
    case DrawItem::Kind::CIRCLE:
        _circle(item, modulate, fx, pen);
        break;
    case DrawItem::Kind::TEXT:
        _text(item, modulate, fx, pen);
        break;
    }
}

// ---------------------------------------------------------------- rectangles

template <class Pen>
void SoftwareRenderer::_rect(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen) {
    if (item.filled) return _fill_rect(item.xform, item.rect, modulate, fx, pen);
    // The outline lies inside the rect, so a 1 px outline covers exactly the rect's edge pixels.
    Rect2 r = item.rect.abs();
    // Held to half the smaller side so that opposite strips cannot overlap, which would show as a
    // double blend in a translucent outline. A 10 x 4 rect with width 3 gets strips 2 high; they
    // fill it, and the inner height of 0 ends the work before the sides.
    double t = std::min({std::max(item.width, 0.0), r.size.x * 0.5, r.size.y * 0.5});
    if (t <= 0) return;
    _fill_rect(item.xform, Rect2(r.position, Vector2(r.size.x, t)), modulate, fx, pen);
    _fill_rect(item.xform, Rect2(r.position.x, r.end().y - t, r.size.x, t), modulate, fx, pen);
    double inner = r.size.y - 2 * t;
    if (inner <= 0) return;
    _fill_rect(item.xform, Rect2(r.position.x, r.position.y + t, t, inner), modulate, fx, pen);
    _fill_rect(item.xform, Rect2(r.end().x - t, r.position.y + t, t, inner), modulate, fx, pen);
}

void SoftwareRenderer::_screen_effect_over(const Transform2D& xform, const Rect2& rect, double tw, double th,
                                           const Effect& fx) {
    scan_quad(_px.data(), _w, _clip, xform, rect, tw, th, 0,
              [&](uint8_t*, int x, int y, double, double) { _screen_effect(x, y, fx); });
}

template <class Pen>
void SoftwareRenderer::_spot_vignette(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx,
                                      const Pen& pen) {
    const Rect2 r = rect.abs();
    const Vector2 centre = r.size * 0.5;
    // Measured on the longer side: a 200 x 100 rect at SCALE 0.5 has an outer radius of 100, and
    // its fade begins at 55.
    const double outer = std::max(0.0, fx.value) * std::max(r.size.x, r.size.y);
    const double inner = outer * SPOT_SOFT_START;
    // The colour comes from the effect; of the item's modulate only the alpha counts.
    Rgba c = rgba8(Color(fx.color.r, fx.color.g, fx.color.b, fx.color.a * color.a));
    if (c.a == 0) return;
    scan_quad(_px.data(), _w, _clip, xform, r, r.size.x, r.size.y, 0, [&](uint8_t* d, int x, int y, double u, double v) {
        double dist = std::hypot(u - centre.x, v - centre.y);
        if (dist <= inner) return;
        int a = c.a;
        if (dist < outer) {
            double t = (dist - inner) / (outer - inner);
            // A smooth step with no visible ring at either end: halfway through the fade t is 0.5
            // and the alpha is half, and at the outer radius it is whole.
            a = int(c.a * t * t * (3 - 2 * t) + 0.5);
        }
        pen(d, x, y, c.r, c.g, c.b, a);
    });
}

template <class Pen>
void SoftwareRenderer::_snow(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx,
                             const Pen& pen) {
    const Rect2 r = rect.abs();
    const int layers = fx.thickness;
    // Checked once here because speed and time feed the casts to whole cells below, and converting
    // an infinity or a NaN there would be undefined.
    if (layers <= 0 || r.size.x <= 0 || r.size.y <= 0 || !std::isfinite(fx.value) || !std::isfinite(_time)) return;
    Rgba base = rgba8(color);
    if (base.a == 0) return;
    for (int i = 0; i < layers; ++i) {
        // Runs from 0 for the nearest layer to 1 for the farthest, and a single layer counts as
        // near, which avoids dividing by zero. Halfway, cells are 25 px, the fall is 60 px/s at
        // speed 1, and the alpha factor is 0.7.
        const double depth = layers > 1 ? double(i) / double(layers - 1) : 0.0;
        const double cell = SNOW_NEAR_CELL + (SNOW_FAR_CELL - SNOW_NEAR_CELL) * depth;
        const double fall = fx.value * (SNOW_NEAR_FALL + (SNOW_FAR_FALL - SNOW_NEAR_FALL) * depth);
        const int size = depth < SNOW_BIG_FLAKE_DEPTH ? 2 : 1;
        const int alpha = int(base.a * (SNOW_NEAR_ALPHA + (SNOW_FAR_ALPHA - SNOW_NEAR_ALPHA) * depth) + 0.5);
        // The grid slides down; a whole number of cells is taken off so the rows stay small.
        double shift = std::fmod(_time * fall, cell * 4096.0);
        // The slide is taken off first, so the range follows the rect and not the falling grid.
        // Spare columns on both sides catch flakes that sway in from a neighbouring cell.
        const int64_t row0 = int64_t(std::floor((r.position.y - shift) / cell)) - 1;
        const int64_t row1 = int64_t(std::floor((r.end().y - shift) / cell));
        const int64_t col0 = int64_t(std::floor(r.position.x / cell)) - 1;
        const int64_t col1 = int64_t(std::floor(r.end().x / cell)) + 1;
        for (int64_t row = row0; row <= row1; ++row)
            for (int64_t col = col0; col <= col1; ++col) {
                // Each cell answers from its own coordinates, so a flake keeps its identity from
                // frame to frame and nothing has to be stored.
                if (cell_noise(col, row, i, 0) >= SNOW_DENSITY) continue;
                double phase = cell_noise(col, row, i, 3) * 6.283185307179586;
                Vector2 p(double(col) * cell + cell_noise(col, row, i, 1) * cell +
                              std::sin(_time * SNOW_SWAY_RATE + phase) * SNOW_SWAY,
                          double(row) * cell + cell_noise(col, row, i, 2) * cell + shift);
                // Tested in the item's own space, so the snow ends at the rect even when the item
                // is turned. Only the flake's position is transformed; its size stays one or two
                // frame pixels.
                if (!r.has_point(p)) continue;
                Vector2 s = xform.xform(p);
                if (!std::isfinite(s.x) || !std::isfinite(s.y)) continue;
                const int x0 = int(std::floor(s.x)), y0 = int(std::floor(s.y));
                // The loops are cut to the clip, which lies within the frame, so each write lands
                // on a valid pixel.
                for (int y = std::max(y0, _clip.y0); y < std::min(y0 + size, _clip.y1); ++y)
                    for (int x = std::max(x0, _clip.x0); x < std::min(x0 + size, _clip.x1); ++x)
                        pen(_at(x, y), x, y, base.r, base.g, base.b, alpha);
            }
    }
}

template <class Pen>
void SoftwareRenderer::_fill_rect(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx,
                                  const Pen& pen) {
    // Effects that paint the area in their own way leave here. What remains is a single colour,
    // perhaps replaced by a flat one.
    if (is_screen_effect(fx)) return _screen_effect_over(xform, rect, 1, 1, fx);
    if (fx.kind == Effect::SPOT_VIGNETTE) return _spot_vignette(xform, rect, color, fx, pen);
    if (fx.kind == Effect::SNOW) return _snow(xform, rect, color, fx, pen);
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    if (xform.x.y == 0.0 && xform.y.x == 0.0) {
        Vector2 a = xform.xform(rect.position);
        Vector2 b = xform.xform(rect.end());
        // The transformed corners may have changed places under a mirroring scale; centres_in puts
        // them in order again.
        PixelBox box = overlap(centres_in(Rect2(a, b - a)), _clip);
        if (box.empty()) return;
        if constexpr (std::is_same_v<Pen, PlainPen>) {
            if (c.a == 255) {
                const uint32_t word = pixel_word(c.r, c.g, c.b, 255);
                for (int y = box.y0; y < box.y1; ++y) fill_pixels(_at(box.x0, y), size_t(box.x1 - box.x0), word);
                return;
            }
        }
        for (int y = box.y0; y < box.y1; ++y) {
            uint8_t* d = _at(box.x0, y);
            for (int x = box.x0; x < box.x1; ++x, d += 4) pen(d, x, y, c.r, c.g, c.b, c.a);
        }
        return;
    }
    // A turned or skewed rect is tested pixel by pixel. The rect counts as one texel, as the
    // position inside it does not matter for a single colour.
    scan_quad(_px.data(), _w, _clip, xform, rect, 1, 1, 0,
              [&](uint8_t* d, int x, int y, double, double) { pen(d, x, y, c.r, c.g, c.b, c.a); });
}

// ---------------------------------------------------------------- textures

template <class Pen>
void SoftwareRenderer::_texture(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen) {
    const Texture* tex = item.texture.get();
    if (!tex) return _fill_rect(item.xform, item.rect, modulate, fx, pen);
    // A source rect without area means the whole texture.
    Rect2 region = item.src_rect.has_no_area() ? Rect2(0, 0, tex->get_width(), tex->get_height()) : item.src_rect;
    int rx = int(std::floor(region.position.x));
    int ry = int(std::floor(region.position.y));
    // At least one texel, so a region that rounds to nothing still has something to sample and no
    // later step divides by zero.
    int rw = std::max(1, int(std::lround(region.size.x)));
    int rh = std::max(1, int(std::lround(region.size.y)));
    if (is_screen_effect(fx)) return _screen_effect_over(item.xform, item.rect, rw, rh, fx);

    const Image* img = tex->get_image().get();
    // An image without pixels is treated like a missing one and drawn as the placeholder box.
    if (img && img->is_empty()) img = nullptr;
    Tint tint = tint_of(modulate);
    Rgba flat = rgba8(fx.color);
    bool flip_h = item.flip_h, flip_v = item.flip_v;

    const Transform2D& xform = item.xform;
    // No turn, no scale, and as many pixels as texels: each texel then lands on one pixel, and
    // whole rows can be copied. An effect rules this out because it has to look at single texels.
    if (img && fx.kind == Effect::NONE && xform.x == Vector2(1, 0) && xform.y == Vector2(0, 1) &&
        item.rect.size.x == double(rw) && item.rect.size.y == double(rh)) {
        // Rounds as pixel_edge does, so the copy covers the pixels a scaled draw would: a left
        // edge at 10.5 starts at pixel 10, one at 10.6 at pixel 11.
        int px0 = int(std::ceil(xform.origin.x + item.rect.position.x - 0.5));
        int py0 = int(std::ceil(xform.origin.y + item.rect.position.y - 0.5));
        if constexpr (std::is_same_v<Pen, PlainPen>) {
            if (tint.identity) blit_rows<false>(_px.data(), _w, _clip, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint);
            else blit_rows<true>(_px.data(), _w, _clip, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint);
        } else if (pen.lit && !pen.cover && pen.mode == CanvasItemMaterial::BLEND_MODE_MIX) {
            // Only for the plain mix without a mask, since this routine writes straight to the
            // frame and does not look at the pen's mode or cover.
            blit_rows_lit(_px.data(), _w, _clip, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint, pen);
        } else {
            blit_rows_with(_px.data(), _w, _clip, *img, px0, py0, rx, ry, rw, rh, flip_h, flip_v, tint, pen);
        }
        return;
    }

    if (!img && fx.kind == Effect::NONE && xform.x == Vector2(1, 0) && xform.y == Vector2(0, 1) &&
        item.rect.size.x == double(rw) && item.rect.size.y == double(rh)) {
        int px0 = int(std::ceil(xform.origin.x + item.rect.position.x - 0.5));
        int py0 = int(std::ceil(xform.origin.y + item.rect.position.y - 0.5));
        Color base = tex->get_placeholder_color();
        Rgba fill = rgba8(base), border = rgba8(base.darkened(PLACEHOLDER_BORDER_DARKEN));
        auto tinted = [&](Rgba t) {
            return tint.identity ? t : Rgba{mul8(t.r, tint.r), mul8(t.g, tint.g), mul8(t.b, tint.b), mul8(t.a, tint.a)};
        };
        PlaceholderPaint paint{tinted(fill), tinted(border), fill.a > 0, border.a > 0};
        placeholder_rows(_px.data(), _w, _clip, px0, py0, rw, rh, paint, pen);
        return;
    }

    auto draw_with = [&](const auto& texels) {
        // The lambda is built once per kind of texel source, so the inner loops call the right
        // lookup directly, without a branch for image or placeholder.
        TexelShader<std::decay_t<decltype(texels)>, Pen> shade{texels, fx, pen, tint, flat, rx, ry};
        const Transform2D& xf = item.xform;
        Rect2 dst = item.rect;
        // Whole-pixel copies of unscaled, unrotated sprites are the common case in pixel art.
        if (fx.kind != Effect::OUTLINE && xf.x == Vector2(1, 0) && xf.y == Vector2(0, 1) && dst.size.x == double(rw) &&
            dst.size.y == double(rh)) {
            int px0 = int(std::ceil(xf.origin.x + dst.position.x - 0.5));
            int py0 = int(std::ceil(xf.origin.y + dst.position.y - 0.5));
            PixelBox box = overlap(PixelBox{px0, py0, px0 + rw, py0 + rh}, _clip);
            for (int y = box.y0; y < box.y1; ++y) {
                int lv = y - py0;
                if (flip_v) lv = rh - 1 - lv;
                uint8_t* d = _at(box.x0, y);
                for (int x = box.x0; x < box.x1; ++x, d += 4) {
                    int lu = x - px0;
                    shade(d, x, y, flip_h ? rw - 1 - lu : lu, lv);
                }
            }
            return;
        }
        // The scan area is widened by the outline's thickness, since an outline around art that
        // fills its region lies outside the rect.
        double grow = fx.kind == Effect::OUTLINE ? fx.thickness : 0;
        Rgba line = rgba8(fx.color);
        // The outline takes its colour from the effect but fades with the item: alpha 255 under a
        // half tint gives 128.
        line.a = mul8(line.a, tint.a);
        scan_quad(_px.data(), _w, _clip, xf, dst, rw, rh, grow, [&](uint8_t* d, int x, int y, double u, double v) {
            // floor and not a cast, because the widened margin has negative positions: -0.4 must
            // become texel -1, while a cast would make it 0 and repeat the edge.
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            int lu = flip_h ? rw - 1 - iu : iu;
            int lv = flip_v ? rh - 1 - iv : iv;
            if (fx.kind != Effect::OUTLINE) return shade(d, x, y, lu, lv);
            Rgba t;
            // A solid texel is drawn as usual, so the outline only fills empty places around the
            // art.
            if (texels.get(lu, lv, t)) return shade(d, x, y, lu, lv);
            for (int k = 1; k <= fx.thickness; ++k) {
                // Looks along the four axes only, nearest distance first. A pixel that touches the
                // art just at a diagonal stays empty, which gives the outline open corners.
                if (texels.get(lu - k, lv, t) || texels.get(lu + k, lv, t) || texels.get(lu, lv - k, t) ||
                    texels.get(lu, lv + k, t)) {
                    pen(d, x, y, line.r, line.g, line.b, line.a);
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

template <class Pen>
void SoftwareRenderer::_line(Vector2 a, Vector2 b, double width, Color color, const Effect& fx, const Pen& pen) {
    if (is_screen_effect(fx)) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    // The small allowance keeps a one pixel line thin when the scale's square root comes out a
    // hair above one.
    if (width > 1.0 + 1e-9) {
        Vector2 d = b - a;
        double len = d.length();
        if (len == 0) return;
        // The perpendicular, half the width long. For a line from (0, 0) to (10, 0) of width 4 it
        // is (0, 2), so the quad runs from y -2 to 2.
        Vector2 n = Vector2(-d.y, d.x) * (width * 0.5 / len);
        // Hands on the unshaded colour, because _polygon applies the effect itself; a flat
        // colour's alpha would otherwise count twice.
        _polygon({a + n, b + n, b - n, a - n}, color, fx, pen);
        return;
    }
    // Thin lines step pixel by pixel, so diagonals have no gaps.
    Vector2 d = b - a;
    // Steps along the longer axis, so neither coordinate moves by more than one pixel at a time: a
    // line by (5, 2) takes 5 steps. A single point takes none and still draws its pixel.
    int steps = int(std::ceil(std::max(std::abs(d.x), std::abs(d.y))));
    int last_x = std::numeric_limits<int>::min(), last_y = last_x;
    for (int i = 0; i <= steps; ++i) {
        Vector2 p = steps == 0 ? a : a + d * (double(i) / steps);
        int x = int(std::floor(p.x)), y = int(std::floor(p.y));
        // Several steps can fall on one pixel; drawing it again would darken a translucent line
        // there.
        if (x == last_x && y == last_y) continue;
        last_x = x;
        last_y = y;
        if (x >= _clip.x0 && y >= _clip.y0 && x < _clip.x1 && y < _clip.y1) pen(_at(x, y), x, y, c.r, c.g, c.b, c.a);
    }
}

template <class Pen>
void SoftwareRenderer::_polygon(const std::vector<Vector2>& pts, Color color, const Effect& fx, const Pen& pen) {
    if (pts.size() < 3 || is_screen_effect(fx)) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    double miny = pts[0].y, maxy = pts[0].y;
    for (const Vector2& p : pts) {
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    // Rounded outwards; a row whose centre the shape misses finds no crossings and draws nothing.
    int y0 = std::max(_clip.y0, int(std::floor(miny)));
    int y1 = std::min(_clip.y1, int(std::ceil(maxy)));
    size_t n = pts.size();
    for (int y = y0; y < y1; ++y) {
        double cy = y + 0.5;
        // A member, so its memory is kept from row to row and from one polygon to the next.
        _crossings.clear();
        for (size_t i = 0; i < n; ++i) {
            const Vector2& p = pts[i];
            const Vector2& q = pts[(i + 1) % n];
            // Half-open in y, so a vertex on the scan line counts once.
            if ((p.y <= cy && q.y > cy) || (q.y <= cy && p.y > cy))
                _crossings.push_back(p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y));
        }
        std::sort(_crossings.begin(), _crossings.end());
        // Fills between pairs of crossings, the even-odd rule: 2, 5, 8 and 11 fill 2 to 5 and 8 to
        // 11. Where an outline crosses itself, doubly enclosed areas stay open.
        for (size_t i = 0; i + 1 < _crossings.size(); i += 2) {
            // Crossings at 2.0 and 5.0 give pixels 2, 3 and 4, so polygons that share an edge do
            // not both paint the pixels along it.
            int x0 = std::max(_clip.x0, pixel_edge(_crossings[i]));
            int x1 = std::min(_clip.x1, pixel_edge(_crossings[i + 1]));
            for (int x = x0; x < x1; ++x) pen(_at(x, y), x, y, c.r, c.g, c.b, c.a);
        }
    }
}

template <class Pen>
void SoftwareRenderer::_circle(const DrawItem& item, Color color, const Effect& fx, const Pen& pen) {
    if (is_screen_effect(fx)) return;
    // The rect is used loosely here: its position is the centre, and the width of its size is the
    // radius.
    double r = item.rect.size.x;
    if (r <= 0) return;
    Rgba c = shade_solid(color, fx);
    if (c.a == 0) return;
    Vector2 center = item.rect.position;
    // The circle's bounding square, mapped like a unit quad; the test runs in local space.
    Rect2 box(center - Vector2(r, r), Vector2(2 * r, 2 * r));
    scan_quad(_px.data(), _w, _clip, item.xform, box, 2 * r, 2 * r, 0, [&](uint8_t* d, int x, int y, double u, double v) {
        // u and v run from 0 to 2r over the square, so this is the distance from the centre before
        // the transform, and an uneven scale gives an ellipse.
        double dx = u - r, dy = v - r;
        if (dx * dx + dy * dy <= r * r) pen(d, x, y, c.r, c.g, c.b, c.a);
    });
}

// ---------------------------------------------------------------- text

template <class Pen>
void SoftwareRenderer::_text(const DrawItem& item, Color color, const Effect& fx, const Pen& pen) {
    if (item.text.empty() || is_screen_effect(fx)) return;
    Vector2 origin = item.xform.xform(item.rect.position);
    // Text follows position and scale; rotation is not applied to glyphs.
    int size = std::max(1, int(std::lround(item.font_size * std::abs(item.xform.get_scale().y))));
    // Asked for at the scaled size, so line spacing grows with the glyphs.
    int line_height = get_line_height(size);
    Rgba c = shade_solid(color, fx);
    Rgba oc = rgba8(item.outline_color);
    // The outline fades with the item's alpha but keeps its own colour, also under a flat colour
    // effect.
    oc.a = (oc.a * to8(color.a) + 127) / 255;
    int outline = std::clamp(item.outline_size, 0, MAX_TEXT_OUTLINE);
    int left = int(std::lround(origin.x));
    // The item's position is the baseline of the first line, not its top, and it is snapped to
    // whole pixels so glyph coverage is not resampled.
    int baseline = int(std::lround(origin.y));

    std::string_view text = item.text;
    size_t start = 0;
    for (int line_index = 0;; ++line_index) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Null for an empty line, which draws nothing but still moves the next line down. The
        // pointer is used up before the next lookup, which may empty the cache behind it.
        const TextRun* run = get_text_run(line, size);
        if (run) {
            int top = baseline + line_index * line_height - run->ascent;
            auto paint = [&](const uint8_t* cov, int cw, int ch, int ox, int oy, Rgba col) {
                PixelBox box = overlap(PixelBox{ox, oy, ox + cw, oy + ch}, _clip);
                for (int ty = box.y0; ty < box.y1; ++ty) {
                    const uint8_t* row = cov + size_t(ty - oy) * size_t(cw);
                    for (int tx = box.x0; tx < box.x1; ++tx) {
                        int k = row[tx - ox];
                        if (k == 0) continue;
                        // Coverage scales the alpha and leaves the colour alone: alpha 200 at
                        // coverage 128 becomes 100.
                        pen(_at(tx, ty), tx, ty, col.r, col.g, col.b, (col.a * k + 127) / 255);
                    }
                }
            };
            if (outline > 0 && oc.a > 0) {
                // The glyphs' coverage spread over a disc: one pass, however wide the outline.
                int mw = run->width + 2 * outline, mh = run->height + 2 * outline;
                // Larger than the run by the outline's width on each side, so the disc around an
                // edge pixel stays inside the buffer.
                _mask.assign(size_t(mw) * size_t(mh), 0);
                for (int y = 0; y < run->height; ++y)
                    for (int x = 0; x < run->width; ++x) {
                        uint8_t k = run->coverage[size_t(y) * size_t(run->width) + size_t(x)];
                        if (!k) continue;
                        for (int dy = -outline; dy <= outline; ++dy)
                            for (int dx = -outline; dx <= outline; ++dx) {
                                if (dx * dx + dy * dy > outline * outline) continue;
                                uint8_t& m = _mask[size_t(y + outline + dy) * size_t(mw) + size_t(x + outline + dx)];
                                // Keeps the strongest coverage, as neighbouring discs overlap
                                // heavily and adding them would fill the soft outer edge.
                                m = std::max(m, k);
                            }
                    }
                // Painted before the letters, which then lie over the middle of it. Because it is
                // a single mask, a translucent outline shows no overlaps between glyphs.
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
        // Measured against the whole frame and not the item's rect, so the darkening stays centred
        // on the screen wherever the overlay sits.
        double cx = _w * 0.5, cy = _h * 0.5;
        double nx = (x + 0.5 - cx) / cx, ny = (y + 0.5 - cy) / cy;
        // Both distances are near 1 in a corner, and halving their sum brings it to about 1. The
        // middle of an edge gets about 0.5.
        return (nx * nx + ny * ny) * 0.5;
    };
    if (fx.kind == Effect::CRT) {
        // One test for both directions, so a pixel on an odd row and an odd column is dimmed once,
        // not twice.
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
    // At SCALE 1 the middle of an edge gets about half the colour's alpha; at SCALE 2 it is
    // already near the full colour, and the clamp holds the corners there.
    blend(d, c.r, c.g, c.b, int(c.a * k + 0.5));
}

} // namespace eng
