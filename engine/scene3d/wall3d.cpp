/*
 * Turns a node's size and global transform into the WallQuad the renderer draws, worked out anew
 * at each make_quad. One rule, size_fault, serves both ways a size is checked: the setter logs the
 * reason and keeps the old size, while the property check hands the reason back to its caller.
 */
#include "engine/scene3d/wall3d.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(Wall3D);

std::string Wall3D::size_fault(Vector2 size) {
    if (std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0) return {};
    return cat("a wall's size must be above 0 both ways, got ", Value(size).to_string());
}

void Wall3D::bind_members(ClassBinder<Wall3D>& b) {
    b.property("size", &Wall3D::get_size, &Wall3D::set_size);
    b.property("texture", &Wall3D::get_texture, &Wall3D::set_texture);
    b.property("texture_path", &Wall3D::get_texture_path, &Wall3D::set_texture_path);
    b.property("region_rect", &Wall3D::get_region_rect, &Wall3D::set_region_rect);
    b.property("modulate", &Wall3D::get_modulate, &Wall3D::set_modulate);
    b.property_check("size", [](const Value& v, std::string& error) {
        error = size_fault(v.to_vector2());
        return error.empty();
    });
}

void Wall3D::set_size(Vector2 size) {
    if (std::string fault = size_fault(size); !fault.empty())
        return log_error(cat("Wall3D '", get_name(), "': ", fault));
    _size = size;
}

std::string Wall3D::get_texture_path() const {
    if (!_texture) return {};
    return _texture->get_image_path().empty() ? _texture->get_path() : _texture->get_image_path();
}

void Wall3D::set_texture_path(const std::string& path) {
    set_texture(path.empty() ? Ref<Texture>() : Texture::load_or_placeholder(path));
}

WallQuad Wall3D::make_quad() const {
    const Transform3D& g = get_global_transform();
    // The two ends of the bottom edge. An unturned, unscaled wall of size (2, 2) at (5, 0, 3) gets
    // a = (4, 3) and b = (6, 3) on the ground, with bottom 0 and top 2.
    Vector3 a = g.xform(Vector3(-_size.x * 0.5, 0, 0)), b = g.xform(Vector3(_size.x * 0.5, 0, 0));
    WallQuad q;
    q.a = Vector2(a.x, a.z);
    q.b = Vector2(b.x, b.z);
    // One height serves both ends, so a tilted node still gives an upright quad with a level base.
    q.bottom = g.origin.y;
    q.top = g.xform(Vector3(0, _size.y, 0)).y;
    q.texture = _texture;
    q.region = _region;
    q.modulate = _modulate;
    return q;
}

} // namespace eng
