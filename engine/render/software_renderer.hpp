#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/scene/draw_list.hpp"

namespace eng {

class Image;

// Draws a sorted draw list into an RGBA8 frame on the CPU, so a window and a headless run show
// the same pixels. Pixel centres decide coverage, textures are sampled nearest, colours blend
// with straight alpha. Textures without an image draw as a placeholder box of their size.
// Effects chosen by the item's material shader name, with the parameters read:
//   "flat_color"  active, colour (or color): every drawn pixel that colour, alpha kept
//   "outline"     line_color, line_thickness (texels, 0 = none): a ring around a texture's shape
//   "dissolve"    dissolve_value 0..1: that share of the texels gone, always the same ones
//   "vignette"    color, SCALE: an overlay darkening toward the corners of the frame
//   "crt"         show_horizontal_scan_lines, show_vertical_scan_lines, show_vignette: an
//                 overlay over what is already drawn
// Other shaders keep their parameters and draw as if there were no material.
class SoftwareRenderer {
public:
    // A new frame, every pixel `clear`.
    void begin(int width, int height, Color clear);
    void draw(const DrawItem& item);
    void draw_list(std::span<const DrawItem* const> items);

    int width() const { return _w; }
    int height() const { return _h; }
    // RGBA8, rows top to bottom, no padding.
    const std::vector<uint8_t>& pixels() const { return _px; }
    // Into `out`, resized to the frame.
    void copy_to(Image& out) const;

    // begin, draw_list, copy_to.
    void render(std::span<const DrawItem* const> items, int width, int height, Color clear, Image& out);

    // What an item's material asks for (defined with the drawing code).
    struct Effect;

private:

    uint8_t* _at(int x, int y) { return _px.data() + (size_t(y) * size_t(_w) + size_t(x)) * 4; }
    void _rect(const DrawItem& item, const Effect& fx);
    void _fill_rect(const Transform2D& xform, const Rect2& rect, Color color, const Effect& fx);
    void _texture(const DrawItem& item, const Effect& fx);
    void _line(Vector2 a, Vector2 b, double width, Color color, const Effect& fx);
    void _polygon(const std::vector<Vector2>& screen_points, Color color, const Effect& fx);
    void _circle(const DrawItem& item, Color color, const Effect& fx);
    void _text(const DrawItem& item, Color color, const Effect& fx);
    // Full-screen effects painted over the pixels an item covers.
    void _screen_effect(int x, int y, const Effect& fx);

    std::vector<uint8_t> _px;
    std::vector<double> _crossings; // scratch for polygon rows
    std::vector<uint8_t> _mask;     // scratch for text outlines
    int _w = 0;
    int _h = 0;
};

} // namespace eng
