/*
 * Turns a node's texture, frame grid and global transform into the Billboard the renderer draws.
 * make_billboard works from the current fields at each call and gets the part of the sheet to show
 * from get_frame_source_rect, so no derived value is stored. The setters that check their input
 * log a refused value and keep the old one, which holds both grid counts at 1 or more and the
 * pixel size positive and finite.
 */
#include "engine/scene3d/sprite3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Sprite3D);

void Sprite3D::bind_members(ClassBinder<Sprite3D>& b) {
    b.property("texture", &Sprite3D::get_texture, &Sprite3D::set_texture);
    b.property("texture_path", &Sprite3D::get_texture_path, &Sprite3D::set_texture_path);
    b.property("hframes", &Sprite3D::get_hframes, &Sprite3D::set_hframes);
    b.property("vframes", &Sprite3D::get_vframes, &Sprite3D::set_vframes);
    b.property("frame", &Sprite3D::get_frame, &Sprite3D::set_frame);
    b.property("centered", &Sprite3D::is_centered, &Sprite3D::set_centered);
    b.property("offset", &Sprite3D::get_offset, &Sprite3D::set_offset);
    b.property("flip_h", &Sprite3D::is_flipped_h, &Sprite3D::set_flip_h);
    b.property("pixel_size", &Sprite3D::get_pixel_size, &Sprite3D::set_pixel_size);
    b.property("modulate", &Sprite3D::get_modulate, &Sprite3D::set_modulate);
    b.method("get_frame_count", &Sprite3D::get_frame_count);
}

std::string Sprite3D::get_texture_path() const {
    if (!_texture) return {};
    return _texture->get_image_path().empty() ? _texture->get_path() : _texture->get_image_path();
}

void Sprite3D::set_texture_path(const std::string& path) {
    set_texture(path.empty() ? Ref<Texture>() : Texture::load_or_placeholder(path));
}

void Sprite3D::set_hframes(int count) {
    if (count < 1) return log_error(cat("Sprite3D '", get_name(), "': hframes must be at least 1, got ", count));
    _hframes = count;
}

void Sprite3D::set_vframes(int count) {
    if (count < 1) return log_error(cat("Sprite3D '", get_name(), "': vframes must be at least 1, got ", count));
    _vframes = count;
}

// With 4 x 2 frames a stored 11 reads as 7, and as 11 again once the grid is 4 x 3.
int Sprite3D::get_frame() const { return std::clamp(_frame, 0, get_frame_count() - 1); }

void Sprite3D::set_frame(int frame) {
    if (frame < 0) return log_error(cat("Sprite3D '", get_name(), "': frame ", frame, " is below 0"));
    _frame = frame;
}

void Sprite3D::set_pixel_size(double size) {
    // The negated test turns away NaN along with zero and below; isfinite is there for infinity.
    if (!(size > 0.0) || !std::isfinite(size))
        return log_error(cat("Sprite3D '", get_name(), "': pixel_size must be above 0, got ", size));
    _pixel_size = size;
}

Rect2 Sprite3D::get_frame_source_rect() const {
    if (!_texture) return {};
    Vector2 size(_texture->get_width() / double(_hframes), _texture->get_height() / double(_vframes));
    int f = get_frame();
    // On a 256 x 128 sheet of 4 x 2 frames, frame 6 is column 2, row 1, so its corner is (128,
    // 64). The row must be divided as whole numbers before it becomes a double.
    return Rect2(Vector2((f % _hframes) * size.x, double(f / _hframes) * size.y), size);
}

bool Sprite3D::make_billboard(Billboard& out) const {
    if (!_texture) return false;
    const Transform3D& g = get_global_transform();
    Rect2 src = get_frame_source_rect();
    Vector2 origin = _centered ? _texture->get_frame_origin(src.size, _flip_h) : Vector2();
    // Lengths are never negative, so a negative scale does not mirror the picture; only flip_h
    // does.
    Vector2 unit(_pixel_size * g.basis.x.length(), _pixel_size * g.basis.y.length());
    out.position = g.origin;
    out.size = src.size * unit;
    // Taking the offset away from the anchor moves the picture the other way: origin (32, 64),
    // offset (8, 0) and unit 0.01 give (0.24, 0.64), which shifts it right.
    out.anchor = (origin - _offset) * unit;
    out.texture = _texture;
    out.region = src;
    out.modulate = _modulate;
    out.flip_h = _flip_h;
    return true;
}

} // namespace eng
