/*
 * Draws a style box behind its children and fits each of them to the content area inside it.
 * Measuring is done by two free functions that take any Control, so PopupPanel, which is no
 * PanelContainer, gets the same sizes from them.
 */
#include "engine/ui/panel_container.hpp"

#include <algorithm>

namespace eng {

ENG_REGISTER_CLASS(PanelContainer);

Vector2 panel_minimum_size(const Control& panel, const std::vector<Control*>& children) {
    Vector2 m;
    for (Control* c : children) {
        Vector2 s = c->get_combined_minimum_size();
        m = Vector2(std::max(m.x, s.x), std::max(m.y, s.y));
    }
    // Added once, after the loop, since the children share one area: children of 40x10 and 20x30
    // with a box of 8x8 give 48x38.
    if (Ref<StyleBox> style = panel.get_stylebox("panel")) m += style->get_minimum_size();
    return m;
}

Rect2 panel_content_rect(const Control& panel) {
    Rect2 r(Vector2(), panel.get_size());
    if (Ref<StyleBox> style = panel.get_stylebox("panel")) r = style->get_content_rect(r);
    return r;
}

Vector2 PanelContainer::get_minimum_size() const { return panel_minimum_size(*this, _sortable_children()); }

void PanelContainer::_sort_children() {
    Rect2 inner = panel_content_rect(*this);
    for (Control* c : _sortable_children()) fit_child_in_rect(c, inner);
}

void PanelContainer::_draw_self(CanvasDrawer& drawer) {
    if (Ref<StyleBox> style = get_stylebox("panel")) style->draw(drawer, Rect2(Vector2(), get_size()));
}

} // namespace eng
