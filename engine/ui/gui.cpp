#include "engine/ui/gui.hpp"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/popup.hpp"

namespace eng {

namespace {

// One interface per live tree. The tree's input handler owns it, so it goes with the tree.
std::unordered_map<ObjectID, std::weak_ptr<Gui>>& registry() {
    static std::unordered_map<ObjectID, std::weak_ptr<Gui>> r;
    return r;
}

template <class T>
T* live(ObjectID id) {
    return ObjectRef<T>(id).get();
}

// The interface actions focus moves on, in the order they are tried.
const StringName& nav_action(int i) {
    static const StringName names[] = {"ui_focus_next", "ui_focus_prev", "ui_up", "ui_down", "ui_left", "ui_right"};
    return names[i];
}
constexpr int NAV_ACTIONS = 6;

struct Hit {
    Control* control = nullptr;
    int layer = INT_MIN;
    int z = INT_MIN;
};

// Depth first in tree order, so of two controls on the same layer and z the later one (drawn on
// top) wins. Transforms and clip rectangles build up on the way down, as the viewport draws:
// `canvas` takes the current canvas to view pixels, `parent` is the canvas item above (null below
// a plain node), `clip` what cuts the parent's children (null: nothing). What is cut away is not
// drawn, so it is not hit either.
struct HitWalk {
    Vector2 point;
    Transform2D world; // the root view's canvas transform, for layers that follow it
    Hit best;

    void walk(Node* node, const Transform2D& canvas, const CanvasItem* parent, const Transform2D& parent_global, int layer,
              const Rect2* clip = nullptr) {
        for (Node* child : node->get_children()) {
            if (dynamic_cast<Viewport*>(child)) continue; // a sub-view has its own pixels
            if (auto* cl = dynamic_cast<CanvasLayer*>(child)) {
                if (!cl->is_visible()) continue;
                Transform2D lx = cl->is_following_viewport() ? world * cl->get_transform() : cl->get_transform();
                walk(cl, lx, nullptr, Transform2D(), cl->get_layer());
                continue;
            }
            CanvasItem* item = child->_as_canvas_item();
            if (!item) {
                walk(child, canvas, nullptr, Transform2D(), layer);
                continue;
            }
            if (!item->is_visible()) continue;
            bool chained = parent && !item->is_set_as_toplevel();
            Transform2D global = chained ? parent_global * item->get_transform() : item->get_transform();
            const Rect2* inherited = chained ? clip : nullptr;
            Rect2 own, below;
            bool cuts = item->_get_view_clip_rects(canvas * global, inherited, own, below);
            const Rect2* own_clip = cuts ? &own : inherited;
            if (!own_clip || own_clip->has_point(point)) consider(item, canvas * global, layer);
            walk(item, canvas, item, global, layer, cuts ? &below : inherited);
        }
    }

