#pragma once

#include "engine/scene/texture.hpp"
#include "engine/ui/base_button.hpp"

namespace eng {

// A button drawn with a texture per state: normal, pressed, hover and disabled (each falling
// back to the normal one), plus `texture_focused` over it while it has the focus. Without
// `expand` it is at least as big as its normal texture.
class TextureButton : public BaseButton {
    ENG_CLASS(TextureButton, BaseButton)
public:
    enum StretchMode : int {
        STRETCH_SCALE = 0,
        STRETCH_TILE = 1,
        STRETCH_KEEP = 2,
        STRETCH_KEEP_CENTERED = 3,
        STRETCH_KEEP_ASPECT = 4,
        STRETCH_KEEP_ASPECT_CENTERED = 5,
        STRETCH_KEEP_ASPECT_COVERED = 6,
    };

    static void bind_members(ClassBinder<TextureButton>& b);

    const Ref<Texture>& get_normal_texture() const { return _normal; }
    void set_normal_texture(const Ref<Texture>& t);
    const Ref<Texture>& get_pressed_texture() const { return _pressed_tex; }
    void set_pressed_texture(const Ref<Texture>& t) { _pressed_tex = t; }
    const Ref<Texture>& get_hover_texture() const { return _hover; }
    void set_hover_texture(const Ref<Texture>& t) { _hover = t; }
    const Ref<Texture>& get_disabled_texture() const { return _disabled_tex; }
    void set_disabled_texture(const Ref<Texture>& t) { _disabled_tex = t; }
    const Ref<Texture>& get_focused_texture() const { return _focused; }
    void set_focused_texture(const Ref<Texture>& t) { _focused = t; }
    bool get_expand() const { return _expand; }
    void set_expand(bool expand);
    StretchMode get_stretch_mode() const { return _stretch; }
    void set_stretch_mode(StretchMode mode);
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_h(bool f) { _flip_h = f; }
    bool is_flipped_v() const { return _flip_v; }
    void set_flip_v(bool f) { _flip_v = f; }

    // The texture the current state shows.
    Ref<Texture> get_current_texture() const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    void _draw_texture(CanvasDrawer& drawer, const Ref<Texture>& tex) const;

    Ref<Texture> _normal, _pressed_tex, _hover, _disabled_tex, _focused;
    StretchMode _stretch = STRETCH_SCALE;
    bool _expand = false;
    bool _flip_h = false;
    bool _flip_v = false;
};

} // namespace eng
