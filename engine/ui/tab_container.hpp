#pragma once

#include <string>

#include "engine/ui/container.hpp"

namespace eng {

// Pages in tabs: every child control is a page, in child order; only the current one shows,
// filling the area under the row of tab titles. A page's title is its name (translated when
// drawn) unless set_tab_title gave it another. Tabs can be disabled (not clickable, skipped by
// select_next_available / select_previous_available) or hidden (also left out of the row).
// The title, disabled and hidden states travel with the page, so freeing or moving pages keeps
// them right. `tab_selected(tab)` comes on every selection, `tab_changed(tab)` when the current
// tab changes. Theme: style boxes "panel", "tab_fg", "tab_bg", "tab_disabled", colours
// "font_color" / "font_color_disabled", constant "hseparation", font "font".
class TabContainer : public Container {
    ENG_CLASS(TabContainer, Container)
public:
    enum TabAlign : int { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    TabContainer();
    static void bind_members(ClassBinder<TabContainer>& b);

    int get_tab_count() const;
    int get_current_tab() const { return _current; }
    // A bad index is logged and changes nothing.
    void set_current_tab(int tab);
    int get_previous_tab() const { return _previous; }
    Control* get_current_tab_control() const;
    Control* get_tab_control(int tab) const;
    // -1 when `control` is not one of the pages.
    int get_tab_idx_from_control(Control* control) const;
    std::string get_tab_title(int tab) const;
    void set_tab_title(int tab, const std::string& title);
    bool get_tab_disabled(int tab) const;
    void set_tab_disabled(int tab, bool disabled);
    bool get_tab_hidden(int tab) const;
    // Hiding the current tab moves to the next one that can be selected.
    void set_tab_hidden(int tab, bool hidden);
    // The next (previous) tab neither disabled nor hidden, wrapping round; false when there is
    // none other than the current one.
    bool select_next_available();
    bool select_previous_available();
    bool are_tabs_visible() const { return _tabs_visible; }
    void set_tabs_visible(bool visible);
    TabAlign get_tab_align() const { return _align; }
    void set_tab_align(TabAlign align);
    // The height of the row of titles (0 with the row hidden).
    double get_tab_bar_height() const;

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _child_layout_changed(Control* child) override;

protected:
    void _sort_children() override;
    void _gui_event(const Ref<InputEvent>& event) override;

private:
    std::vector<Control*> _pages() const;
    bool _valid(int tab, const char* what) const;
    bool _selectable(int tab) const;
    bool _step(int dir);
    void _show_current();
    void _fix_current();
    // Where each title sits in the row; hidden tabs get an empty rectangle.
    std::vector<Rect2> _tab_rects() const;

    int _current = 0;
    int _previous = 0;
    TabAlign _align = ALIGN_CENTER;
    bool _tabs_visible = true;
    bool _showing = false; // inside _show_current
};

} // namespace eng
