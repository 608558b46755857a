/*
 * Gives child viewports their size and draws their textures in child order, each from the top-left
 * corner. While stretch is on, a resize, an entering child, entering the tree or a changed
 * property leads to _fit_viewports, which derives one size for all of them from the container.
 * While it is off, the viewports keep their own sizes and get_minimum_size grows to hold them.
 */
#include "engine/ui/viewport_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/viewport.hpp"

namespace eng {

ENG_REGISTER_CLASS(ViewportContainer);

ViewportContainer::ViewportContainer() {
    connect("resized", callable_mp(this, &ViewportContainer::_fit_viewports));
    connect("child_entered_tree", callable_mp(this, &ViewportContainer::_on_child_entered));
}

void ViewportContainer::bind_members(ClassBinder<ViewportContainer>& b) {
    b.property("stretch", &ViewportContainer::is_stretch_enabled, &ViewportContainer::set_stretch);
    b.property("stretch_shrink", &ViewportContainer::get_stretch_shrink, &ViewportContainer::set_stretch_shrink);
}

void ViewportContainer::set_stretch(bool stretch) {
    if (stretch == _stretch) return;
    _stretch = stretch;
    // Turning stretch off changes no viewport: each keeps its last fitted size, which now counts
    // in get_minimum_size. The signal comes after the fit, so listeners measure the final sizes.
    _fit_viewports();
    emit_signal("minimum_size_changed");
}

void ViewportContainer::set_stretch_shrink(int shrink) {
    if (shrink < 1 || shrink > MAX_SHRINK) {
        log_error(cat("ViewportContainer '", get_name(), "': stretch_shrink ", shrink, " is outside 1..", MAX_SHRINK));
        return;
    }
    if (shrink == _shrink) return;
    _shrink = shrink;
    _fit_viewports();
}

void ViewportContainer::_notification(int what) {
    Super::_notification(what);
    // Viewports added while the container was outside the tree get their size now.
    if (what == NOTIFICATION_ENTER_TREE) _fit_viewports();
}

void ViewportContainer::_on_child_entered(Node* child) {
    if (_stretch && dynamic_cast<Viewport*>(child)) _fit_viewports();
}

void ViewportContainer::_fit_viewports() {
    if (!_stretch) return;
    // Rounded down to whole pixels: a 101 x 50 container with a shrink of 2 gives 50 x 25.
    Vector2 size = (get_size() / double(_shrink)).floor();
    for (Node* c : get_children())
        if (auto* vp = dynamic_cast<Viewport*>(c)) vp->set_size(size); // the viewport keeps at least 1 x 1
}

Vector2 ViewportContainer::get_minimum_size() const {
    Vector2 m = Control::get_minimum_size();
    // Stretched viewports follow the container, so counting them here would stop it from shrinking
    // again.
    if (_stretch) return m;
    for (Node* c : get_children())
        if (auto* vp = dynamic_cast<Viewport*>(c)) m = Vector2(std::max(m.x, vp->get_size().x), std::max(m.y, vp->get_size().y));
    return m;
}

void ViewportContainer::_draw_self(CanvasDrawer& drawer) {
    for (Node* c : get_children()) {
        // This check is what makes the static_cast below valid.
        if (c->_get_draw_kind() != DrawKind::VIEWPORT) continue;
        auto* vp = static_cast<Viewport*>(c);
        Vector2 size;
        if (_stretch) size = get_size();
        else if (vp->is_size_override_enabled() && !vp->is_size_override_stretch_enabled()) size = vp->get_render_size();
        else size = vp->get_size();
        if (size.x <= 0 || size.y <= 0) continue;
        drawer.draw_texture_rect(vp->get_texture(), Rect2(Vector2(), size));
    }
}

} // namespace eng
