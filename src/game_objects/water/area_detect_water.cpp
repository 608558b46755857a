/*
 * Counts the water maps the sensor touches and acts only when the count goes from 0 to 1 or back
 * to 0. The head sensor then switches gauge, physics, music and sound filter; the feet sensor
 * splashes and runs TimerSplashMove. While the feet are wet, _process restarts that timer on a
 * fresh key press, and each timeout either adds a small splash or stops the timer. The player is
 * looked up through VarsGlobal on each event, not stored.
 */
#include "src/game_objects/water/area_detect_water.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/water/water_area_tilemap.hpp"

namespace qv {

namespace {
constexpr int64_t SPLASH_BIG = 80;   // particles, going in or out
constexpr int64_t SPLASH_SMALL = 5;  // particles, wading
const eng::Vector2 SPLASH_IN_OFFSET(0, 10);
const eng::Vector2 SPLASH_OUT_OFFSET(0, -7);
const eng::Vector2 SPLASH_MOVE_OFFSET(0, -15);
constexpr const char* WADE_ACTIONS[] = {"jump", "ui_focus_prev", "ui_left", "ui_right"};
} // namespace

void AreaDetectWater::bind_members(eng::ClassBinder<AreaDetectWater>& b) {
    b.property("is_char_head", &AreaDetectWater::is_char_head);
    b.method("_on_body_entered", &AreaDetectWater::_on_body_entered);
    b.method("_on_body_exited", &AreaDetectWater::_on_body_exited);
    b.method("_on_TimerSplashMove_timeout", &AreaDetectWater::_on_TimerSplashMove_timeout);
}

void AreaDetectWater::_ready() {
    TimerSplashMove = get_node_as<eng::Timer>("TimerSplashMove");
    if (TimerSplashMove) {
        if (!TimerSplashMove->is_connected("timeout", this, "_on_TimerSplashMove_timeout"))
            TimerSplashMove->connect("timeout", this, "_on_TimerSplashMove_timeout");
    } else if (!is_char_head) {
        eng::log_error(eng::cat("AreaDetectWater ", get_path().str(), ": no TimerSplashMove, no wading splashes"));
    }
    if (!is_connected("body_entered", this, "_on_body_entered")) connect("body_entered", this, "_on_body_entered");
    if (!is_connected("body_exited", this, "_on_body_exited")) connect("body_exited", this, "_on_body_exited");
    // Each map joins the group in its constructor, so it can be found here before its own _ready
    // has run. With several custom gradients the last one in the group wins; with none the splash
    // keeps its scene's colours.
    for (eng::Node* n : get_tree()->get_nodes_in_group(WaterAreaTilemap::GROUP))
        if (auto* water = dynamic_cast<WaterAreaTilemap*>(n); water && water->custom_splash_color)
            _splash_gradient = water->custom_splash_color;
    // Only the feet watch for wading.
    if (is_char_head) set_process(false);
}

void AreaDetectWater::_process(double) {
    if (is_char_head || _water_count <= 0 || !TimerSplashMove) return;
    const eng::Input& input = eng::Input::get();
    for (const char* action : WADE_ACTIONS) {
        // Only a fresh press counts: with a held key, start() would push the timeout off at every
        // frame.
        if (input.is_action_just_pressed(action)) {
            TimerSplashMove->start();
            return;
        }
    }
}

// Null also when the player lacks change_physics_params. The body handlers update the count before
// asking, so it stays right even then.
eng::Node* AreaDetectWater::_player_if_ready() {
    // Water means nothing to a character that cannot swim (the placeholder, a cutscene double).
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    return player && player->has_method("change_physics_params") ? player : nullptr;
}

// With two maps side by side, entering the first gives 1 and acts, the second gives 2 and does
// nothing; leaving one gives 1, leaving the other 0, and only then does _on_body_exited act.
void AreaDetectWater::_on_body_entered(eng::Object* body) {
    auto* water = dynamic_cast<WaterAreaTilemap*>(body);
    if (!water) return;
    // Two touching water maps are one pool: only going from dry to wet counts.
    if (++_water_count != 1) return;
    eng::Node* player = _player_if_ready();
    if (!player) return;
    Audio* audio = Audio::singleton();
    if (is_char_head) {
        if (audio && water->change_music_mode) audio->change_music_style("low");
        if (ThermalBar* bar = ThermalBar::singleton()) {
            bar->mode_stat = "add";
            bar->start("underwater");
        }
        player->call("change_physics_params", "water");
        if (audio) audio->underwater_filter_enabled(true);
        // No null test needed here: _player_if_ready got the player through the same singleton.
        VarsGlobal* vars = VarsGlobal::singleton();
        if (!vars->has_flag(FIRST_DIVE_FLAG)) {
            // Set before the dialog is asked for, so later dives skip it while the flag stands.
            vars->add_flag(FIRST_DIVE_FLAG);
            if (eng::Node* ui = vars->GameInterface.get()) ui->call_if_exists("start_dialog", FIRST_DIVE_DIALOG);
        }
    } else {
        if (audio) audio->play_sfx("water_splash_in");
        _splash(player, SPLASH_BIG, SPLASH_IN_OFFSET);
        if (TimerSplashMove) TimerSplashMove->start();
    }
}

void AreaDetectWater::_on_body_exited(eng::Object* body) {
    auto* water = dynamic_cast<WaterAreaTilemap*>(body);
    // An exit with no entry counted is dropped, so the count can't go below 0.
    if (!water || _water_count <= 0) return;
    if (--_water_count != 0) return;
    eng::Node* player = _player_if_ready();
    if (!player) return;
    Audio* audio = Audio::singleton();
    if (is_char_head) {
        if (audio && water->change_music_mode) audio->change_music_style("high");
        if (ThermalBar* bar = ThermalBar::singleton()) _restore_room_gauge(*bar);
        player->call("change_physics_params", "normal");
        if (audio) audio->underwater_filter_enabled(false);
    } else {
        if (audio) audio->play_sfx("water_splash_out");
        _splash(player, SPLASH_BIG, SPLASH_OUT_OFFSET);
        if (TimerSplashMove) TimerSplashMove->stop();
    }
}

void AreaDetectWater::_restore_room_gauge(ThermalBar& bar) {
    // Out of the water the room's own climate takes over again; a mild room lets the breath
    // gauge drain.
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* scenario = vars ? vars->GameScenario.get() : nullptr;
    const std::string climate =
        scenario && scenario->has_property("thermal_condition") ? scenario->get("thermal_condition").to_string() : "";
    // Heat and cold start their own gauge; the other branch only turns mode_stat, with no start
    // call.
    if (climate == "heat" || climate == "cold") bar.start(climate);
    else bar.mode_stat = "minus";
}

void AreaDetectWater::_on_TimerSplashMove_timeout() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    bool wading = false;
    if (player) {
        const eng::Value vel = player->get("velocity");
        // The velocity arrives as a loose Value, so its type is tested before conversion; one that
        // isn't a Vector2 counts as standing still.
        const bool moving = vel.type() == eng::ValueType::VECTOR2 && vel.to_vector2().x != 0.0;
        wading = moving && player->get("physics_param").to_string() == "normal";
    }
    // Standing still, or a physics_param other than normal, ends the ticking until _process sees
    // the next press.
    if (!wading) {
        TimerSplashMove->stop();
        return;
    }
    Audio* audio = Audio::singleton();
    if (audio && !audio->sfx_is_playing("water_splash_move")) audio->play_sfx("water_splash_move");
    _splash(player, SPLASH_SMALL, SPLASH_MOVE_OFFSET);
}

