#pragma once

#include "engine/core/transform2d.hpp"
#include "engine/scene/node.hpp"

namespace eng {

// A separate canvas drawn above (or below) the world by its layer index. Items under it do not
// follow the camera unless `follow_viewport` is on.
class CanvasLayer : public Node {
    ENG_CLASS(CanvasLayer, Node)
public:
    CanvasLayer() { _set_draw_kind(DrawKind::CANVAS_LAYER); }
    static void bind_members(ClassBinder<CanvasLayer>& b);

    int get_layer() const { return _layer; }
    void set_layer(int layer) { _layer = layer; }
    Vector2 get_offset() const { return _offset; }
    void set_offset(Vector2 o) { _offset = o; }
    double get_rotation_degrees() const;
    void set_rotation_degrees(double degrees);
    Vector2 get_scale() const { return _scale; }
    void set_scale(Vector2 s) { _scale = s; }
    bool is_following_viewport() const { return _follow_viewport; }
    void set_follow_viewport(bool v) { _follow_viewport = v; }
    bool is_visible() const { return _visible; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    Transform2D get_transform() const;

private:
    int _layer = 1;
    Vector2 _offset;
    double _rotation = 0;
    Vector2 _scale{1, 1};
    bool _follow_viewport = false;
    bool _visible = true;
};

} // namespace eng
