#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

class CanvasItem;
class Control;
class InputEvent;
class InputEventMouse;
class SceneTree;

// From `item`'s own space to view pixels: its global transform, then its canvas layer's (and
// the camera's, on the world canvas). Pointer and touch positions are in view pixels.
Transform2D canvas_item_screen_transform(const CanvasItem* item);

// The interface side of a tree's input: it is the tree's GUI input handler, between `_input`
// and `_unhandled_input`. One per tree, made when the first control enters it.
//
// - Pointer buttons and motion go to the topmost control under the pointer (layer, then z, then
//   tree order; hidden controls and MOUSE_FILTER_IGNORE ones are passed over) with positions in
//   its own space, then up its parent controls while they are PASS and nobody accepted the
//   event. A STOP control ends the trip and the event counts as handled. A press keeps its
//   control: motion and the release go there until every button is up. A left press gives the
//   focus to the pressed control when it takes focus at all.
// - Other events (keys, joypads, injected actions) go to the focus owner. When it leaves them,
//   a press of ui_focus_next / ui_focus_prev / ui_up / ui_down / ui_left / ui_right moves the
//   focus (key repeats too; a stick only when it crosses its dead zone) and is handled.
// - Touch events are left to the nodes that want them (TouchScreenButton, VirtualJoystick).
// - While a pop-up is open, a press outside it closes it (an exclusive one stays) and goes
//   no further.
class Gui {
public:
    // The interface of `tree`; with `create`, made and installed when missing.
    static Gui* of(const SceneTree* tree, bool create = true);
    explicit Gui(SceneTree* tree);

    Control* get_focus_owner() const;
    // Moves the focus: focus_exited on the old owner, then focus_entered on the new one.
    void set_focus(Control* control);
    Control* get_hovered() const;
    // The control a pointer press at `point` (view pixels) would reach first, or null.
    Control* get_control_at(Vector2 point) const;

    void input(const Ref<InputEvent>& event);

    // Bookkeeping from the controls.
    void control_exited(Control* control);
    void control_hidden(Control* control);
    void popup_opened(Control* popup);
    void popup_closed(Control* popup);

private:
    bool _pointer_event(const InputEventMouse& event);
    bool _deliver_pointer(Control* target, const InputEventMouse& event);
    void _set_hover(Control* control);
    void _focus_event(const Ref<InputEvent>& event);
    Control* _top_popup() const;

    SceneTree* _tree;
    ObjectID _tree_id;
    ObjectID _focus;
    ObjectID _hover;
    ObjectID _pressed; // the control a pointer press went to, while buttons are down
    int _pressed_mask = 0;
    std::vector<ObjectID> _popups;
    // Sticks held past an interface action's dead zone: (device, axis) -> action index + 1.
    std::map<std::pair<int, int>, int> _stick_held;
};

} // namespace eng
