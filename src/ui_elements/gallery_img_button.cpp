/*
 * Dims a picture button through its modulate alpha until the focus arrives, and turns a press into
 * `selected` with the node's name as title and its normal texture. `_ready` wires the three
 * signals that drive this.
 */
#include "src/ui_elements/gallery_img_button.hpp"

#include "engine/core/callable.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

void GalleryImgButton::bind_members(eng::ClassBinder<GalleryImgButton>& b) {
    b.property("node_idx", &GalleryImgButton::node_idx);
    b.method("set_texture", &GalleryImgButton::set_texture);
    b.signal("selected", {"title", "texture"});
}

namespace {
void set_alpha(eng::CanvasItem& item, double a) {
    eng::Color c = item.get_modulate();
    c.a = a;
    item.set_modulate(c);
}
} // namespace

void GalleryImgButton::_ready() {
    set_alpha(*this, DIM);
    // The path "." is the button itself, so next and previous leave the focus where it is.
    set_focus_next(eng::NodePath("."));
    set_focus_previous(eng::NodePath("."));
    connect("focus_entered", eng::callable_mp(this, &GalleryImgButton::_on_focus_entered));
    connect("focus_exited", eng::callable_mp(this, &GalleryImgButton::_on_focus_exited));
    connect("pressed", eng::callable_mp(this, &GalleryImgButton::_on_pressed));
}

void GalleryImgButton::_on_focus_entered() { set_alpha(*this, 1.0); }

void GalleryImgButton::_on_focus_exited() { set_alpha(*this, DIM); }

void GalleryImgButton::_on_pressed() {
    // A press that comes without the focus emits nothing.
    if (has_focus()) emit_signal("selected", get_name().str(), eng::Value(get_normal_texture().get()));
}

ENG_REGISTER_SCRIPT(GalleryImgButton, "src/ui_elements/gallery_img_button");

} // namespace qv
