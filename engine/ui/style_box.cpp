/*
 * Supplies the margins and the drawing of widget backgrounds: a base holding four content margins,
 * a flat variant built from plain rectangles and a textured one cut into nine pieces. Sizes,
 * offsets and content rectangles all come from get_margin, which takes the margin set for a side
 * or else asks the subclass through _style_margin. Drawing goes through the virtual draw with a
 * rectangle and a tint. Each setter that accepts its value ends with emit_changed, so a new setter
 * must do the same for listeners to hear of the change.
 */
#include "engine/ui/style_box.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(StyleBox);
ENG_REGISTER_CLASS(StyleBoxEmpty);
ENG_REGISTER_CLASS(StyleBoxFlat);
ENG_REGISTER_CLASS(StyleBoxTexture);

namespace {

// Side is an int-based enum, so a cast can carry a number outside 0 to 3. The methods that index a
// four-element array by a caller's side test it here first.
bool valid_side(int side) { return side >= StyleBox::SIDE_LEFT && side <= StyleBox::SIDE_BOTTOM; }

} // namespace

// ---------------------------------------------------------------- StyleBox

void StyleBox::bind_members(ClassBinder<StyleBox>& b) {
    // These getters return the stored value, -1 included, and not the result of get_margin.
    // Reading a property and writing it back therefore keeps an unset margin unset.
    b.property("content_margin_left", &StyleBox::get_content_margin_left, &StyleBox::set_content_margin_left);
    b.property("content_margin_top", &StyleBox::get_content_margin_top, &StyleBox::set_content_margin_top);
    b.property("content_margin_right", &StyleBox::get_content_margin_right, &StyleBox::set_content_margin_right);
    b.property("content_margin_bottom", &StyleBox::get_content_margin_bottom, &StyleBox::set_content_margin_bottom);
    b.method("get_minimum_size", &StyleBox::get_minimum_size);
    b.method("get_margin", &StyleBox::get_margin);
}

double StyleBox::get_default_margin(Side side) const { return valid_side(side) ? _content_margin[side] : -1; }

void StyleBox::set_default_margin(Side side, double margin) {
    if (!valid_side(side)) return log_error(cat("StyleBox: no side ", int(side)));
    // All negative values collapse to -1, the "unset" mark: -5 is stored as -1, while 0 stays a
    // real margin of zero.
    _content_margin[side] = margin < 0 ? -1 : margin;
    emit_changed();
}

// A set margin replaces the style's own and is not added to it. With a border 3 wide, an unset
// margin gives 3, a margin of 10 gives 10 and a margin of 0 gives 0.
double StyleBox::get_margin(Side side) const {
    if (!valid_side(side)) return 0;
    return _content_margin[side] >= 0 ? _content_margin[side] : _style_margin(side);
}

Vector2 StyleBox::get_minimum_size() const {
    return Vector2(get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM));
}

Vector2 StyleBox::get_offset() const { return Vector2(get_margin(SIDE_LEFT), get_margin(SIDE_TOP)); }

Rect2 StyleBox::get_content_rect(const Rect2& rect) const {
    Rect2 r = rect.grow_individual(-get_margin(SIDE_LEFT), -get_margin(SIDE_TOP), -get_margin(SIDE_RIGHT),
                                   -get_margin(SIDE_BOTTOM));
    // Only the size is clamped. A box 10 wide with margins of 8 on both sides would come to -6 and
    // becomes 0 wide, with its position still moved in by the left margin.
    r.size = Vector2(std::max(0.0, r.size.x), std::max(0.0, r.size.y));
    return r;
}

// The base draws nothing, and StyleBoxEmpty relies on inheriting this.
void StyleBox::draw(CanvasDrawer&, const Rect2&, Color) const {}

// ---------------------------------------------------------------- StyleBoxFlat

