/*
 * Draws a texture into a control's rectangle by turning the stretch mode into a destination and,
 * for the covered mode, a source region for the drawer. The setters that can alter the minimum
 * size, for the texture and for expand, share a helper that signals the change and re-applies the
 * current size. Stretch mode and flips are only stored, and take effect the next time the control
 * draws itself.
 */
#include "engine/ui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(TextureRect);

void TextureRect::bind_members(ClassBinder<TextureRect>& b) {
    b.property("texture", &TextureRect::get_texture, &TextureRect::set_texture);
    b.property("expand", &TextureRect::has_expand, &TextureRect::set_expand);
    b.property("stretch_mode", &TextureRect::get_stretch_mode, &TextureRect::set_stretch_mode);
    b.property("flip_h", &TextureRect::is_flipped_h, &TextureRect::set_flip_h);
    b.property("flip_v", &TextureRect::is_flipped_v, &TextureRect::set_flip_v);
}

void TextureRect::set_texture(const Ref<Texture>& texture) {
    if (texture == _texture) return;
    _texture = texture;
    _minimum_size_changed();
}

void TextureRect::set_expand(bool expand) {
    if (expand == _expand) return;
    _expand = expand;
    _minimum_size_changed();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    // The range test relies on the enumerators running without gaps from 0 to 7; a mode added at
    // either end must move these bounds. A rejected value leaves the old mode in force.
    if (mode < STRETCH_SCALE_ON_EXPAND || mode > STRETCH_KEEP_ASPECT_COVERED) {
        log_error(cat("TextureRect '", get_name(), "': unknown stretch mode ", int(mode)));
        return;
    }
    _stretch_mode = mode;
}

void TextureRect::_minimum_size_changed() {
    emit_signal("minimum_size_changed");
    set_size(get_size()); // grows to the new minimum
}

Vector2 TextureRect::get_minimum_size() const {
    return (_texture && !_expand) ? _texture->get_size() : Vector2();
}

void TextureRect::_draw_self(CanvasDrawer& drawer) {
    if (!_texture) return;
    Vector2 size = get_size();
    Vector2 tex = _texture->get_size();
    // The aspect and covered modes divide by both sides of the texture.
    if (tex.x <= 0 || tex.y <= 0) return;
    Color white(1, 1, 1, 1);
    Rect2 dst(Vector2(), size);
    Rect2 src;
    switch (_stretch_mode) {
    case STRETCH_SCALE_ON_EXPAND:
        if (!_expand) dst.size = tex;
        break;
    case STRETCH_SCALE: break;
    case STRETCH_TILE: {
        int drawn = 0;
        // The cap is tested in both loops because leaving the inner one ends only a row. With
        // 64-pixel tiles a width of 100 gives columns at 0 and 64, the second 36 wide.
        for (double y = 0; y < size.y && drawn < MAX_TILES; y += tex.y) {
            for (double x = 0; x < size.x && drawn < MAX_TILES; x += tex.x, ++drawn) {
                // Edge tiles show only the part of the texture that fits.
                Vector2 part(std::min(tex.x, size.x - x), std::min(tex.y, size.y - y));
                drawer.draw_texture_rect(_texture, Rect2(Vector2(x, y), part), Rect2(Vector2(), part), white, _flip_h,
                                         _flip_v);
            }
        }
        return;
    }
    case STRETCH_KEEP: dst.size = tex; break;
    case STRETCH_KEEP_CENTERED: dst = Rect2((size - tex) / 2.0, tex); break;
    case STRETCH_KEEP_ASPECT:
    case STRETCH_KEEP_ASPECT_CENTERED: {
        // Whole pixels: pixel art must not land between them.
        Vector2 fit(std::floor(tex.x * size.y / tex.y), size.y);
        // A 100x50 texture in an 80x80 control first fits by height as 160x80, which is too wide,
        // so it becomes 80x40; centred, it sits at (0, 20).
        if (fit.x > size.x) fit = Vector2(size.x, std::floor(tex.y * size.x / tex.x));
        dst.size = fit;
        if (_stretch_mode == STRETCH_KEEP_ASPECT_CENTERED) dst.position = ((size - fit) / 2.0).floor();
        break;
    }
    case STRETCH_KEEP_ASPECT_COVERED: {
        // The larger ratio fills both axes and the overflow is cropped: a 200x100 texture in
        // 100x100 has scale 1 and shows the 100x100 region starting at (50, 0).
        double scale = std::max(size.x / tex.x, size.y / tex.y);
        if (scale <= 0) return;
        Vector2 shown = size / scale;
        src = Rect2(((tex - shown) / 2.0).abs(), shown);
        break;
    }
    }
    // Rounding down can leave nothing to draw: a 100x1 texture fitted to 50x50 gets height
    // floor(0.5) = 0.
    if (dst.size.x <= 0 || dst.size.y <= 0) return;
    drawer.draw_texture_rect(_texture, dst, src, white, _flip_h, _flip_v);
}

} // namespace eng
