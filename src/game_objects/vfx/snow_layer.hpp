#pragma once

#include "engine/core/color.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace qv {

// Falling snow over the whole view, drawn by the "snow" material of its rectangle.
class SnowLayer : public eng::CanvasLayer {
    ENG_CLASS(SnowLayer, eng::CanvasLayer)
public:
    static void bind_members(eng::ClassBinder<SnowLayer>& b);
    void _ready() override;

    double get_speed() const { return _speed; }
    void set_speed(double s);
    int64_t get_layers() const { return _layers; }
    void set_layers(int64_t n);
    eng::Color get_modulate() const { return _modulate; }
    void set_modulate(eng::Color c);

private:
    void _set_param(const char* name, const eng::Value& value);

    double _speed = 0.5;
    int64_t _layers = 20;
    eng::Color _modulate = eng::Color(1, 1, 1, 1);
};

} // namespace qv
