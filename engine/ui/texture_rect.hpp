#pragma once

#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"

namespace eng {

// A texture inside a control's rectangle, fitted by the stretch mode. Without `expand` the
// control is at least the texture's size.
class TextureRect : public Control {
    ENG_CLASS(TextureRect, Control)
public:
    // The numbers content writes for "stretch_mode".
    enum StretchMode : int {
        STRETCH_SCALE_ON_EXPAND = 0, // scale to the rectangle with expand, else the texture's size
        STRETCH_SCALE = 1,
        STRETCH_TILE = 2,
        STRETCH_KEEP = 3,
        STRETCH_KEEP_CENTERED = 4,
        STRETCH_KEEP_ASPECT = 5,
        STRETCH_KEEP_ASPECT_CENTERED = 6,
        STRETCH_KEEP_ASPECT_COVERED = 7,
    };
    // Bounds the draw items a huge tiled rectangle makes.
    static constexpr int MAX_TILES = 4096;

    static void bind_members(ClassBinder<TextureRect>& b);

    const Ref<Texture>& get_texture() const { return _texture; }
    void set_texture(const Ref<Texture>& texture);
    bool has_expand() const { return _expand; }
    void set_expand(bool expand);
    StretchMode get_stretch_mode() const { return _stretch_mode; }
    void set_stretch_mode(StretchMode mode);
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool flip) { _flip_h = flip; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool flip) { _flip_v = flip; }

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    void _minimum_size_changed();

    Ref<Texture> _texture;
    StretchMode _stretch_mode = STRETCH_SCALE_ON_EXPAND;
    bool _expand = false;
    bool _flip_h = false;
    bool _flip_v = false;
};

} // namespace eng
