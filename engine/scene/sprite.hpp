#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/scene/node2d.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// A texture, or one frame of a sheet of hframes x vframes frames, drawn at the node. Frames count
// left to right, then top to bottom; with region_enabled the sheet is that region of the texture.
//
// Scene files may set `frame` or `frame_coords` before `hframes`/`vframes`: outside the tree
// either is kept as written and checked when the sprite enters the tree. Inside the tree an
// out-of-range frame is clamped and logged. Reads always give a frame that exists.
class Sprite : public Node2D {
    ENG_CLASS(Sprite, Node2D)
public:
    static void bind_members(ClassBinder<Sprite>& b);

    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture);
    // The texture's file ("" without one). Setting loads through ResourceLoader; a path where
    // nothing loads gives a placeholder of that path, and "" removes the texture.
    std::string get_texture_path() const;
    void set_texture_path(const std::string& path);

    // Centred, the frame's origin sits on the node: its centre, or the point a text sheet names.
    bool is_centered() const { return _centered; }
    void set_centered(bool centered) { _centered = centered; }
    Vector2 get_offset() const { return _offset; }
    void set_offset(Vector2 offset) { _offset = offset; }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool flip) { _flip_v = flip; }

    int get_hframes() const { return _hframes; }
    void set_hframes(int count);
    int get_vframes() const { return _vframes; }
    void set_vframes(int count);
    int get_frame_count() const { return _hframes * _vframes; }
    int get_frame() const;
    void set_frame(int frame);
    Vector2 get_frame_coords() const;
    void set_frame_coords(Vector2 coords);

    bool is_region_enabled() const { return _region_enabled; }
    void set_region_enabled(bool enabled) { _region_enabled = enabled; }
    Rect2 get_region_rect() const { return _region_rect; }
    void set_region_rect(const Rect2& rect) { _region_rect = rect; }

    // The current frame's rectangle in the sprite's own space (offset and centring applied);
    // empty without a texture.
    Rect2 get_rect() const;
    // The part of the texture the current frame shows, in pixels.
    Rect2 get_frame_source_rect() const;

    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    void _set_grid(int& field, int count, const char* what);
    Ref<Texture> _texture;
    Vector2 _offset;
    Rect2 _region_rect;
    int _hframes = 1;
    int _vframes = 1;
    int _frame = 0; // as set; may exceed the grid while outside the tree
    // Coordinates written outside the tree beyond the grid: the frame they mean waits for it.
    std::optional<std::pair<int, int>> _pending_coords;
    bool _centered = true;
    bool _flip_h = false;
    bool _flip_v = false;
    bool _region_enabled = false;
};

} // namespace eng
