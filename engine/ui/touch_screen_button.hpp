#pragma once

#include <string>

#include "engine/physics/shape2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/touch_contact.hpp"

namespace eng {

// An on-screen button for touch screens. A finger that touches down inside its shape (or, with
// no shape, inside its normal texture) presses it until that finger lifts; with `passby_press`
// a finger sliding in presses it too, and sliding out lets go. While pressed it holds `action`
// as if its key were held (an injected action press, which menus see like a real one) and
// draws its `pressed` texture. Other fingers go on working other buttons. `pressed` and
// `released` report the changes; an empty action presses nothing, so a layout editor can drag
// the button instead. A hidden button lets go, one leaving the tree lets go quietly, and its
// finger landing again anywhere means it lifted first (a lift missed during a pause).
//
// The shape sits at the node's origin, or at the centre of the normal texture with
// `shape_centered`. With `mouse_as_touch` the left mouse button and pointer work it too (for
// desktop testing of a touch layout); Input's touch-from-mouse does the same for every node.
// TOUCHSCREEN_ONLY draws it only on builds with the "mobile" feature.
class TouchScreenButton : public Node2D {
    ENG_CLASS(TouchScreenButton, Node2D)
public:
    enum VisibilityMode : int { VISIBILITY_ALWAYS = 0, VISIBILITY_TOUCHSCREEN_ONLY = 1 };
    // The finger number the mouse counts as.
    static constexpr int MOUSE_FINGER = TouchContact::MOUSE_FINGER;

    TouchScreenButton();
    static void bind_members(ClassBinder<TouchScreenButton>& b);

    const Ref<Texture>& get_normal_texture() const { return _normal; }
    void set_normal_texture(const Ref<Texture>& t) { _normal = t; }
    const Ref<Texture>& get_pressed_texture() const { return _pressed_tex; }
    void set_pressed_texture(const Ref<Texture>& t) { _pressed_tex = t; }
    const Ref<Shape2D>& get_shape() const { return _shape; }
    void set_shape(const Ref<Shape2D>& shape) { _shape = shape; }
    bool is_shape_centered() const { return _shape_centered; }
    void set_shape_centered(bool centered) { _shape_centered = centered; }
    bool is_shape_visible() const { return _shape_visible; }
    void set_shape_visible(bool visible) { _shape_visible = visible; }
    const std::string& get_action() const { return _action; }
    // Changing it while pressed lets go of the old action and holds the new one.
    void set_action(const std::string& action);
    bool is_passby_press_enabled() const { return _passby; }
    void set_passby_press(bool passby) { _passby = passby; }
    VisibilityMode get_visibility_mode() const { return _visibility_mode; }
    void set_visibility_mode(VisibilityMode mode);
    bool is_mouse_as_touch() const { return _mouse_as_touch; }
    void set_mouse_as_touch(bool v) { _mouse_as_touch = v; }

    bool is_pressed() const { return _finger != NO_FINGER; }
    // Whether a point in view pixels is on the button.
    bool is_point_inside(Vector2 view_point) const;

    void _input(const Ref<InputEvent>& event) override;
    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    static constexpr int NO_FINGER = TouchContact::NO_FINGER;

    void _press(int finger);
    void _release(bool quietly);
    void _on_visibility_changed();
    Vector2 _shape_origin() const;

    Ref<Texture> _normal, _pressed_tex;
    Ref<Shape2D> _shape;
    std::string _action;
    int _finger = NO_FINGER;
    VisibilityMode _visibility_mode = VISIBILITY_ALWAYS;
    bool _shape_centered = true;
    bool _shape_visible = true;
    bool _passby = false;
    bool _mouse_as_touch = false;
};

// Whether `point` (in the shape's own space) is inside `shape`. Rectangles, circles, capsules
// and convex polygons are exact; other shapes use their bounding rectangle.
bool shape_has_point(const Shape2D& shape, Vector2 point);

} // namespace eng
