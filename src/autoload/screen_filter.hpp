#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/material.hpp"

namespace eng {
class ColorRect;
class Control;
} // namespace eng

namespace qv {

// A full-screen overlay over the game, chosen by the setting video/filter.
class ScreenFilter : public eng::CanvasLayer {
    ENG_CLASS(ScreenFilter, eng::CanvasLayer)
public:
    static constexpr const char* CRT_MATERIAL_PATH = "assets/tres/crt_shader_material";

    // True while the filter is "crt_curved"; the HUD and the VHS overlays read it.
    bool vhs_add = false;

    ScreenFilter();
    ~ScreenFilter() override;
    static void bind_members(eng::ClassBinder<ScreenFilter>& b);
    static ScreenFilter* singleton();

    void _ready() override;
    void refresh();

    eng::ColorRect* get_rect() const { return _rect; }
    eng::ColorRect* get_film_grain() const { return _film_grain; }
    eng::Control* get_control() const { return _control; }
    const eng::Ref<eng::ShaderMaterial>& get_crt_material() const { return _crt; }

private:
    void _on_config_value_changed(const eng::Value& section, const eng::Value& key, const eng::Value& value);

    eng::ColorRect* _rect = nullptr;
    eng::ColorRect* _film_grain = nullptr;
    eng::Control* _control = nullptr;
    eng::Ref<eng::ShaderMaterial> _crt;
};

} // namespace qv
