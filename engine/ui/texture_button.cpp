/*
 * Draws a button from textures chosen by its draw mode and fitted to its size. get_current_texture
 * picks the image, _draw_texture works out the target and source rectangles from the expand,
 * stretch and flip settings, and _draw_self paints the focus texture afterwards in the same way.
 * Setters that affect layout report a changed minimum size only when the value really changes.
 */
#include "engine/ui/texture_button.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(TextureButton);

void TextureButton::bind_members(ClassBinder<TextureButton>& b) {
    b.property("texture_normal", &TextureButton::get_normal_texture, &TextureButton::set_normal_texture);
    b.property("texture_pressed", &TextureButton::get_pressed_texture, &TextureButton::set_pressed_texture);
    b.property("texture_hover", &TextureButton::get_hover_texture, &TextureButton::set_hover_texture);
    b.property("texture_disabled", &TextureButton::get_disabled_texture, &TextureButton::set_disabled_texture);
    b.property("texture_focused", &TextureButton::get_focused_texture, &TextureButton::set_focused_texture);
    b.property("expand", &TextureButton::get_expand, &TextureButton::set_expand);
    b.property("stretch_mode", &TextureButton::get_stretch_mode, &TextureButton::set_stretch_mode);
    b.property("flip_h", &TextureButton::is_flipped_h, &TextureButton::set_flip_h);
    b.property("flip_v", &TextureButton::is_flipped_v, &TextureButton::set_flip_v);
}

void TextureButton::set_normal_texture(const Ref<Texture>& t) {
    if (t == _normal) return;
    _normal = t;
    minimum_size_changed();
}

void TextureButton::set_expand(bool expand) {
    if (expand == _expand) return;
    _expand = expand;
    minimum_size_changed();
}

void TextureButton::set_stretch_mode(StretchMode mode) {
    // The check relies on the enum being contiguous, with these two as its ends. An unknown value
    // is logged and the previous mode stays.
    if (mode < STRETCH_SCALE || mode > STRETCH_KEEP_ASPECT_COVERED)
        return log_error(cat("TextureButton '", get_name(), "': unknown stretch mode ", int(mode)));
    _stretch = mode;
}

Ref<Texture> TextureButton::get_current_texture() const {
    Ref<Texture> t;
    switch (get_draw_mode()) {
    case DRAW_PRESSED:
    case DRAW_HOVER_PRESSED: t = _pressed_tex; break;
    case DRAW_HOVER: t = _hover; break;
    case DRAW_DISABLED: t = _disabled_tex; break;
    case DRAW_NORMAL: break;
    }
    // The result is still null when the normal texture is missing as well, so _draw_self tests it
    // before drawing.
    return t ? t : _normal;
}

Vector2 TextureButton::get_minimum_size() const {
    // An expanding button asks for no room of its own, as its texture adapts to whatever size it
    // is given.
    if (_expand) return Vector2();
    // Without a normal texture the pressed one sets the size, then the hover one; the disabled and
    // focused textures are not considered.
    Ref<Texture> t = _normal ? _normal : (_pressed_tex ? _pressed_tex : _hover);
    return t ? t->get_size() : Vector2();
}

void TextureButton::_draw_texture(CanvasDrawer& drawer, const Ref<Texture>& tex) const {
    Vector2 size = get_size(), ts = tex->get_size();
    // The scales below divide by the texture's size. `tex` itself must not be null.
    if (ts.x <= 0 || ts.y <= 0) return;
    Rect2 dst(Vector2(), _expand ? size : ts);
    Rect2 src;
    if (_expand) {
        switch (_stretch) {
        case STRETCH_SCALE: break;
        // The source rectangle is as large as the control, not the texture, so the image keeps its
        // own scale.
        case STRETCH_TILE: dst = Rect2(Vector2(), size); src = Rect2(Vector2(), size); break;
        case STRETCH_KEEP: dst = Rect2(Vector2(), ts); break;
        // A texture larger than the control gets a negative origin and sticks out on both sides:
        // 15 wide in 10 starts at -3.
        case STRETCH_KEEP_CENTERED: dst = Rect2(((size - ts) / 2.0).floor(), ts); break;
        case STRETCH_KEEP_ASPECT:
        case STRETCH_KEEP_ASPECT_CENTERED: {
            // The smaller ratio makes the whole image fit. A 64x32 texture in 100x100 scales by
            // 1.5625 to 100x50, and the centred mode places it at y = 25.
            double scale = std::min(size.x / ts.x, size.y / ts.y);
            Vector2 fit = (ts * scale).floor();
            dst = Rect2(_stretch == STRETCH_KEEP_ASPECT_CENTERED ? ((size - fit) / 2.0).floor() : Vector2(), fit);
            break;
        }
        case STRETCH_KEEP_ASPECT_COVERED: {
            // The larger ratio fills the control and the source is cropped instead. The same 64x32
            // texture in 100x100 scales by 3.125, so the middle 32x32 starting at x = 16 is shown.
            double scale = std::max(size.x / ts.x, size.y / ts.y);
            if (scale <= 0) return;
            Vector2 shown = size / scale;
            src = Rect2(((ts - shown) / 2.0).abs(), shown);
            break;
        }
        }
    }
    // Rounding down can leave nothing to draw: 100x1 fitted into 50x50 has a height of 0.5, which
    // becomes 0.
    if (dst.size.x <= 0 || dst.size.y <= 0) return;
    drawer.draw_texture_rect(tex, dst, src, Color(1, 1, 1, 1), _flip_h, _flip_v);
}

void TextureButton::_draw_self(CanvasDrawer& drawer) {
    if (Ref<Texture> t = get_current_texture()) _draw_texture(drawer, t);
    if (_focused && has_focus()) _draw_texture(drawer, _focused);
}

} // namespace eng