void StyleBoxFlat::bind_members(ClassBinder<StyleBoxFlat>& b) {
    b.property("bg_color", &StyleBoxFlat::get_bg_color, &StyleBoxFlat::set_bg_color);
    b.property("border_color", &StyleBoxFlat::get_border_color, &StyleBoxFlat::set_border_color);
    b.property("border_width_left", &StyleBoxFlat::get_border_width_left, &StyleBoxFlat::set_border_width_left);
    b.property("border_width_top", &StyleBoxFlat::get_border_width_top, &StyleBoxFlat::set_border_width_top);
    b.property("border_width_right", &StyleBoxFlat::get_border_width_right, &StyleBoxFlat::set_border_width_right);
    b.property("border_width_bottom", &StyleBoxFlat::get_border_width_bottom,
               &StyleBoxFlat::set_border_width_bottom);
    b.property("draw_center", &StyleBoxFlat::is_draw_center_enabled, &StyleBoxFlat::set_draw_center);
    b.method("set_border_width_all", &StyleBoxFlat::set_border_width_all);
}

void StyleBoxFlat::set_bg_color(Color c) {
    _bg = c;
    emit_changed();
}

void StyleBoxFlat::set_border_color(Color c) {
    _border = c;
    emit_changed();
}

// This also feeds _style_margin, so widening a border pushes the content inwards on sides without
// a content margin of their own.
int StyleBoxFlat::get_border_width(Side side) const { return valid_side(side) ? _border_width[side] : 0; }

void StyleBoxFlat::set_border_width(Side side, int width) {
    if (!valid_side(side)) return log_error(cat("StyleBoxFlat: no side ", int(side)));
    _border_width[side] = std::max(0, width);
    emit_changed();
}

void StyleBoxFlat::set_border_width_all(int width) {
    // Writing the array directly gives one change notice; four calls to set_border_width would
    // give four.
    for (int& w : _border_width) w = std::max(0, width);
    emit_changed();
}

void StyleBoxFlat::set_draw_center(bool draw) {
    _draw_center = draw;
    emit_changed();
}

// Paints the centre first, then the border as four strips that don't overlap, so a translucent
// border isn't blended twice at the corners.
void StyleBoxFlat::draw(CanvasDrawer& drawer, const Rect2& rect, Color tint) const {
    if (rect.has_no_area()) return;
    // Left and top take their width first, and right and bottom get what remains. In a box 10
    // wide, borders of 8 and 5 become 8 and 2.
    double l = std::min<double>(_border_width[SIDE_LEFT], rect.size.x);
    double r = std::min<double>(_border_width[SIDE_RIGHT], rect.size.x - l);
    double t = std::min<double>(_border_width[SIDE_TOP], rect.size.y);
    double bm = std::min<double>(_border_width[SIDE_BOTTOM], rect.size.y - t);
    Color bg = _bg * tint, border = _border * tint;
    if (_draw_center && bg.a > 0) {
        // The fill stops at the border's inner edge, so a translucent border shows what is behind
        // the box and not the fill. A fully transparent border still takes up its width.
        Rect2 inner = rect.grow_individual(-l, -t, -r, -bm);
        if (!inner.has_no_area()) drawer.draw_rect(inner, bg);
    }
    if (border.a <= 0) return;
    Vector2 p = rect.position, e = rect.end();
    if (t > 0) drawer.draw_rect(Rect2(p.x, p.y, rect.size.x, t), border);
    if (bm > 0) drawer.draw_rect(Rect2(p.x, e.y - bm, rect.size.x, bm), border);
    // The side strips cover only the height between top and bottom: a box 20 high with borders of
    // 5 and 5 leaves 10. When those two use up the height, no side strips are needed.
    double mid = rect.size.y - t - bm;
    if (mid <= 0) return;
    if (l > 0) drawer.draw_rect(Rect2(p.x, p.y + t, l, mid), border);
    if (r > 0) drawer.draw_rect(Rect2(e.x - r, p.y + t, r, mid), border);
}

// ---------------------------------------------------------------- StyleBoxTexture

