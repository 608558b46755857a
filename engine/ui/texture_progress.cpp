/*
 * Draws a value as a bar made of three layered textures, back to front: under, progress, over.
 * _draw_whole paints the outer two in full, while _draw_self cuts the progress texture to the
 * ratio that Range supplies. The nine-patch flag switches both the drawing and the minimum size
 * between the control's size with margins and the textures' own sizes, so changing it, a texture
 * or a margin reports a new minimum size. Fill mode, tints and offset affect only the drawing.
 */
#include "engine/ui/texture_progress.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

ENG_REGISTER_CLASS(TextureProgress);

void TextureProgress::bind_members(ClassBinder<TextureProgress>& b) {
    b.property("texture_under", &TextureProgress::get_under_texture, &TextureProgress::set_under_texture);
    b.property("texture_progress", &TextureProgress::get_progress_texture, &TextureProgress::set_progress_texture);
    b.property("texture_over", &TextureProgress::get_over_texture, &TextureProgress::set_over_texture);
    b.property("fill_mode", &TextureProgress::get_fill_mode, &TextureProgress::set_fill_mode);
    b.property("tint_under", &TextureProgress::get_tint_under, &TextureProgress::set_tint_under);
    b.property("tint_progress", &TextureProgress::get_tint_progress, &TextureProgress::set_tint_progress);
    b.property("tint_over", &TextureProgress::get_tint_over, &TextureProgress::set_tint_over);
    b.property("texture_progress_offset", &TextureProgress::get_progress_offset, &TextureProgress::set_progress_offset);
    b.property("nine_patch_stretch", &TextureProgress::get_nine_patch_stretch, &TextureProgress::set_nine_patch_stretch);
    b.property("stretch_margin_left", &TextureProgress::get_stretch_margin_left, &TextureProgress::set_stretch_margin_left);
    b.property("stretch_margin_top", &TextureProgress::get_stretch_margin_top, &TextureProgress::set_stretch_margin_top);
    b.property("stretch_margin_right", &TextureProgress::get_stretch_margin_right,
               &TextureProgress::set_stretch_margin_right);
    b.property("stretch_margin_bottom", &TextureProgress::get_stretch_margin_bottom,
               &TextureProgress::set_stretch_margin_bottom);
}

TextureProgress::TextureProgress() { set_mouse_filter(MOUSE_FILTER_IGNORE); }

void TextureProgress::set_under_texture(const Ref<Texture>& t) {
    _under = t;
    minimum_size_changed();
}

void TextureProgress::set_progress_texture(const Ref<Texture>& t) {
    _progress = t;
    minimum_size_changed();
}

void TextureProgress::set_over_texture(const Ref<Texture>& t) {
    _over = t;
    minimum_size_changed();
}

void TextureProgress::set_fill_mode(FillMode mode) {
    // Relies on the enum running without gaps between these two values. A value outside is logged
    // and the old mode stays.
    if (mode < FILL_LEFT_TO_RIGHT || mode > FILL_CLOCKWISE_AND_COUNTER_CLOCKWISE)
        return log_error(cat("TextureProgress '", get_name(), "': unknown fill mode ", int(mode)));
    _fill = mode;
}

void TextureProgress::set_nine_patch_stretch(bool stretch) {
    if (stretch == _nine_patch) return;
    _nine_patch = stretch;
    minimum_size_changed();
}

// Sides are numbered 0 left, 1 top, 2 right, 3 bottom, the order the named accessors use. An
// unknown side quietly reads as 0 here, whereas set_stretch_margin logs it.
int TextureProgress::get_stretch_margin(int side) const { return side >= 0 && side < 4 ? _stretch_margin[side] : 0; }

void TextureProgress::set_stretch_margin(int side, int margin) {
    if (side < 0 || side >= 4) return log_error(cat("TextureProgress '", get_name(), "': no side ", side));
    // Negative margins become 0, so the sums in get_minimum_size cannot go below zero.
    _stretch_margin[side] = std::max(0, margin);
    minimum_size_changed();
}

Vector2 TextureProgress::get_minimum_size() const {
    // When stretching, only the borders need room and the texture sizes do not matter: margins of
    // 8, 4, 8, 4 give 16x8.
    if (_nine_patch)
        return Vector2(_stretch_margin[0] + _stretch_margin[2], _stretch_margin[1] + _stretch_margin[3]);
    Vector2 m;
    // Takes the largest width and height separately, so 100x10 and 80x20 together need 100x20.
    // Textures that are not set are skipped.
    for (const Ref<Texture>* t : {&_under, &_progress, &_over})
        if (*t) m = Vector2(std::max(m.x, (*t)->get_size().x), std::max(m.y, (*t)->get_size().y));
    return m;
}

void TextureProgress::_draw_whole(CanvasDrawer& drawer, const Ref<Texture>& t, Color tint) const {
    // Each layer is optional; a missing one is left out without affecting the others.
    if (!t) return;
    if (_nine_patch) draw_nine_patch(drawer, t, Rect2(Vector2(), get_size()), Rect2(), _stretch_margin, true, tint);
    else drawer.draw_texture_rect(t, Rect2(Vector2(), t->get_size()), Rect2(), tint);
}

void TextureProgress::_draw_self(CanvasDrawer& drawer) {
    _draw_whole(drawer, _under, _tint_under);
    if (_progress) {
        double ratio = get_as_ratio();
        // The size of the completely filled bar, which is the control when stretching and the
        // texture otherwise.
        Vector2 full = _nine_patch ? get_size() : _progress->get_size();
        Vector2 tex = _progress->get_size();
        // The part of the bar that shows, in the control and in the texture.
        Rect2 part(Vector2(), full);
        // The filled length is rounded down to whole units. Modes that fill from the right or
        // bottom also move the start so the far edge stays fixed: a width of 200 at ratio 0.25
        // gives 50 units starting at 150. The default branch covers left to right and the modes
        // without a case of their own.
        switch (_fill) {
        case FILL_RIGHT_TO_LEFT: part.size.x = std::floor(full.x * ratio); part.position.x = full.x - part.size.x; break;
        case FILL_TOP_TO_BOTTOM: part.size.y = std::floor(full.y * ratio); break;
        case FILL_BOTTOM_TO_TOP: part.size.y = std::floor(full.y * ratio); part.position.y = full.y - part.size.y; break;
        default: part.size.x = std::floor(full.x * ratio); break;
        }
        // An empty bar draws nothing. The check also keeps the divisions by `full` below away from
        // zero, since a part with positive size needs a full size that is not zero.
        if (part.size.x > 0 && part.size.y > 0) {
            // The offset moves only where the progress part lands; the piece of texture chosen and
            // the other two layers stay the same.
            Rect2 dst(part.position + _progress_offset, part.size);
            if (_nine_patch) {
                // Stretch the whole bar, then show the filled part of it: draw the texture's share.
                Vector2 scale(tex.x / full.x, tex.y / full.y);
                Rect2 src(part.position.x * scale.x, part.position.y * scale.y, part.size.x * scale.x, part.size.y * scale.y);
                drawer.draw_texture_rect(_progress, dst, src, _tint_progress);
            } else {
                // At its own size one unit of the control is one of the texture, so `part` serves
                // as the source unchanged.
                drawer.draw_texture_rect(_progress, dst, part, _tint_progress);
            }
        }
    }
    // Painted last so that it covers the edge of the filled part.
    _draw_whole(drawer, _over, _tint_over);
}

} // namespace eng
