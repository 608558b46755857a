#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/scene/draw_list.hpp"

namespace eng {

class Image;

// Draws a sorted draw list into an RGBA8 frame on the CPU, so a window and a headless run show
// the same pixels. Pixel centres decide coverage, textures are sampled nearest, colours blend
// with straight alpha unless the item's blend mode says otherwise. Textures without an image
// draw as a placeholder box of their size. An item's clip rectangle keeps it to the pixels
// whose centres lie inside.
//
// Lighting (optional, per frame): each item is tinted by its canvas layer's CanvasModulate and
// then lit by the lights that reach it (see Light2D); lights are sampled nearest, in view
// pixels, and only inside their own rectangles. Items that no light overlaps take the plain
// paths, so a frame without lights costs what it did before lights existed.
//
// Effects chosen by the item's material shader name, with the parameters read:
//   "flat_color"  active, colour (or color): every drawn pixel that colour, alpha kept
//   "outline"     line_color, line_thickness (texels, 0 = none): a ring around a texture's shape
//   "dissolve"    dissolve_value 0..1: that share of the texels gone, always the same ones
//   "vignette"    color, SCALE: an overlay darkening toward the corners of the frame
//   "crt"         show_horizontal_scan_lines, show_vertical_scan_lines, show_vignette: an
//                 overlay over what is already drawn
//   "spot_vignette" color, SCALE: a rectangle in that colour with a clear round hole at its
//                 centre, whose radius is SCALE times the rectangle's longer side
//   "snow"        speed, num_of_layers: a rectangle drawn as falling flakes in its colour
//                 instead of a fill, moving with the frame's time (set_time)
// Other shaders keep their parameters and draw as if there were no material.
class SoftwareRenderer {
public:
    // At most this many lights per frame count; the ones after are left out (logged once).
    static constexpr int MAX_LIGHTS = 64;

    SoftwareRenderer();
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // A new frame, every pixel `clear`, with no lighting. The clear is written when the first
    // item is drawn, and not at all when that item covers the frame with opaque pixels.
    void begin(int width, int height, Color clear);
    // Lighting for what is drawn from now on in this frame; null for none. Kept by pointer: it
    // must outlive the frame's drawing.
    void set_lighting(const FrameLighting* lighting);
    // Game seconds that time-driven effects (snow) show in this frame.
    void set_time(double seconds) { _time = seconds; }
    void draw(const DrawItem& item);
    void draw_list(std::span<const DrawItem* const> items);

    int width() const { return _w; }
    int height() const { return _h; }
    // RGBA8, rows top to bottom, no padding.
    const std::vector<uint8_t>& pixels() const {
        _settle_clear();
        return _px;
    }
    // Into `out`, resized to the frame.
    void copy_to(Image& out) const;
    // Hands the frame to `out` without copying it, taking `out`'s old pixels in exchange: the
    // next begin() draws over them. Until then pixels() holds no frame.
    void finish_into(Image& out);

    // begin, set_lighting, draw_list, copy_to.
    void render(std::span<const DrawItem* const> items, int width, int height, Color clear, Image& out,
                const FrameLighting* lighting = nullptr);

    // What an item's material asks for, and how its pixels are written (defined with the
    // drawing code).
    struct Effect;
    struct Lights;
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };

private:
    uint8_t* _at(int x, int y) { return _px.data() + (size_t(y) * size_t(_w) + size_t(x)) * 4; }
    // Writes the clear begin() asked for, if no item has yet.
    void _settle_clear() const;
    // Whether `item` writes every pixel of the frame opaque, so that the clear would never show.
    bool _covers_frame(const DrawItem& item, const Effect& fx) const;
    template <class Pen>
    void _draw_with(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _rect(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _fill_rect(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _texture(const DrawItem& item, Color modulate, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _line(Vector2 a, Vector2 b, double width, Color color, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _polygon(const std::vector<Vector2>& screen_points, Color color, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _circle(const DrawItem& item, Color color, const Effect& fx, const Pen& pen);
    // An item under this frame's lighting: its canvas modulate, the lights and masks that reach it.
    void _draw_lit(const DrawItem& item, const Effect& fx);
    template <class Pen>
    void _text(const DrawItem& item, Color color, const Effect& fx, const Pen& pen);
    // Full-screen effects painted over the pixels an item covers.
    void _screen_effect(int x, int y, const Effect& fx);
    void _screen_effect_over(const Transform2D& xform, const Rect2& rect, double tw, double th, const Effect& fx);
    template <class Pen>
    void _spot_vignette(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx, const Pen& pen);
    template <class Pen>
    void _snow(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx, const Pen& pen);

    mutable std::vector<uint8_t> _px;
    mutable bool _clear_pending = false;
    uint32_t _clear_word = 0;
    std::vector<double> _crossings; // scratch for polygon rows
    std::vector<uint8_t> _mask;     // scratch for text outlines
    std::unique_ptr<Lights> _lights;
    PixelBox _clip; // the current item's: its clip rectangle within the frame
    double _time = 0.0;
    int _w = 0;
    int _h = 0;
};

} // namespace eng
