/*
 * Shows at most one full-screen effect over the game, picked by the video/filter setting: film
 * grain, a CRT material, or nothing. The constructor builds the hidden rectangles and gets the
 * material, and _ready connects the window and the settings. Every trigger, whether a resize, a
 * changed setting or checked settings, leads to refresh, which rebuilds the whole state from the
 * stored value. The material is shared between the CRT variants and kept while another filter is
 * shown.
 */
#include "src/autoload/screen_filter.hpp"

#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/control.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

// Sets all four switches together, since the one material keeps its parameters between calls and a
// switch left out would carry over from the previous filter.
void set_crt_flags(eng::ShaderMaterial& m, bool curvature, bool vignette, bool h_lines, bool v_lines) {
    m.set_shader_param("show_curvature", curvature);
    m.set_shader_param("show_vignette", vignette);
    m.set_shader_param("show_horizontal_scan_lines", h_lines);
    m.set_shader_param("show_vertical_scan_lines", v_lines);
}

// Starts hidden, as refresh decides what is shown, and ignores the mouse so that clicks reach the
// game underneath.
eng::ColorRect* make_full_rect(const char* name) {
    auto* rect = new eng::ColorRect();
    rect->set_name(name);
    rect->set_anchors_and_margins_preset(eng::Control::PRESET_WIDE);
    rect->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    rect->hide();
    return rect;
}

} // namespace

ScreenFilter::ScreenFilter() {
    set_name("ScreenFilter");
    set_layer(99);
    g_singleton = get_instance_id();

    _rect = make_full_rect("ColorRect");
    add_child(_rect);
    _film_grain = make_full_rect("FilmGrain");
    add_child(_film_grain);
    _control = new eng::Control();
    _control->set_name("Control");
    _control->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    add_child(_control);

    eng::Ref<eng::Resource> res;
    if (eng::ResourceLoader::exists(CRT_MATERIAL_PATH)) res = eng::ResourceLoader::load(CRT_MATERIAL_PATH);
    // The cast leaves _crt empty for a resource of another type too, so the fallback below covers
    // that as well as a missing one.
    _crt = res.cast<eng::ShaderMaterial>();
    if (!_crt) {
        // Without the resource the filter still works with a plain CRT effect.
        eng::log_error(std::string("ScreenFilter: cannot load ") + CRT_MATERIAL_PATH + ", using a plain CRT material");
        _crt = eng::Ref<eng::ShaderMaterial>(new eng::ShaderMaterial());
        _crt->set_shader("crt");
    }
}

ScreenFilter::~ScreenFilter() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

void ScreenFilter::bind_members(eng::ClassBinder<ScreenFilter>& b) {
    b.property("vhs_add", &ScreenFilter::vhs_add);
    b.method("refresh", &ScreenFilter::refresh);
}

ScreenFilter* ScreenFilter::singleton() { return dynamic_cast<ScreenFilter*>(eng::ObjectDB::get(g_singleton)); }

void ScreenFilter::_ready() {
    // Shown only when neither the debug nor the mobile feature is present.
    _control->set_visible(!(Features::check("debug") || Features::check("mobile")));
    // Only a window (or a headless screen) has a size to follow.
    if (auto* root = dynamic_cast<eng::Viewport*>(get_tree()->get_root()))
        root->connect("size_changed", eng::callable_mp(this, &ScreenFilter::refresh));
    if (Config* config = Config::singleton()) {
        config->connect("value_changed", eng::callable_mp(this, &ScreenFilter::_on_config_value_changed));
        // Start-up checks the settings after the singletons are up: show the stored filter then.
        config->connect("file_is_ok", eng::callable_mp(this, &ScreenFilter::refresh));
    }
    // Applies the current value straight away rather than waiting for the first signal.
    refresh();
}

void ScreenFilter::_on_config_value_changed(const eng::Value& section, const eng::Value& key, const eng::Value&) {
    // The signal reports changes of other settings too; only video/filter matters here.
    if (section.to_string() == "video" && key.to_string() == "filter") refresh();
}

void ScreenFilter::refresh() {
    const std::string filter = Config::read("video", "filter", "none").to_string();
    // Everything is switched off first, so the early returns below leave nothing behind from the
    // previous filter. Going from "crt_curved" to "filmgrain", for example, drops vhs_add, the CRT
    // rectangle and its material before the grain appears.
    vhs_add = false;
    _film_grain->hide();
    _rect->hide();
    _rect->set_material({});
    if (filter == "filmgrain") {
        _film_grain->show();
        return;
    }
    // "none" and any other name without the crt_ prefix end here with no effect showing.
    if (!std::string_view(filter).starts_with("crt_")) return;

    _rect->set_material(_crt);
    _rect->show();
    if (filter == "crt_curved") {
        vhs_add = true;
        set_crt_flags(*_crt, false, true, false, false);
    } else if (filter == "crt_no_curve") {
        set_crt_flags(*_crt, false, false, true, true);
    } else if (filter == "crt_simple") {
        // A crt_ name that matches none of the three still shows the material, with the switches
        // as they were last set.
        set_crt_flags(*_crt, false, false, false, false);
    }
    // The size is passed on only inside a tree whose root is a viewport. The size_changed
    // connection brings control back here after a resize, which keeps the shader's value current.
    auto* root = is_inside_tree() ? dynamic_cast<eng::Viewport*>(get_tree()->get_root()) : nullptr;
    if (root) _crt->set_shader_param("screen_size", root->get_window_size());
}

ENG_REGISTER_CLASS(ScreenFilter);

} // namespace qv
