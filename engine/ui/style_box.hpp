#pragma once

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/scene/draw_list.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// How a widget's box looks: drawn over a rectangle, with content margins that keep text and
// children off its edges. A margin of -1 means the style's own (a flat box's border width, a
// texture's patch margins).
class StyleBox : public Resource {
    ENG_CLASS(StyleBox, Resource)
public:
    enum Side : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

    static void bind_members(ClassBinder<StyleBox>& b);

    double get_default_margin(Side side) const;
    void set_default_margin(Side side, double margin);
    // What the content keeps from each edge.
    double get_margin(Side side) const;
    // Both margins of each axis.
    Vector2 get_minimum_size() const;
    // The top-left margins.
    Vector2 get_offset() const;
    // The part of `rect` left for content.
    Rect2 get_content_rect(const Rect2& rect) const;

    // `tint` multiplies the style's own colours (a faded scroll bar).
    virtual void draw(CanvasDrawer& drawer, const Rect2& rect, Color tint = Color(1, 1, 1, 1)) const;

    // Per-side forms for scene files.
    double get_content_margin_left() const { return _content_margin[SIDE_LEFT]; }
    void set_content_margin_left(double m) { set_default_margin(SIDE_LEFT, m); }
    double get_content_margin_top() const { return _content_margin[SIDE_TOP]; }
    void set_content_margin_top(double m) { set_default_margin(SIDE_TOP, m); }
    double get_content_margin_right() const { return _content_margin[SIDE_RIGHT]; }
    void set_content_margin_right(double m) { set_default_margin(SIDE_RIGHT, m); }
    double get_content_margin_bottom() const { return _content_margin[SIDE_BOTTOM]; }
    void set_content_margin_bottom(double m) { set_default_margin(SIDE_BOTTOM, m); }

protected:
    // A style's own margin for a side, used when none was set.
    virtual double _style_margin(Side) const { return 0; }

private:
    double _content_margin[4] = {-1, -1, -1, -1};
};

// Draws nothing; only its margins count.
class StyleBoxEmpty : public StyleBox {
    ENG_CLASS(StyleBoxEmpty, StyleBox)
};

// A filled box with a border.
class StyleBoxFlat : public StyleBox {
    ENG_CLASS(StyleBoxFlat, StyleBox)
public:
    static void bind_members(ClassBinder<StyleBoxFlat>& b);

    Color get_bg_color() const { return _bg; }
    void set_bg_color(Color c);
    Color get_border_color() const { return _border; }
    void set_border_color(Color c);
    int get_border_width(Side side) const;
    void set_border_width(Side side, int width);
    void set_border_width_all(int width);
    bool is_draw_center_enabled() const { return _draw_center; }
    void set_draw_center(bool draw);

    void draw(CanvasDrawer& drawer, const Rect2& rect, Color tint = Color(1, 1, 1, 1)) const override;

    int get_border_width_left() const { return _border_width[SIDE_LEFT]; }
    void set_border_width_left(int w) { set_border_width(SIDE_LEFT, w); }
    int get_border_width_top() const { return _border_width[SIDE_TOP]; }
    void set_border_width_top(int w) { set_border_width(SIDE_TOP, w); }
    int get_border_width_right() const { return _border_width[SIDE_RIGHT]; }
    void set_border_width_right(int w) { set_border_width(SIDE_RIGHT, w); }
    int get_border_width_bottom() const { return _border_width[SIDE_BOTTOM]; }
    void set_border_width_bottom(int w) { set_border_width(SIDE_BOTTOM, w); }

protected:
    double _style_margin(Side side) const override { return get_border_width(side); }

private:
    Color _bg{0.6, 0.6, 0.6, 1};
    Color _border{0.8, 0.8, 0.8, 1};
    int _border_width[4] = {0, 0, 0, 0};
    bool _draw_center = true;
};

// A texture stretched as nine pieces over the box.
class StyleBoxTexture : public StyleBox {
    ENG_CLASS(StyleBoxTexture, StyleBox)
public:
    static void bind_members(ClassBinder<StyleBoxTexture>& b);

    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture);
    // Empty: the whole texture.
    Rect2 get_region_rect() const { return _region; }
    void set_region_rect(const Rect2& region);
    int get_patch_margin(Side side) const;
    void set_patch_margin(Side side, int margin);
    Color get_modulate() const { return _modulate; }
    void set_modulate(Color c);
    bool is_draw_center_enabled() const { return _draw_center; }
    void set_draw_center(bool draw);

    void draw(CanvasDrawer& drawer, const Rect2& rect, Color tint = Color(1, 1, 1, 1)) const override;

    int get_margin_left() const { return _patch[SIDE_LEFT]; }
    void set_margin_left(int m) { set_patch_margin(SIDE_LEFT, m); }
    int get_margin_top() const { return _patch[SIDE_TOP]; }
    void set_margin_top(int m) { set_patch_margin(SIDE_TOP, m); }
    int get_margin_right() const { return _patch[SIDE_RIGHT]; }
    void set_margin_right(int m) { set_patch_margin(SIDE_RIGHT, m); }
    int get_margin_bottom() const { return _patch[SIDE_BOTTOM]; }
    void set_margin_bottom(int m) { set_patch_margin(SIDE_BOTTOM, m); }

protected:
    double _style_margin(Side side) const override { return get_patch_margin(side); }

private:
    Ref<Texture> _texture;
    Rect2 _region;
    Color _modulate{1, 1, 1, 1};
    int _patch[4] = {0, 0, 0, 0};
    bool _draw_center = true;
};

// Draws `src` of `texture` (empty: all of it) over `dst` as nine pieces: the corners keep their
// size, edges stretch along one axis, the centre along both. Margins are left, top, right, bottom.
void draw_nine_patch(CanvasDrawer& drawer, const Ref<Texture>& texture, const Rect2& dst, const Rect2& src,
                     const int margins[4], bool draw_center, Color modulate);

} // namespace eng
