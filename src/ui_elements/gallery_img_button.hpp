#pragma once

#include <cstdint>

#include "engine/scene/texture.hpp"
#include "engine/ui/texture_button.hpp"

namespace qv {

// A thumbnail of the gallery: dim until it has the focus; a press released on it opens it.
// The focus moves between thumbnails only by direction, never by next/previous (those switch tabs).
class GalleryImgButton : public eng::TextureButton {
    ENG_CLASS(GalleryImgButton, eng::TextureButton)
public:
    static constexpr double DIM = 0.6;

    int64_t node_idx = 0;

    static void bind_members(eng::ClassBinder<GalleryImgButton>& b);

    void _ready() override;

    void set_texture(const eng::Ref<eng::Texture>& image) { set_normal_texture(image); }

    void _on_focus_entered();
    void _on_focus_exited();
    void _on_pressed();
};

} // namespace qv
