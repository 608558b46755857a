/*
 * Shows one child control at a time below a row of clickable titles. The page list isn't stored:
 * each query rebuilds it from the children, so indices shift as children come and go, while titles
 * and flags live in each page's metadata. Choosing a tab runs through set_current_tab, which
 * stores the index, lets _show_current set the visibility and then emits the signals. Layout
 * changes run through _fix_current instead, which repairs the index without a signal. Clicks and
 * drawing both take title positions from _tab_rects, so they agree.
 */
#include "engine/ui/tab_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/text/translation_server.hpp"

namespace eng {

ENG_REGISTER_CLASS(TabContainer);

namespace {
const StringName META_TITLE("_tab_name");
const StringName META_DISABLED("_tab_disabled");
const StringName META_HIDDEN("_tab_hidden");
} // namespace

void TabContainer::bind_members(ClassBinder<TabContainer>& b) {
    b.property("tab_align", &TabContainer::get_tab_align, &TabContainer::set_tab_align);
    b.property("tabs_visible", &TabContainer::are_tabs_visible, &TabContainer::set_tabs_visible);
    b.property("current_tab", &TabContainer::get_current_tab, &TabContainer::set_current_tab);
    b.method("get_tab_count", &TabContainer::get_tab_count);
    b.method("get_previous_tab", &TabContainer::get_previous_tab);
    b.method("get_current_tab_control", &TabContainer::get_current_tab_control);
    b.method("get_tab_control", &TabContainer::get_tab_control);
    b.method("get_tab_idx_from_control", &TabContainer::get_tab_idx_from_control);
    b.method("get_tab_title", &TabContainer::get_tab_title);
    b.method("set_tab_title", &TabContainer::set_tab_title);
    b.method("get_tab_disabled", &TabContainer::get_tab_disabled);
    b.method("set_tab_disabled", &TabContainer::set_tab_disabled);
    b.method("get_tab_hidden", &TabContainer::get_tab_hidden);
    b.method("set_tab_hidden", &TabContainer::set_tab_hidden);
    b.method("select_next_available", &TabContainer::select_next_available);
    b.method("select_previous_available", &TabContainer::select_previous_available);
    b.signal("tab_changed", {"tab"});
    b.signal("tab_selected", {"tab"});
}

TabContainer::TabContainer() { set_mouse_filter(MOUSE_FILTER_STOP); }

// Children that aren't controls, and top-level controls, are left out, so a tab index is not a
// child index: with a plain node first and two controls after it, the first control is tab 0.
std::vector<Control*> TabContainer::_pages() const {
    std::vector<Control*> out;
    for (Node* n : get_children())
        if (auto* c = dynamic_cast<Control*>(n); c && !c->is_set_as_toplevel()) out.push_back(c);
    return out;
}

int TabContainer::get_tab_count() const { return int(_pages().size()); }

bool TabContainer::_valid(int tab, const char* what) const {
    int n = get_tab_count();
    if (tab >= 0 && tab < n) return true;
    log_error(cat("TabContainer '", get_name(), "': ", what, ": no tab ", tab, " (", n, " tabs)"));
    return false;
}

Control* TabContainer::get_tab_control(int tab) const {
    std::vector<Control*> pages = _pages();
    return tab >= 0 && tab < int(pages.size()) ? pages[size_t(tab)] : nullptr;
}

Control* TabContainer::get_current_tab_control() const { return get_tab_control(_current); }

int TabContainer::get_tab_idx_from_control(Control* control) const {
    std::vector<Control*> pages = _pages();
    auto it = std::find(pages.begin(), pages.end(), control);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TabContainer::_show_current() {
    // set_visible can lead back here through _child_layout_changed or a handler; the flag stops
    // that recursion.
    if (_showing) return;
    _showing = true;
    std::vector<Control*> pages = _pages();
    std::vector<ObjectID> ids;
    // Handlers run by set_visible may free a page, so the loop keeps IDs and looks each one up
    // again before touching it.
    for (Control* p : pages) ids.push_back(p->get_instance_id());
    for (size_t i = 0; i < ids.size(); ++i)
        if (auto* p = ObjectRef<Control>(ids[i]).get()) p->set_visible(int(i) == _current);
    _showing = false;
    queue_sort();
}

void TabContainer::set_current_tab(int tab) {
    // A scene file sets this before the pages are added: keep it for when they are.
    if (!is_inside_tree() && tab >= 0 && tab >= get_tab_count()) {
        // The index is stored unchecked, with no signal and no visibility change.
        _current = tab;
        return;
    }
    if (!_valid(tab, "set_current_tab")) return;
    int before = _current;
    _current = tab;
    _show_current();
    // A tab_selected handler may free this container. The ID is taken beforehand so the check
    // after the signal needs no member access, and _previous is written only if the object still
    // exists. Choosing the current tab again emits tab_selected alone.
    ObjectID self = get_instance_id();
    emit_signal("tab_selected", tab);
    if (before == tab || !ObjectDB::get(self)) return;
    _previous = before;
    emit_signal("tab_changed", tab);
}

// Returns the title untranslated, since measuring and drawing apply tr themselves. A bad index
// gives an empty string and no log.
std::string TabContainer::get_tab_title(int tab) const {
    Control* page = get_tab_control(tab);
    if (!page) return {};
    if (page->has_meta(META_TITLE)) return page->get_meta(META_TITLE).to_string();
    return page->get_name();
}

void TabContainer::set_tab_title(int tab, const std::string& title) {
    if (!_valid(tab, "set_tab_title")) return;
    get_tab_control(tab)->set_meta(META_TITLE, title);
    minimum_size_changed();
}

bool TabContainer::get_tab_disabled(int tab) const {
    Control* page = get_tab_control(tab);
    return page && page->get_meta(META_DISABLED, false).to_bool();
}

void TabContainer::set_tab_disabled(int tab, bool disabled) {
    // Disabling the current tab leaves it current, unlike hiding it.
    if (_valid(tab, "set_tab_disabled")) get_tab_control(tab)->set_meta(META_DISABLED, disabled);
}

bool TabContainer::get_tab_hidden(int tab) const {
    Control* page = get_tab_control(tab);
    return page && page->get_meta(META_HIDDEN, false).to_bool();
}

void TabContainer::set_tab_hidden(int tab, bool hidden) {
    if (!_valid(tab, "set_tab_hidden")) return;
    get_tab_control(tab)->set_meta(META_HIDDEN, hidden);
    // If no other tab can be selected, the hidden one stays current and its page keeps showing.
    if (hidden && tab == _current) select_next_available();
    minimum_size_changed();
}

// An index outside the pages would count as selectable, because both getters return false for it;
// _step avoids that by wrapping the index first.
bool TabContainer::_selectable(int tab) const { return !get_tab_disabled(tab) && !get_tab_hidden(tab); }

bool TabContainer::_step(int dir) {
    int n = get_tab_count();
    // Starting at 1 and stopping before n leaves out the current tab, and with no pages the loop
    // never reaches the modulo by zero.
    for (int k = 1; k < n; ++k) {
        // The second modulo handles negatives: with 4 tabs, stepping back from 0 gives -1, then 3.
        int tab = ((_current + dir * k) % n + n) % n;
        if (!_selectable(tab)) continue;
        set_current_tab(tab);
        return true;
    }
    return false;
}

bool TabContainer::select_next_available() { return _step(1); }

bool TabContainer::select_previous_available() { return _step(-1); }

void TabContainer::set_tabs_visible(bool visible) {
    if (visible == _tabs_visible) return;
    _tabs_visible = visible;
    minimum_size_changed();
    queue_sort();
}

void TabContainer::set_tab_align(TabAlign align) {
    if (align < ALIGN_LEFT || align > ALIGN_RIGHT)
        return log_error(cat("TabContainer '", get_name(), "': unknown tab align ", int(align)));
    _align = align;
}

double TabContainer::get_tab_bar_height() const {
    if (!_tabs_visible) return 0;
    double h = get_font("font")->get_height();
    double style = 0;
    // Takes the tallest of the three styles, so the row keeps its height whichever tab is current.
    // A font height of 16 with styles needing 6, 8 and 4 gives 24.
    for (const char* name : {"tab_fg", "tab_bg", "tab_disabled"})
        if (Ref<StyleBox> s = get_stylebox(name)) style = std::max(style, s->get_minimum_size().y);
    return h + style;
}

std::vector<Rect2> TabContainer::_tab_rects() const {
    int n = get_tab_count();
    // One rectangle per page, hidden ones included, so that a position in this list is also the
    // tab index.
    std::vector<Rect2> rects(static_cast<size_t>(n));
    if (!_tabs_visible) return rects;
    Ref<Font> font = get_font("font");
    double h = get_tab_bar_height(), sep = get_constant("hseparation");
    double x = 0;
    for (int i = 0; i < n; ++i) {
        if (get_tab_hidden(i)) continue;
        const char* style_name = i == _current ? "tab_fg" : (get_tab_disabled(i) ? "tab_disabled" : "tab_bg");
        Ref<StyleBox> style = get_stylebox(style_name);
        double w = font->get_string_width(tr(get_tab_title(i))) + (style ? style->get_minimum_size().x : 0);
        rects[size_t(i)] = Rect2(x, 0, w, h);
        x += w + sep;
    }
    // x ends with one separation too many. Widths 50 and 70 with separation 4 leave x at 128, so
    // 124 is used; in a container 200 wide, centring shifts by 38 and right alignment by 76.
    double used = std::max(0.0, x - sep);
    double shift = _align == ALIGN_CENTER ? std::floor((get_size().x - used) / 2) : _align == ALIGN_RIGHT ? get_size().x - used : 0;
    for (Rect2& r : rects)
        if (r.size.x > 0) r.position.x += std::max(0.0, shift);
    return rects;
}

Vector2 TabContainer::get_minimum_size() const {
    Vector2 m;
    // Measures every page, not just the one showing, so switching tabs doesn't change the minimum
    // size. The width of the titles is not counted.
    for (Control* page : _pages()) {
        Vector2 s = page->get_combined_minimum_size();
        m = Vector2(std::max(m.x, s.x), std::max(m.y, s.y));
    }
    if (Ref<StyleBox> panel = get_stylebox("panel")) m += panel->get_minimum_size();
    m.y += get_tab_bar_height();
    return m;
}

void TabContainer::_child_layout_changed(Control* child) {
    Container::_child_layout_changed(child);
    // Skipped while _show_current is changing visibility, when the pages are only partly switched
    // and would look wrong to _fix_current.
    if (!_showing) _fix_current();
}

void TabContainer::_fix_current() {
    // Pages came or went: keep the current index on a page, and only it showing.
    int n = get_tab_count();
    // With 3 pages and the last one current, removing a page moves the index from 2 to 1.
    if (n > 0 && _current >= n) _current = n - 1;
    if (n == 0) _current = 0;
    std::vector<Control*> pages = _pages();
    bool right = true;
    for (size_t i = 0; i < pages.size() && right; ++i)
        if (pages[i]->is_visible() != (int(i) == _current)) right = false;
    // _show_current queues a sort, and sorting calls this method, so calling it without a mismatch
    // would keep layout running for ever.
    if (!right) _show_current();
}

void TabContainer::_sort_children() {
    _fix_current(); // a page that left the tree has gone from the children by now
    // The content area starts below the title row, and its height stops at 0 when the container is
    // shorter than the row. The panel's margins then come off it.
    Rect2 area(0, get_tab_bar_height(), get_size().x, std::max(0.0, get_size().y - get_tab_bar_height()));
    if (Ref<StyleBox> panel = get_stylebox("panel")) area = panel->get_content_rect(area);
    std::vector<Control*> pages = _pages();
    if (_current >= 0 && _current < int(pages.size())) fit_child_in_rect(pages[size_t(_current)], area);
}

void TabContainer::_gui_event(const Ref<InputEvent>& event) {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get());
    if (!mb || !mb->is_pressed() || mb->get_button_index() != MOUSE_BUTTON_LEFT) return;
    std::vector<Rect2> rects = _tab_rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].size.x <= 0 || !rects[i].has_point(mb->get_position())) continue;
        // A click on a disabled tab is consumed too, though it selects nothing; clicks beside the
        // titles are left unaccepted.
        accept_event();
        if (!get_tab_disabled(int(i))) set_current_tab(int(i));
        return;
    }
}

