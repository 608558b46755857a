#pragma once

#include "engine/ui/control.hpp"

namespace eng {

class Viewport;

// Shows the frames of the Viewports that are its children, in child order. With `stretch` the
// viewports take the container's size (divided by `stretch_shrink`) whenever it changes, and
// their frames fill the container; without it each frame is drawn at its viewport's size from
// the top-left corner (a viewport whose size override stretches draws its smaller frame over its
// full size).
class ViewportContainer : public Control {
    ENG_CLASS(ViewportContainer, Control)
public:
    static constexpr int MAX_SHRINK = 64;

    ViewportContainer();
    static void bind_members(ClassBinder<ViewportContainer>& b);

    bool is_stretch_enabled() const { return _stretch; }
    void set_stretch(bool stretch);
    int get_stretch_shrink() const { return _shrink; }
    // 1 .. MAX_SHRINK; anything else is refused and logged.
    void set_stretch_shrink(int shrink);

    // Without stretch, at least the largest child viewport.
    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    void _fit_viewports();
    void _on_child_entered(Node* child);

    int _shrink = 1;
    bool _stretch = false;
};

} // namespace eng
