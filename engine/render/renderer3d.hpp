#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/vector3.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

class Image;

// Where the picture is taken from: a camera that only turns about the vertical axis.
struct View3D {
    Vector3 position;
    double heading = 0;     // radians; 0 looks along -z, positive turns left
    double fov = 70;        // degrees, top to bottom of the frame
    double near = 0.05;     // nothing closer than this (units, along the view) is drawn
    double far = 100;       // nor further
    Color ceiling{0.2, 0.2, 0.25, 1};
    Color floor{0.3, 0.25, 0.2, 1};
};

// An upright rectangle from `a` to `b` on the ground (x, z), spanning `bottom` to `top`; seen
// from either side. Its texture (or region of it) is stretched over it, left at `a`.
struct WallQuad {
    Vector2 a, b;
    double bottom = 0, top = 1;
    Ref<Texture> texture; // null: the quad is its modulate colour
    Rect2 region;         // texels; empty: the whole texture
    Color modulate{1, 1, 1, 1};
};

// A picture standing at `position` and always facing the camera: `size` wide and tall in world
// units, placed so that the point `anchor` (units from its top-left corner, right and down) is
// at the position.
struct Billboard {
    Vector3 position;
    Vector2 size{1, 1};
    Vector2 anchor{0.5, 0.5};
    Ref<Texture> texture; // null: a box of the modulate colour
    Rect2 region;         // texels; empty: the whole texture
    Color modulate{1, 1, 1, 1};
    bool flip_h = false;
};

// Draws a first-person view into an RGBA8 frame on the CPU, the same on every machine and
// without a window. Pixel centres decide coverage and textures are sampled nearest.
//
// - The ceiling colour fills the rows above the middle of the frame, the floor colour the rest.
// - Walls are drawn column by column, each pixel keeping its depth along the view; texels with
//   less than half alpha are holes, the rest are opaque.
// - Billboards are drawn far to near (ties in list order) over the walls wherever they are
//   nearer than what is there, blending by their texels' alpha.
// - A texture without an image is a placeholder as the 2D renderer draws it: its declared size
//   in a colour from its path, with a darker edge. Colours are multiplied by the modulate.
class Renderer3D {
public:
    void render(const View3D& view, std::span<const WallQuad> walls, std::span<const Billboard> billboards,
                int width, int height);

    int width() const { return _w; }
    int height() const { return _h; }
    // RGBA8, rows top to bottom, no padding; always opaque.
    const std::vector<uint8_t>& pixels() const { return _px; }
    // The depth along the view of each pixel's wall, or infinity where none is.
    const std::vector<float>& depths() const { return _depth; }
    // Into `out`, resized to the frame.
    void copy_to(Image& out) const;

private:
    void _wall(const View3D& view, const WallQuad& wall);
    void _billboard(const View3D& view, const Billboard& billboard, double depth, double side);

    std::vector<uint8_t> _px;
    std::vector<float> _depth;
    std::vector<uint32_t> _order; // scratch: billboards far to near
    std::vector<double> _billboard_depth;
    int _w = 0;
    int _h = 0;
    double _focal = 1; // pixels per unit of sideways offset at depth 1
};

} // namespace eng