void AreaDetectWater::_splash(eng::Node* player, int64_t amount, eng::Vector2 offset) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* scenario = vars ? vars->GameScenario.get() : nullptr;
    auto* at = dynamic_cast<eng::Node2D*>(player);
    if (!scenario || !at) return;
    // Loaded at the first splash and kept; a failed load leaves it null, so the next splash tries
    // again.
    if (!_splash_scene) {
        _splash_scene = eng::ResourceLoader::load_scene(SPLASH_SCENE);
        if (!_splash_scene) {
            eng::log_error(eng::cat("AreaDetectWater: no scene ", SPLASH_SCENE));
            return;
        }
    }
    auto* splash = dynamic_cast<eng::CPUParticles2D*>(_splash_scene->instance());
    if (!splash) return;
    // Amount and ramp go in before add_child, since WaterSplash starts emitting in _ready.
    splash->set_amount(int(amount));
    if (_splash_gradient) splash->set_param_color_ramp(_splash_gradient);
    const eng::Vector2 where = at->get_global_position() + offset;
    // The splash hangs on the room, not on the player, so it stays where it began. Its global
    // position depends on the parent and is set after that: a player at (200, 120) going in
    // splashes at (200, 130), coming out at (200, 113).
    scenario->add_child(splash);
    splash->set_global_position(where);
}

ENG_REGISTER_SCRIPT(AreaDetectWater, "src/game_objects/water/area_detect_water");

} // namespace qv