    void consider(CanvasItem* item, const Transform2D& to_view, int layer) {
        auto* c = dynamic_cast<Control*>(item);
        if (!c || c->get_mouse_filter() == Control::MOUSE_FILTER_IGNORE) return;
        int z = c->get_effective_z_index();
        if (layer < best.layer || (layer == best.layer && z < best.z)) return;
        if (c->has_point(to_view.affine_inverse().xform(point))) best = Hit{c, layer, z};
    }
};
} // namespace

Transform2D canvas_item_screen_transform(const CanvasItem* item) {
    Transform2D t = item->get_global_transform();
    if (Viewport* vp = item->get_viewport()) return vp->get_item_canvas_transform(item) * t;
    if (CanvasLayer* layer = item->get_canvas_layer_node()) return layer->get_transform() * t;
    return t;
}

Gui* Gui::of(const SceneTree* tree, bool create) {
    if (!tree) return nullptr;
    auto& reg = registry();
    ObjectID id = tree->get_instance_id();
    auto it = reg.find(id);
    if (it != reg.end()) {
        if (auto gui = it->second.lock()) return gui.get();
        reg.erase(it);
    }
    if (!create) return nullptr;
    std::erase_if(reg, [](const auto& entry) { return entry.second.expired(); });
    auto* t = const_cast<SceneTree*>(tree);
    auto gui = std::make_shared<Gui>(t);
    reg[id] = gui;
    t->set_gui_input_handler([gui](const Ref<InputEvent>& event) { gui->input(event); });
    return gui.get();
}

Gui::Gui(SceneTree* tree) : _tree(tree), _tree_id(tree->get_instance_id()) {}

// ---------------------------------------------------------------- focus and hover

Control* Gui::get_focus_owner() const { return live<Control>(_focus); }

void Gui::set_focus(Control* control) {
    Control* old = get_focus_owner();
    if (old == control) return;
    _focus = ObjectID();
    if (old) {
        ObjectID oid = old->get_instance_id();
        old->notification(NOTIFICATION_FOCUS_EXIT);
        if (Control* o = live<Control>(oid)) o->emit_signal("focus_exited");
    }
    if (!control || !ObjectDB::get(_tree_id) || control->get_tree() != _tree) return;
    ObjectID cid = control->get_instance_id();
    _focus = cid;
    control->notification(NOTIFICATION_FOCUS_ENTER);
    if (Control* c = live<Control>(cid)) c->emit_signal("focus_entered");
    Control* c = live<Control>(cid);
    if (!c || _focus != cid) return;
    std::vector<ObjectID> above;
    for (Node* p = c->get_parent(); p; p = p->get_parent())
        if (dynamic_cast<Control*>(p)) above.push_back(p->get_instance_id());
    for (ObjectID id : above) {
        Control* a = live<Control>(id);
        Control* focused = live<Control>(cid);
        if (a && focused) a->_descendant_focused(focused);
    }
}

Control* Gui::get_hovered() const { return live<Control>(_hover); }

void Gui::_set_hover(Control* control) {
    Control* old = get_hovered();
    if (old == control) return;
    _hover = ObjectID();
    if (old) {
        ObjectID oid = old->get_instance_id();
        old->notification(NOTIFICATION_MOUSE_EXIT);
        if (Control* o = live<Control>(oid)) o->emit_signal("mouse_exited");
    }
    if (!control) return;
    ObjectID cid = control->get_instance_id();
    _hover = cid;
    control->notification(NOTIFICATION_MOUSE_ENTER);
    if (Control* c = live<Control>(cid)) c->emit_signal("mouse_entered");
}

void Gui::control_exited(Control* control) {
    ObjectID id = control->get_instance_id();
    // Leaving quietly: the node may be on its way to being freed.
    if (_focus == id) _focus = ObjectID();
    if (_hover == id) _hover = ObjectID();
    if (_pressed == id) {
        _pressed = ObjectID();
        _pressed_mask = 0;
    }
    std::erase(_popups, id);
}

void Gui::control_hidden(Control* control) {
    ObjectID id = control->get_instance_id();
    if (_pressed == id) {
        _pressed = ObjectID();
        _pressed_mask = 0;
    }
    if (_hover == id) _set_hover(nullptr);
    if (_focus == id) set_focus(nullptr);
}

void Gui::popup_opened(Control* popup) {
    ObjectID id = popup->get_instance_id();
    std::erase(_popups, id);
    _popups.push_back(id);
}

void Gui::popup_closed(Control* popup) { std::erase(_popups, popup->get_instance_id()); }

Control* Gui::_top_popup() const {
    for (auto it = _popups.rbegin(); it != _popups.rend(); ++it)
        if (Control* p = live<Control>(*it); p && p->is_visible_in_tree()) return p;
    return nullptr;
}

Control* Gui::get_control_at(Vector2 point) const {
    if (!ObjectDB::get(_tree_id)) return nullptr;
    Node* root = _tree->get_root();
    auto* view = dynamic_cast<Viewport*>(root);
    HitWalk hits{point, view ? view->get_canvas_transform() : Transform2D(), Hit{}};
    if (Control* top = _top_popup()) {
        // Inside an open pop-up only the pop-up's own controls count.
        hits.consider(top, top->get_screen_transform(), INT_MIN + 1);
        hits.walk(top, top->get_screen_transform(), top, Transform2D(), INT_MIN + 1);
        if (hits.best.control) return hits.best.control;
    }
    if (auto* c = dynamic_cast<Control*>(root); c && c->is_visible()) hits.consider(c, c->get_screen_transform(), 0);
    hits.walk(root, hits.world, nullptr, Transform2D(), 0);
    return hits.best.control;
}

// ---------------------------------------------------------------- events

void Gui::input(const Ref<InputEvent>& event) {
    if (!event || !ObjectDB::get(_tree_id)) return;
    if (auto* mouse = dynamic_cast<const InputEventMouse*>(event.get())) {
        _pointer_event(*mouse);
        return;
    }
    if (dynamic_cast<const InputEventScreenTouch*>(event.get()) || dynamic_cast<const InputEventScreenDrag*>(event.get()))
        return;
    _focus_event(event);
}

bool Gui::_deliver_pointer(Control* target, const InputEventMouse& event) {
    ObjectID id = target->get_instance_id();
    while (Control* c = live<Control>(id)) {
        ObjectID parent;
        if (!c->is_set_as_toplevel())
            if (Control* p = c->get_parent_control()) parent = p->get_instance_id();
        if (c->get_mouse_filter() != Control::MOUSE_FILTER_IGNORE && c->can_process()) {
            Ref<InputEvent> local = event.copy();
            static_cast<InputEventMouse*>(local.get())
                ->set_position(c->get_screen_transform().affine_inverse().xform(event.get_position()));
            c->_call_gui_input(local);
            if (!ObjectDB::get(_tree_id)) return true;
            if (_tree->is_input_handled()) return true;
            Control* still = live<Control>(id);
            if (still && still->get_mouse_filter() == Control::MOUSE_FILTER_STOP) {
                _tree->set_input_as_handled();
                return true;
            }
        }
        id = parent;
    }
    return false;
}

bool Gui::_pointer_event(const InputEventMouse& event) {
    Vector2 point = event.get_position();
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&event)) {
        int bit = mouse_button_mask(mb->get_button_index());
        if (mb->is_pressed()) {
            if (Control* held = live<Control>(_pressed); held && _pressed_mask) {
                // More buttons while one is down go where the first one went.
                _pressed_mask |= bit;
                return _deliver_pointer(held, event);
            }
            if (Control* top = _top_popup()) {
                Control* over = get_control_at(point);
                if (!over || (over != top && !top->is_a_parent_of(over))) {
                    auto* popup = dynamic_cast<Popup*>(top);
                    if (!popup || !popup->is_exclusive()) top->hide();
                    if (ObjectDB::get(_tree_id)) _tree->set_input_as_handled();
                    return true;
                }
            }
            Control* target = get_control_at(point);
            if (!target) return false;
            ObjectID tid = target->get_instance_id();
            _pressed = tid;
            _pressed_mask = bit;
            if (mb->get_button_index() == MOUSE_BUTTON_LEFT && target->get_focus_mode() != Control::FOCUS_NONE)
                target->grab_focus();
            if (!ObjectDB::get(_tree_id)) return true;
            target = live<Control>(tid);
            return target && _deliver_pointer(target, event);
        }
        Control* target = live<Control>(_pressed);
        if (!target) target = get_control_at(point);
        _pressed_mask &= ~bit;
        if (!_pressed_mask) _pressed = ObjectID();
        bool handled = target && _deliver_pointer(target, event);
        if (ObjectDB::get(_tree_id) && !_pressed_mask) _set_hover(get_control_at(point));
        return handled;
    }
    // Motion: the pressed control follows a drag; otherwise what is under the pointer.
    if (Control* held = live<Control>(_pressed); held && _pressed_mask) return _deliver_pointer(held, event);
    Control* over = get_control_at(point);
    _set_hover(over);
    over = get_hovered();
    return over && ObjectDB::get(_tree_id) && _deliver_pointer(over, event);
}

