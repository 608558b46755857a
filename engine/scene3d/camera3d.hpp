#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer3d.hpp"
#include "engine/scene3d/node3d.hpp"

namespace eng {

class Image;
class Viewport;

// A first-person camera: where it stands and its heading (it never pitches or rolls), its
// vertical field of view in degrees, and the colours of the ceiling and the floor. The current
// camera of a viewport draws that viewport's walls and billboards (every visible Wall3D and
// Sprite3D below it, not below a nested viewport) under its canvas, whose layers show on top.
//
// `current = true` makes it the view's camera (outside the tree, once it enters); when the
// current camera leaves or lets go, the one that was current before takes the view back.
// `fov` outside 1-179 degrees is refused, in a scene file with its node and field.
class Camera3D : public Node3D {
    ENG_CLASS(Camera3D, Node3D)
public:
    static constexpr double MIN_FOV = 1.0;
    static constexpr double MAX_FOV = 179.0;

    Camera3D();
    ~Camera3D() override;
    static void bind_members(ClassBinder<Camera3D>& b);

    double get_fov() const { return _view.fov; }
    void set_fov(double degrees);
    double get_near() const { return _view.near; }
    void set_near(double units);
    double get_far() const { return _view.far; }
    void set_far(double units);
    Color get_ceiling_color() const { return _view.ceiling; }
    void set_ceiling_color(Color c) { _view.ceiling = c; }
    Color get_floor_color() const { return _view.floor; }
    void set_floor_color(Color c) { _view.floor = c; }

    bool is_current() const;
    void set_current(bool current);
    void make_current() { set_current(true); }
    void clear_current() { set_current(false); }
    // The current camera of a viewport, or null.
    static Camera3D* get_current(const Viewport* viewport);

    // Why a field of view is refused ("" when it is fine).
    static std::string fov_fault(double degrees);
    // The view as the renderer takes it, from where the camera is now.
    View3D get_view() const;
    // Draws the view at `size` (what the viewport calls every frame while this is current).
    Ref<Texture> draw_view(Vector2 size);
    // The walls and billboards of a viewport, in tree order.
    static void collect(const Viewport* viewport, std::vector<WallQuad>& walls, std::vector<Billboard>& billboards);

    void _notification(int what) override;

private:
    void _take_view();
    void _let_go();

    View3D _view;
    bool _current = false; // asked for; current in the tree while it is its view's latest
    Renderer3D _renderer;
    std::vector<WallQuad> _walls;
    std::vector<Billboard> _billboards;
    Ref<Image> _frame;
    Ref<Texture> _texture;
};

} // namespace eng
