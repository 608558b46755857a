#pragma once

#include "engine/core/color.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// The darkness around the heroine: a big rectangle with a clear hole that follows her (or the
// room camera). Light spells widen the hole through `vignette_extra_scale`.
class VignettePlayer : public eng::Node2D {
    ENG_CLASS(VignettePlayer, eng::Node2D)
public:
    bool follow_player = true;

    static void bind_members(eng::ClassBinder<VignettePlayer>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    eng::Color get_color() const { return _color; }
    void set_color(eng::Color c);
    double get_vignette_scale() const { return _vignette_scale; }
    void set_vignette_scale(double s);
    double get_vignette_extra_scale() const { return _vignette_extra_scale; }
    void set_vignette_extra_scale(double s);
    bool is_following() const { return _enabled; }

private:
    void _on_TimerStartFollowPlayer_timeout() { _enabled = true; }
    // The rectangle's own material, made the first time a setting reaches it.
    void _set_param(const char* name, const eng::Value& value);

    eng::Color _color = eng::Color(0, 0, 0, 1);
    double _vignette_scale = 0.03;
    double _vignette_extra_scale = 0.0;
    bool _enabled = false;
    bool _own_material = false;
};

} // namespace qv