void Gui::_focus_event(const Ref<InputEvent>& event) {
    Control* focus = get_focus_owner();
    if (focus && !focus->is_visible_in_tree()) {
        set_focus(nullptr);
        focus = nullptr;
    }
    if (!focus || !focus->can_process()) return;
    ObjectID fid = focus->get_instance_id();
    focus->_call_gui_input(event);
    if (!ObjectDB::get(_tree_id) || _tree->is_input_handled()) return;
    focus = live<Control>(fid);
    if (!focus || _focus != fid) return; // the handler moved the focus itself

    int which = -1;
    for (int i = 0; i < NAV_ACTIONS && which < 0; ++i)
        if (event->is_action_pressed(nav_action(i), true)) which = i;
    if (auto* motion = dynamic_cast<const InputEventJoypadMotion*>(event.get())) {
        // A stick reports all the time it is held: move once per push past the dead zone.
        auto key = std::make_pair(motion->get_device(), motion->get_axis());
        auto held = _stick_held.find(key);
        bool was = held != _stick_held.end() && held->second == which + 1;
        if (which < 0) {
            _stick_held.erase(key);
            return;
        }
        _stick_held[key] = which + 1;
        if (was) return;
    }
    if (which < 0) return;
    Control* next = nullptr;
    switch (which) {
    case 0: next = focus->find_next_valid_focus(); break;
    case 1: next = focus->find_prev_valid_focus(); break;
    case 2: next = focus->find_focus_neighbour(Control::MARGIN_TOP); break;
    case 3: next = focus->find_focus_neighbour(Control::MARGIN_BOTTOM); break;
    case 4: next = focus->find_focus_neighbour(Control::MARGIN_LEFT); break;
    case 5: next = focus->find_focus_neighbour(Control::MARGIN_RIGHT); break;
    default: break;
    }
    if (!next) return;
    next->grab_focus();
    if (ObjectDB::get(_tree_id)) _tree->set_input_as_handled();
}

} // namespace eng