void StyleBoxTexture::bind_members(ClassBinder<StyleBoxTexture>& b) {
    b.property("texture", &StyleBoxTexture::get_texture, &StyleBoxTexture::set_texture);
    b.property("region_rect", &StyleBoxTexture::get_region_rect, &StyleBoxTexture::set_region_rect);
    // The margin_* properties set the texture's patch margins; the base's content_margin_* are
    // separate and override them for layout only.
    b.property("margin_left", &StyleBoxTexture::get_margin_left, &StyleBoxTexture::set_margin_left);
    b.property("margin_top", &StyleBoxTexture::get_margin_top, &StyleBoxTexture::set_margin_top);
    b.property("margin_right", &StyleBoxTexture::get_margin_right, &StyleBoxTexture::set_margin_right);
    b.property("margin_bottom", &StyleBoxTexture::get_margin_bottom, &StyleBoxTexture::set_margin_bottom);
    b.property("modulate_color", &StyleBoxTexture::get_modulate, &StyleBoxTexture::set_modulate);
    b.property("draw_center", &StyleBoxTexture::is_draw_center_enabled, &StyleBoxTexture::set_draw_center);
}

void StyleBoxTexture::set_texture(const Ref<Texture>& texture) {
    _texture = texture;
    emit_changed();
}

void StyleBoxTexture::set_region_rect(const Rect2& region) {
    _region = region;
    emit_changed();
}

int StyleBoxTexture::get_patch_margin(Side side) const { return valid_side(side) ? _patch[side] : 0; }

void StyleBoxTexture::set_patch_margin(Side side, int margin) {
    if (!valid_side(side)) return log_error(cat("StyleBoxTexture: no side ", int(side)));
    _patch[side] = std::max(0, margin);
    emit_changed();
}

void StyleBoxTexture::set_modulate(Color c) {
    _modulate = c;
    emit_changed();
}

void StyleBoxTexture::set_draw_center(bool draw) {
    _draw_center = draw;
    emit_changed();
}

void StyleBoxTexture::draw(CanvasDrawer& drawer, const Rect2& rect, Color tint) const {
    // _patch is indexed by Side, whose values give the left, top, right, bottom order that
    // draw_nine_patch reads. Renumbering the enum would swap the margins.
    draw_nine_patch(drawer, _texture, rect, _region, _patch, _draw_center, _modulate * tint);
}

// ---------------------------------------------------------------- nine pieces

void draw_nine_patch(CanvasDrawer& drawer, const Ref<Texture>& texture, const Rect2& dst, const Rect2& region,
                     const int margins[4], bool draw_center, Color modulate) {
    if (!texture) return;
    // Only the size decides: a zero-size region means the whole texture even if its position is
    // set. A region with just one zero dimension is rejected below.
    Rect2 src = region.size == Vector2() ? Rect2(Vector2(), texture->get_size()) : region;
    Vector2 size = dst.size;
    if (size.x <= 0 || size.y <= 0 || src.size.x <= 0 || src.size.y <= 0) return;
    // Column and row edges in the texture and on screen; margins never overlap.
    double l = std::min<double>(margins[0], src.size.x), r = std::min<double>(margins[2], src.size.x - l);
    // As with the flat border, the first margin wins: a source 16 high with margins of 10 and 10
    // is cut into rows of 10, 0 and 6.
    double t = std::min<double>(margins[1], src.size.y), bm = std::min<double>(margins[3], src.size.y - t);
    double sx[4] = {src.position.x, src.position.x + l, src.position.x + src.size.x - r, src.position.x + src.size.x};
    double sy[4] = {src.position.y, src.position.y + t, src.position.y + src.size.y - bm, src.position.y + src.size.y};
    // The screen side is clamped separately. With margins of 10 on a wide enough source, a box 100
    // wide gets columns of 10, 80 and 10. A box 12 wide gets 10, 0 and 2, the last squeezing its
    // 10 source pixels into 2.
    double dl = std::min(l, size.x), dr = std::min(r, size.x - dl);
    double dt = std::min(t, size.y), db = std::min(bm, size.y - dt);
    double dx[4] = {dst.position.x, dst.position.x + dl, dst.position.x + size.x - dr, dst.position.x + size.x};
    double dy[4] = {dst.position.y, dst.position.y + dt, dst.position.y + size.y - db, dst.position.y + size.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !draw_center) continue;
            Rect2 d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            Rect2 s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            // Zero margins produce empty outer pieces, which are dropped here; with all four at 0
            // only the centre is left, a plain stretch of the source.
            if (d.size.x <= 0 || d.size.y <= 0 || s.size.x <= 0 || s.size.y <= 0) continue;
            drawer.draw_texture_rect(texture, d, s, modulate);
        }
    }
}

} // namespace eng
