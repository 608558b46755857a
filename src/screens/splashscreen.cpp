/*
 * Steps through the logos by a phase that only moves forward, from MAKER_LOGO to ENGINE_LOGO to
 * ROUTED. Key presses and the animation player's finished signal both advance it through
 * _end_of_logo, and route closes the sequence. Routing is split in three: current_facts reads the
 * platform and settings, route_for decides from those facts alone, and scene_of turns the answer
 * into a path.
 */
#include "src/screens/splashscreen.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void Splashscreen::bind_members(eng::ClassBinder<Splashscreen>& b) {
    b.method("play_snd", &Splashscreen::play_snd);
    b.method("route", &Splashscreen::route);
    b.method("_on_AnimationPlayer_animation_finished", &Splashscreen::_on_AnimationPlayer_animation_finished);
}

Splashscreen::Route Splashscreen::route_for(const RouteFacts& f) {
    if (f.console) return Route::TITLE;
    // Despite its name, firstrun is true once the question is settled. A PC with firstrun false
    // goes to the wizard; the same PC reported as a handheld falls through to the title.
    if (!f.firstrun && f.pc && !f.on_handheld) return Route::WIZARD;
    if (!f.controller_mapped && f.mobile && f.pad_connected && !f.firstrun) return Route::GAMEPAD_PROMPT;
    return Route::TITLE;
}

Splashscreen::RouteFacts Splashscreen::current_facts() {
    RouteFacts f;
    VarsGlobal* vars = VarsGlobal::singleton();
    f.console = vars ? vars->on_console : (Features::check("xbox") || Features::check("ps") || Features::check("switch"));
    f.pc = Features::check("pc");
    f.mobile = Features::check("mobile");
    eng::StoreServices& store = eng::store_services();
    // The store is asked about the device only when it is running.
    f.on_handheld = store.is_running() && store.is_on_handheld();
    Gamepad* pad = Gamepad::singleton();
    f.pad_connected = pad && pad->is_controller_connected();
    f.firstrun = Config::read_checked("misc", "firstrun", false).to_bool();
    f.controller_mapped = Config::read_checked("misc", "controller_mapped_first_time", false).to_bool();
    return f;
}

const char* Splashscreen::scene_of(Route route) {
    switch (route) {
    case Route::WIZARD: return WIZARD;
    case Route::GAMEPAD_PROMPT: return GAMEPAD_PROMPT;
    case Route::TITLE: break;
    }
    return TITLE_SCREEN;
}

void Splashscreen::_ready() {
    _anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (_anim) _anim->play(MAKER_LOGO);
}

void Splashscreen::_process(double) {
    if (_phase == Phase::ROUTED) return;
    eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_accept")) _end_of_logo();
    else if (input.is_action_just_pressed("ui_start")) route();
}

void Splashscreen::play_snd(const std::string& name) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

void Splashscreen::_end_of_logo() {
    if (_phase == Phase::MAKER_LOGO) {
        _phase = Phase::ENGINE_LOGO;
        if (_anim) _anim->play(ENGINE_LOGO);
        return;
    }
    route();
}

void Splashscreen::_on_AnimationPlayer_animation_finished(const std::string& name) {
    // The name must match the phase: if a press has already moved on to the engine logo, a late
    // finish of the maker's logo must not cut it short.
    if ((name == MAKER_LOGO && _phase == Phase::MAKER_LOGO) || (name == ENGINE_LOGO && _phase == Phase::ENGINE_LOGO))
        _end_of_logo();
}

void Splashscreen::route() {
    if (_phase == Phase::ROUTED) return;
    // Set before the scene change, so further presses or finished signals do nothing.
    _phase = Phase::ROUTED;
    const Route to = route_for(current_facts());
    // The other two routes leave both markers as they were.
    if (to == Route::TITLE)
        if (Config* config = Config::singleton()) {
            config->set_value("misc", "firstrun", true);
            config->set_value("misc", "controller_mapped_first_time", true);
        }
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(scene_of(to));
}

ENG_REGISTER_SCRIPT(Splashscreen, "src/screens/splashscreen");

} // namespace qv
