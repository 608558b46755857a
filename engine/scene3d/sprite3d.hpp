#pragma once

#include <string>

#include "engine/render/renderer3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

// A picture standing at the node and always facing the camera: a texture, or one frame of a
// sheet of hframes x vframes frames (counted left to right, then top to bottom). Each texel is
// `pixel_size` units wide, times the node's scale. Centred, the frame's origin stands on the node
// (its centre, or the point a text sheet names, as a centred 2D sprite); `offset` moves the
// picture by texels, right and down. Hidden with the node, drawn by the current Camera3D.
class Sprite3D : public Node3D {
    ENG_CLASS(Sprite3D, Node3D)
public:
    static constexpr double DEFAULT_PIXEL_SIZE = 0.01; // units per texel

    static void bind_members(ClassBinder<Sprite3D>& b);

    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture) { _texture = texture; }
    // Loads through ResourceLoader; a path where nothing loads gives a placeholder of that path.
    std::string get_texture_path() const;
    void set_texture_path(const std::string& path);

    int get_hframes() const { return _hframes; }
    void set_hframes(int count);
    int get_vframes() const { return _vframes; }
    void set_vframes(int count);
    int get_frame_count() const { return _hframes * _vframes; }
    // Kept as set, read within the grid (so a scene may set it before the grid).
    int get_frame() const;
    void set_frame(int frame);

    bool is_centered() const { return _centered; }
    void set_centered(bool centered) { _centered = centered; }
    Vector2 get_offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    double get_pixel_size() const { return _pixel_size; }
    void set_pixel_size(double size);
    Color get_modulate() const { return _modulate; }
    void set_modulate(Color c) { _modulate = c; }

    // The part of the texture the current frame shows, in texels; empty without a texture.
    Rect2 get_frame_source_rect() const;
    // What the renderer draws for it now; false without a texture.
    bool make_billboard(Billboard& out) const;

private:
    Ref<Texture> _texture;
    Vector2 _offset;
    Color _modulate{1, 1, 1, 1};
    double _pixel_size = DEFAULT_PIXEL_SIZE;
    int _hframes = 1;
    int _vframes = 1;
    int _frame = 0;
    bool _centered = true;
    bool _flip_h = false;
};

} // namespace eng
