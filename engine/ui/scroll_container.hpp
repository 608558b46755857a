#pragma once

#include "engine/ui/container.hpp"
#include "engine/ui/scroll_bar.hpp"

namespace eng {

// Shows part of a child bigger than itself. Along a scrolling axis a child is laid out at its
// minimum size (at least the container's size when it EXPANDs) and moved by the scroll
// position; along an axis that does not scroll it fits the container. Scroll positions are
// whole pixels, from 0 to the content's length minus the view's. A bar shows (and takes its
// thickness from the view) while the content is longer than the view; get_v_scrollbar()'s
// maximum is the content's height and its page the view's. The wheel scrolls; with
// `follow_focus` a control inside that takes the focus is scrolled into view at the end of the
// frame. The content is cut to the view, whatever `rect_clip_content` says; the bars to the
// container's rectangle.
class ScrollContainer : public Container {
    ENG_CLASS(ScrollContainer, Container)
public:
    static constexpr double WHEEL_STEP = 16; // px per wheel notch

    ScrollContainer();
    ~ScrollContainer() override;
    static void bind_members(ClassBinder<ScrollContainer>& b);

    int get_h_scroll() const { return _scroll_h; }
    void set_h_scroll(int value);
    int get_v_scroll() const { return _scroll_v; }
    void set_v_scroll(int value);
    bool is_h_scroll_enabled() const { return _enable_h; }
    void set_enable_h_scroll(bool enable);
    bool is_v_scroll_enabled() const { return _enable_v; }
    void set_enable_v_scroll(bool enable);
    bool is_following_focus() const { return _follow_focus; }
    void set_follow_focus(bool follow) { _follow_focus = follow; }
    // Owned by the container, not in the tree: read them, or tint them with set_modulate.
    HScrollBar* get_h_scrollbar() const { return _h_bar; }
    VScrollBar* get_v_scrollbar() const { return _v_bar; }
    // Scrolls just enough for `control` (somewhere inside) to be in view; nothing when it is.
    void ensure_control_visible(Control* control);
    // The size the content is laid out at, and the part of the container that shows it.
    Vector2 get_content_size() const;
    Vector2 get_view_size() const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;
    bool _get_clip_rects(Rect2& self, Rect2& children) const override;
    void _descendant_focused(Control* focused) override;

protected:
    void _sort_children() override;
    void _gui_event(const Ref<InputEvent>& event) override;

private:
    struct Layout {
        Vector2 content, view;
        bool show_h = false, show_v = false;
    };
    Layout _layout() const;
    Vector2 _child_size(Control* child, Vector2 view) const;
    void _update_bars(const Layout& l);
    int _clamp(int value, double content, double view) const;

    HScrollBar* _h_bar = nullptr;
    VScrollBar* _v_bar = nullptr;
    int _scroll_h = 0;
    int _scroll_v = 0;
    bool _enable_h = true;
    bool _enable_v = true;
    bool _follow_focus = false;
};

} // namespace eng
