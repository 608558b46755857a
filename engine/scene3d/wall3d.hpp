#pragma once

#include <string>

#include "engine/render/renderer3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

// An upright rectangle to see, seen from both sides: `size` wide along the node's x axis
// (centred on it) and tall from the node up, turned with the node's heading. Its texture (or
// `region_rect` of it) is stretched over it. It is only a picture: a wall that stops bodies
// also needs a StaticBody3D with a box. Hidden with the node, drawn by the current Camera3D.
class Wall3D : public Node3D {
    ENG_CLASS(Wall3D, Node3D)
public:
    static void bind_members(ClassBinder<Wall3D>& b);

    Vector2 get_size() const { return _size; }
    void set_size(Vector2 size);
    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture) { _texture = texture; }
    std::string get_texture_path() const;
    void set_texture_path(const std::string& path);
    Rect2 get_region_rect() const { return _region; }
    void set_region_rect(const Rect2& region) { _region = region; }
    Color get_modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }

    // Why a size is refused ("" when it is fine).
    static std::string size_fault(Vector2 size);
    // What the renderer draws for it now.
    WallQuad make_quad() const;

private:
    Vector2 _size{2, 2};
    Ref<Texture> _texture;
    Rect2 _region;
    Color _modulate{1, 1, 1, 1};
};

} // namespace eng
