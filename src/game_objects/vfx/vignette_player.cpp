/*
 * Moves a rectangle after the player or the room's camera on each physics step, and keeps its look
 * in fields that the setters pass on to its shader. Following waits for _enabled, which the
 * "TimerStartFollowPlayer" timeout sets, or _ready when there is no such timer.
 */
#include "src/game_objects/vfx/vignette_player.hpp"

#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void VignettePlayer::bind_members(eng::ClassBinder<VignettePlayer>& b) {
    b.property("follow_player", &VignettePlayer::follow_player);
    b.property("color", &VignettePlayer::get_color, &VignettePlayer::set_color);
    b.property("vignette_scale", &VignettePlayer::get_vignette_scale, &VignettePlayer::set_vignette_scale);
    b.property("vignette_extra_scale", &VignettePlayer::get_vignette_extra_scale,
               &VignettePlayer::set_vignette_extra_scale);
}

void VignettePlayer::_ready() {
    show();
    // Settings written before the rectangle was there take effect now.
    set_color(_color);
    // This call covers the extra scale too, since the sum of both is sent.
    set_vignette_scale(_vignette_scale);
    // The timer is connected but not started here; until it ends, this code does not move the
    // vignette.
    if (auto* timer = get_node_as<eng::Timer>("TimerStartFollowPlayer"))
        timer->connect("timeout", eng::callable_mp(this, &VignettePlayer::_on_TimerStartFollowPlayer_timeout));
    else
        _enabled = true;
}

void VignettePlayer::_physics_process(double) {
    if (!_enabled) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    auto* player = dynamic_cast<eng::Node2D*>(vars->Player.get());
    // The player is needed even when the camera is followed: without her nothing moves.
    if (!player) return;
    if (follow_player) return set_global_position(player->get_global_position());
    eng::Node* scenario = vars->GameScenario.get();
    auto* camera = scenario ? dynamic_cast<eng::Node2D*>(scenario->get("CameraNode").to_object()) : nullptr;
    if (camera) set_global_position(camera->get_global_position());
}

void VignettePlayer::set_color(eng::Color c) {
    _color = c;
    _set_param("color", c);
}

void VignettePlayer::set_vignette_scale(double s) {
    _vignette_scale = s;
    _set_param("SCALE", _vignette_scale + _vignette_extra_scale);
}

void VignettePlayer::set_vignette_extra_scale(double s) {
    _vignette_extra_scale = s;
    // The two parts are stored apart, so the extra one can be taken back without knowing the base:
    // 0.03 with 0.5 sends 0.53, and setting the extra to 0 sends 0.03 again.
    _set_param("SCALE", _vignette_scale + _vignette_extra_scale);
}

void VignettePlayer::_set_param(const char* name, const eng::Value& value) {
    auto* rect = get_node_as<eng::ColorRect>("ColorRect");
    if (!rect) return;
    // The material is duplicated once and later settings write to that copy, leaving other users
    // of the shared one alone. The flag is set only after the copy is in place, so a call that
    // finds no rectangle or material leaves the copying to a later one.
    if (!_own_material) {
        eng::Ref<eng::ShaderMaterial> shared = rect->get_material().cast<eng::ShaderMaterial>();
        if (!shared) return;
        rect->set_material(shared->duplicate().cast<eng::Material>());
        _own_material = true;
    }
    if (auto m = rect->get_material().cast<eng::ShaderMaterial>()) m->set_shader_param(name, value);
}

ENG_REGISTER_SCRIPT(VignettePlayer, "src/game_objects/vfx/vignette_player");

} // namespace qv