void TabContainer::_draw_self(CanvasDrawer& drawer) {
    Vector2 size = get_size();
    double bar = get_tab_bar_height();
    if (Ref<StyleBox> panel = get_stylebox("panel")) panel->draw(drawer, Rect2(0, bar, size.x, std::max(0.0, size.y - bar)));
    if (!_tabs_visible) return;
    Ref<Font> font = get_font("font");
    std::vector<Rect2> rects = _tab_rects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].size.x <= 0) continue;
        bool disabled = get_tab_disabled(int(i));
        // This choice must match the one in _tab_rects, where the width was measured with the same
        // style; otherwise the title wouldn't fit its box.
        const char* style_name = int(i) == _current ? "tab_fg" : (disabled ? "tab_disabled" : "tab_bg");
        Ref<StyleBox> style = get_stylebox(style_name);
        Rect2 inner = rects[i];
        if (style) {
            style->draw(drawer, rects[i]);
            inner = style->get_content_rect(rects[i]);
        }
        std::string title = tr(get_tab_title(int(i)));
        // The ascent moves the text from the top of the inner box down to its baseline. A tab both
        // current and disabled gets the "tab_fg" box with the disabled font colour.
        drawer.draw_string(Vector2(inner.position.x, inner.position.y + font->get_ascent()), title,
                           get_color(disabled ? "font_color_disabled" : "font_color"), font->get_size(),
                           font->get_outline_size(), font->get_outline_color());
    }
}

} // namespace eng
