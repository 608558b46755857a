/*
 * Turns a frame number or a pair of grid coordinates into the part of a texture to draw and the
 * rectangle to draw it in. The frame lives in _frame, or in _pending_coords while coordinates
 * beyond the grid wait for a larger one, and the pending pair wins. Readers go through
 * get_frame(), which clamps without changing either, so drawing stays inside the grid. The frame
 * and grid setters compare get_frame() before and after, and emit frame_changed only when the
 * visible result differs. Entering the tree settles whatever was left out of range.
 */
#include "engine/scene/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_loader.hpp"

namespace eng {

ENG_REGISTER_CLASS(Sprite);

void Sprite::bind_members(ClassBinder<Sprite>& b) {
    b.property("texture", &Sprite::get_texture, &Sprite::set_texture);
    b.property("texture_path", &Sprite::get_texture_path, &Sprite::set_texture_path);
    b.property("centered", &Sprite::is_centered, &Sprite::set_centered);
    b.property("offset", &Sprite::get_offset, &Sprite::set_offset);
    b.property("flip_h", &Sprite::is_flipped_h, &Sprite::set_flip_h);
    b.property("flip_v", &Sprite::is_flipped_v, &Sprite::set_flip_v);
    // The grid before the frame, so copies (duplicate walks properties in this order) keep it.
    b.property("hframes", &Sprite::get_hframes, &Sprite::set_hframes);
    b.property("vframes", &Sprite::get_vframes, &Sprite::set_vframes);
    b.property("frame", &Sprite::get_frame, &Sprite::set_frame);
    b.property("frame_coords", &Sprite::get_frame_coords, &Sprite::set_frame_coords);
    b.property("region_enabled", &Sprite::is_region_enabled, &Sprite::set_region_enabled);
    b.property("region_rect", &Sprite::get_region_rect, &Sprite::set_region_rect);
    b.method("get_rect", &Sprite::get_rect);
    b.method("get_frame_count", &Sprite::get_frame_count);
    b.signal("frame_changed");
    b.signal("texture_changed");
}

void Sprite::set_texture(const Ref<Texture>& texture) {
    // Setting the same texture again emits nothing.
    if (texture == _texture) return;
    _texture = texture;
    emit_signal("texture_changed");
}

std::string Sprite::get_texture_path() const {
    if (!_texture) return {};
    return _texture->get_image_path().empty() ? _texture->get_path() : _texture->get_image_path();
}

void Sprite::set_texture_path(const std::string& path) {
    if (path.empty()) return set_texture({});
    // A copy of this sprite sets the path it already shows: keep that texture, placeholder or not.
    std::string file;
    // When neither lookup succeeds, the path as written is what gets compared with the current
    // texture's.
    if (!ResourceLoader::resolve_path(path, file) && !validate_resource_path(path, file)) file = path;
    if (_texture && _texture->get_path() == file) return;
    set_texture(Texture::load_or_placeholder(path));
}

void Sprite::set_hframes(int count) { _set_grid(_hframes, count, "hframes"); }
void Sprite::set_vframes(int count) { _set_grid(_vframes, count, "vframes"); }

// `field` is a reference to _hframes or _vframes, so both setters share these checks. A count
// below 1 is refused and the old one kept, which also keeps the divisions by the grid size valid.
void Sprite::_set_grid(int& field, int count, const char* what) {
    if (count < 1) return log_error(cat("Sprite '", get_name(), "': ", what, " must be at least 1, got ", count));
    int before = get_frame();
    field = count;
    // Inside the tree a shrinking grid lowers the stored frame for good: frame 7 of 4 x 2 becomes
    // 3 when hframes drops to 2. Outside it the number is kept, as the other count may still be on
    // its way.
    if (is_inside_tree()) _frame = std::min(_frame, get_frame_count() - 1);
    if (get_frame() != before) emit_signal("frame_changed");
}

int Sprite::get_frame() const {
    if (_pending_coords) {
        auto [x, y] = *_pending_coords;
        // Each axis is clamped on its own. Pending (3, 1) reads as frame 0 on a 1 x 1 grid, 3 once
        // hframes is 4, and 7 once vframes is 2.
        return std::clamp(y, 0, _vframes - 1) * _hframes + std::clamp(x, 0, _hframes - 1);
    }
    return std::clamp(_frame, 0, get_frame_count() - 1);
}

void Sprite::set_frame(int frame) {
    int last = get_frame_count() - 1;
    // A negative frame is wrong for any grid, so it is clamped even outside the tree; one that is
    // too high may still become valid there.
    if (frame < 0 || (frame > last && is_inside_tree())) {
        log_error(cat("Sprite '", get_name(), "': frame ", frame, " is outside 0..", last));
        frame = std::clamp(frame, 0, last);
    }
    // Read before the pending coordinates are dropped, since they decide the old visible frame.
    int before = get_frame();
    _pending_coords.reset();
    _frame = frame;
    // Outside the tree a frame beyond the grid reads as one inside it: nothing to announce yet.
    if (get_frame() != before) emit_signal("frame_changed");
}

Vector2 Sprite::get_frame_coords() const {
    int f = get_frame();
    // With 4 columns, frame 6 gives (2, 1).
    return Vector2(f % _hframes, f / _hframes);
}

void Sprite::set_frame_coords(Vector2 coords) {
    // Floor, not a plain cast, so -0.5 becomes -1 and is reported instead of passing as 0.
    int x = int(std::floor(coords.x));
    int y = int(std::floor(coords.y));
    bool beyond = x >= _hframes || y >= _vframes;
    if (x < 0 || y < 0 || (beyond && is_inside_tree())) {
        log_error(cat("Sprite '", get_name(), "': frame coordinates ", coords, " are outside the ", _hframes, " x ",
                      _vframes, " grid"));
        x = std::clamp(x, 0, _hframes - 1);
        y = std::clamp(y, 0, _vframes - 1);
        beyond = false;
    }
    if (!beyond) return set_frame(y * _hframes + x);
    int before = get_frame();
    // Kept as a pair because the frame number depends on the final hframes. Neither value is
    // negative here, as those were clamped above.
    _pending_coords = std::make_pair(x, y);
    if (get_frame() != before) emit_signal("frame_changed");
}

Rect2 Sprite::get_frame_source_rect() const {
    if (!_texture) return {};
    Rect2 sheet = _region_enabled ? _region_rect : Rect2(Vector2(), _texture->get_size());
    // A 128 x 64 sheet cut 4 x 2 has 32 x 32 frames, so frame 6 at (2, 1) starts at (64, 32) from
    // the sheet's corner.
    Vector2 size(sheet.size.x / _hframes, sheet.size.y / _vframes);
    Vector2 coords = get_frame_coords();
    return Rect2(sheet.position + Vector2(coords.x * size.x, coords.y * size.y), size);
}

Rect2 Sprite::get_rect() const {
    if (!_texture) return {};
    Vector2 size = get_frame_source_rect().size;
    Vector2 pos = _offset;
    // The origin depends on the flips as well as the size, so it is asked for again on each call.
    if (_centered) pos -= _texture->get_frame_origin(size, _flip_h, _flip_v);
    return Rect2(pos, size);
}

void Sprite::_draw_self(CanvasDrawer& drawer) {
    if (!_texture) return;
    drawer.draw_texture_rect(_texture, get_rect(), get_frame_source_rect(), Color(1, 1, 1, 1), _flip_h, _flip_v);
}

void Sprite::_notification(int what) {
    Node2D::_notification(what);
    if (what != NOTIFICATION_ENTER_TREE) return;
    if (_pending_coords) {
        auto [x, y] = *_pending_coords;
        if (x >= _hframes || y >= _vframes)
            log_error(cat("Sprite '", get_name(), "': frame coordinates (", x, ", ", y, ") are outside the ", _hframes,
                          " x ", _vframes, " grid"));
        // Must come before the reset, because get_frame() works from the pending pair. The result
        // already fits the grid, so the check below isn't needed.
        _frame = get_frame(); // what reads already gave: no change to announce
        _pending_coords.reset();
        return;
    }
    if (_frame > get_frame_count() - 1) {
        log_error(cat("Sprite '", get_name(), "': frame ", _frame, " is outside 0..", get_frame_count() - 1));
        _frame = get_frame_count() - 1; // what get_frame() already reported: no change to announce
    }
}

} // namespace eng
