/*
 * Keeps a texture, a region and four border widths, and passes them to draw_nine_patch with the
 * whole control as the target. The four per-side setters end in set_patch_margin, so the clamping
 * and the size update stand in one place.
 */
#include "engine/ui/nine_patch_rect.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/ui/style_box.hpp"

namespace eng {

ENG_REGISTER_CLASS(NinePatchRect);

void NinePatchRect::bind_members(ClassBinder<NinePatchRect>& b) {
    b.property("texture", &NinePatchRect::get_texture, &NinePatchRect::set_texture);
    b.property("region_rect", &NinePatchRect::get_region_rect, &NinePatchRect::set_region_rect);
    b.property("patch_margin_left", &NinePatchRect::get_margin_left, &NinePatchRect::set_margin_left);
    b.property("patch_margin_top", &NinePatchRect::get_margin_top, &NinePatchRect::set_margin_top);
    b.property("patch_margin_right", &NinePatchRect::get_margin_right, &NinePatchRect::set_margin_right);
    b.property("patch_margin_bottom", &NinePatchRect::get_margin_bottom, &NinePatchRect::set_margin_bottom);
    b.property("draw_center", &NinePatchRect::is_draw_center_enabled, &NinePatchRect::set_draw_center);
    b.method("get_patch_margin", &NinePatchRect::get_patch_margin);
    b.method("set_patch_margin", &NinePatchRect::set_patch_margin);
    b.signal("texture_changed");
}

void NinePatchRect::set_texture(const Ref<Texture>& texture) {
    // Setting the same texture again stops here, so texture_changed means a real change.
    if (texture == _texture) return;
    _texture = texture;
    emit_signal("texture_changed");
}

int NinePatchRect::get_patch_margin(Margin m) const {
    // The enum is backed by an int and can hold other numbers, so it is checked before it indexes
    // the four-element array.
    if (m < MARGIN_LEFT || m > MARGIN_BOTTOM) return 0;
    return _margins[m];
}

void NinePatchRect::set_patch_margin(Margin m, int value) {
    if (m < MARGIN_LEFT || m > MARGIN_BOTTOM)
        return log_error(cat("NinePatchRect '", get_name(), "': no margin ", int(m)));
    // Negative widths become 0. The value is stored before the signal, so a listener that asks for
    // the minimum size gets the new sum.
    _margins[m] = std::max(0, value);
    emit_signal("minimum_size_changed");
    set_size(get_size());
}

Vector2 NinePatchRect::get_minimum_size() const {
    // Left 4, right 6, top 3 and bottom 3 give (10, 6), the smallest box whose corners don't
    // overlap.
    return Vector2(_margins[MARGIN_LEFT] + _margins[MARGIN_RIGHT], _margins[MARGIN_TOP] + _margins[MARGIN_BOTTOM]);
}

void NinePatchRect::_draw_self(CanvasDrawer& drawer) {
    draw_nine_patch(drawer, _texture, Rect2(Vector2(), get_size()), _region, _margins, _draw_center, Color(1, 1, 1, 1));
}

} // namespace eng
