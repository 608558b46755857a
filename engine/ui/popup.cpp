/*
 * Shows a container on request and tells the Gui when it opens and closes. Opening and closing are
 * noticed in _notification, which compares the actual visibility with _open, so hiding a parent
 * closes the popup as well. popup itself only announces, places and shows the box, and the rest
 * follows from the notification.
 */
#include "engine/ui/popup.hpp"

#include <cmath>

#include "engine/scene/viewport.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/panel_container.hpp"

namespace eng {

ENG_REGISTER_CLASS(Popup);
ENG_REGISTER_CLASS(PopupPanel);

void Popup::bind_members(ClassBinder<Popup>& b) {
    b.property("popup_exclusive", &Popup::is_exclusive, &Popup::set_exclusive);
    b.method("popup", &Popup::popup, {Rect2()});
    b.method("popup_centered", &Popup::popup_centered, {Vector2()});
    b.method("popup_centered_ratio", &Popup::popup_centered_ratio, {0.75});
    b.signal("about_to_show");
    b.signal("popup_hide");
}

Popup::Popup() {
    set_as_toplevel(true);
    set_mouse_filter(MOUSE_FILTER_STOP);
    set_visible(false);
}

void Popup::popup(const Rect2& rect) {
    ObjectID self = get_instance_id();
    emit_signal("about_to_show");
    // A listener of about_to_show may have freed the popup, so no member is touched before the id
    // is found again.
    if (!ObjectDB::get(self)) return;
    if (!rect.has_no_area()) {
        set_position(rect.position);
        set_size(rect.size);
    }
    show();
    // Shown already: still the one on top now.
    if (_open)
        if (Gui* gui = Gui::of(get_tree(), false)) gui->popup_opened(this);
}

void Popup::popup_centered(Vector2 size) {
    Vector2 view = get_parent_area_size();
    if (Viewport* vp = get_viewport()) view = vp->get_visible_rect().size;
    Vector2 s = size == Vector2() ? get_size() : size;
    // Floored to a whole pixel: a view 101 wide and a box 50 wide give x = 25, not 25.5.
    popup(Rect2(((view - s) / 2.0).floor(), s));
}

void Popup::popup_centered_ratio(double ratio) {
    Vector2 view = get_parent_area_size();
    if (Viewport* vp = get_viewport()) view = vp->get_visible_rect().size;
    popup_centered((view * ratio).floor());
}

void Popup::_notification(int what) {
    Super::_notification(what);
    // Resets the flag, so a popup that is visible when it enters a tree again counts as newly
    // opened.
    if (what == NOTIFICATION_EXIT_TREE) _open = false;
    if (what != NOTIFICATION_VISIBILITY_CHANGED && what != NOTIFICATION_ENTER_TREE) return;
    bool showing = is_inside_tree() && is_visible_in_tree();
    // A notification may arrive without a real change, and this keeps one opening from being
    // reported twice. Outside a tree both flags are false, so get_tree isn't reached.
    if (showing == _open) return;
    // Set before the Gui call and the signal, so a listener that shows the popup again comes back
    // here with the right state.
    _open = showing;
    Gui* gui = Gui::of(get_tree(), false);
    if (showing) {
        if (gui) gui->popup_opened(this);
        return;
    }
    if (gui) gui->popup_closed(this);
    emit_signal("popup_hide");
}

Vector2 PopupPanel::get_minimum_size() const { return panel_minimum_size(*this, _sortable_children()); }

void PopupPanel::_sort_children() {
    Rect2 inner = panel_content_rect(*this);
    for (Control* c : _sortable_children()) fit_child_in_rect(c, inner);
}

void PopupPanel::_draw_self(CanvasDrawer& drawer) {
    if (Ref<StyleBox> style = get_stylebox("panel")) style->draw(drawer, Rect2(Vector2(), get_size()));
}

} // namespace eng
