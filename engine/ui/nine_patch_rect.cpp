#include "engine/ui/nine_patch_rect.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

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
    if (texture == _texture) return;
    _texture = texture;
    emit_signal("texture_changed");
}

int NinePatchRect::get_patch_margin(Margin m) const {
    if (m < MARGIN_LEFT || m > MARGIN_BOTTOM) return 0;
    return _margins[m];
}

void NinePatchRect::set_patch_margin(Margin m, int value) {
    if (m < MARGIN_LEFT || m > MARGIN_BOTTOM)
        return log_error(cat("NinePatchRect '", get_name(), "': no margin ", int(m)));
    _margins[m] = std::max(0, value);
    emit_signal("minimum_size_changed");
    set_size(get_size());
}

Vector2 NinePatchRect::get_minimum_size() const {
    return Vector2(_margins[MARGIN_LEFT] + _margins[MARGIN_RIGHT], _margins[MARGIN_TOP] + _margins[MARGIN_BOTTOM]);
}

void NinePatchRect::_draw_self(CanvasDrawer& drawer) {
    if (!_texture) return;
    Rect2 src = _region.size == Vector2() ? Rect2(Vector2(), _texture->get_size()) : _region;
    Vector2 size = get_size();
    if (size.x <= 0 || size.y <= 0 || src.size.x <= 0 || src.size.y <= 0) return;
    // Column and row edges in the texture and on screen; margins never overlap.
    double l = std::min<double>(_margins[MARGIN_LEFT], src.size.x), r = std::min<double>(_margins[MARGIN_RIGHT], src.size.x - l);
    double t = std::min<double>(_margins[MARGIN_TOP], src.size.y), bm = std::min<double>(_margins[MARGIN_BOTTOM], src.size.y - t);
    double sx[4] = {src.position.x, src.position.x + l, src.position.x + src.size.x - r, src.position.x + src.size.x};
    double sy[4] = {src.position.y, src.position.y + t, src.position.y + src.size.y - bm, src.position.y + src.size.y};
    double dl = std::min(l, size.x), dr = std::min(r, size.x - dl);
    double dt = std::min(t, size.y), db = std::min(bm, size.y - dt);
    double dx[4] = {0, dl, size.x - dr, size.x};
    double dy[4] = {0, dt, size.y - db, size.y};
    Color white(1, 1, 1, 1);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !_draw_center) continue;
            Rect2 d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            Rect2 s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            if (d.size.x <= 0 || d.size.y <= 0 || s.size.x <= 0 || s.size.y <= 0) continue;
            drawer.draw_texture_rect(_texture, d, s, white);
        }
    }
}

} // namespace eng
