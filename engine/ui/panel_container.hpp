#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// A panel whose children fill its "panel" style box's content area.
class PanelContainer : public Container {
    ENG_CLASS(PanelContainer, Container)
public:
    PanelContainer() { set_mouse_filter(MOUSE_FILTER_STOP); }

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

protected:
    void _sort_children() override;
};

// The panel style box's margins around the children's largest minimum size, and the rectangle
// left inside it: shared by the panel kinds.
Vector2 panel_minimum_size(const Control& panel, const std::vector<Control*>& children);
Rect2 panel_content_rect(const Control& panel);

} // namespace eng
