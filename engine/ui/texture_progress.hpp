#pragma once

#include "engine/scene/texture.hpp"
#include "engine/ui/range.hpp"

namespace eng {

// A range drawn with textures: `texture_under` whole, `texture_progress` cut to the value in
// the fill direction, `texture_over` whole on top, each with its tint. With
// `nine_patch_stretch` the textures stretch over the control as nine pieces (the stretch
// margins), else they show at their own size and the control is at least that big. The round
// fill modes are drawn as left to right.
class TextureProgress : public Range {
    ENG_CLASS(TextureProgress, Range)
public:
    enum FillMode : int {
        FILL_LEFT_TO_RIGHT = 0,
        FILL_RIGHT_TO_LEFT = 1,
        FILL_TOP_TO_BOTTOM = 2,
        FILL_BOTTOM_TO_TOP = 3,
        FILL_CLOCKWISE = 4,
        FILL_COUNTER_CLOCKWISE = 5,
        FILL_BILINEAR_LEFT_AND_RIGHT = 6,
        FILL_BILINEAR_TOP_AND_BOTTOM = 7,
        FILL_CLOCKWISE_AND_COUNTER_CLOCKWISE = 8,
    };

    TextureProgress();
    static void bind_members(ClassBinder<TextureProgress>& b);

    const Ref<Texture>& get_under_texture() const { return _under; }
    void set_under_texture(const Ref<Texture>& t);
    const Ref<Texture>& get_progress_texture() const { return _progress; }
    void set_progress_texture(const Ref<Texture>& t);
    const Ref<Texture>& get_over_texture() const { return _over; }
    void set_over_texture(const Ref<Texture>& t);
    FillMode get_fill_mode() const { return _fill; }
    void set_fill_mode(FillMode mode);
    Color get_tint_under() const { return _tint_under; }
    void set_tint_under(Color c) { _tint_under = c; }
    Color get_tint_progress() const { return _tint_progress; }
    void set_tint_progress(Color c) { _tint_progress = c; }
    Color get_tint_over() const { return _tint_over; }
    void set_tint_over(Color c) { _tint_over = c; }
    Vector2 get_progress_offset() const { return _progress_offset; }
    void set_progress_offset(Vector2 o) { _progress_offset = o; }
    bool get_nine_patch_stretch() const { return _nine_patch; }
    void set_nine_patch_stretch(bool stretch);
    int get_stretch_margin(int side) const;
    void set_stretch_margin(int side, int margin);
    int get_stretch_margin_left() const { return _stretch_margin[0]; }
    void set_stretch_margin_left(int m) { set_stretch_margin(0, m); }
    int get_stretch_margin_top() const { return _stretch_margin[1]; }
    void set_stretch_margin_top(int m) { set_stretch_margin(1, m); }
    int get_stretch_margin_right() const { return _stretch_margin[2]; }
    void set_stretch_margin_right(int m) { set_stretch_margin(2, m); }
    int get_stretch_margin_bottom() const { return _stretch_margin[3]; }
    void set_stretch_margin_bottom(int m) { set_stretch_margin(3, m); }

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    void _draw_whole(CanvasDrawer& drawer, const Ref<Texture>& t, Color tint) const;

    Ref<Texture> _under, _progress, _over;
    Color _tint_under{1, 1, 1, 1}, _tint_progress{1, 1, 1, 1}, _tint_over{1, 1, 1, 1};
    Vector2 _progress_offset;
    FillMode _fill = FILL_LEFT_TO_RIGHT;
    int _stretch_margin[4] = {0, 0, 0, 0};
    bool _nine_patch = false;
};

} // namespace eng
