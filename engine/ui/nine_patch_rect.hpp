#pragma once

#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"

namespace eng {

// A texture (or a region of one) drawn as nine pieces: the corners keep their size, the edges
// stretch along one axis and the centre along both, so a frame fits any rectangle.
class NinePatchRect : public Control {
    ENG_CLASS(NinePatchRect, Control)
public:
    enum Margin : int { MARGIN_LEFT = 0, MARGIN_TOP = 1, MARGIN_RIGHT = 2, MARGIN_BOTTOM = 3 };

    static void bind_members(ClassBinder<NinePatchRect>& b);

    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture);
    // An empty region means the whole texture.
    Rect2 get_region_rect() const { return _region; }
    void set_region_rect(const Rect2& rect) { _region = rect; }
    int get_patch_margin(Margin m) const;
    void set_patch_margin(Margin m, int value);
    bool is_draw_center_enabled() const { return _draw_center; }
    void set_draw_center(bool draw) { _draw_center = draw; }

    int get_margin_left() const { return _margins[MARGIN_LEFT]; }
    void set_margin_left(int v) { set_patch_margin(MARGIN_LEFT, v); }
    int get_margin_top() const { return _margins[MARGIN_TOP]; }
    void set_margin_top(int v) { set_patch_margin(MARGIN_TOP, v); }
    int get_margin_right() const { return _margins[MARGIN_RIGHT]; }
    void set_margin_right(int v) { set_patch_margin(MARGIN_RIGHT, v); }
    int get_margin_bottom() const { return _margins[MARGIN_BOTTOM]; }
    void set_margin_bottom(int v) { set_patch_margin(MARGIN_BOTTOM, v); }

    // The margins side by side.
    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    Ref<Texture> _texture;
    Rect2 _region;
    int _margins[4] = {0, 0, 0, 0};
    bool _draw_center = true;
};

} // namespace eng
