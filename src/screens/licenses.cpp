/*
 * Scrolls the licence text on each physics frame with the credits' own scroll_held, and goes back
 * to the credits on ui_cancel or the return button.
 */
#include "src/screens/licenses.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/screens/credits.hpp"

namespace qv {

void Licenses::bind_members(eng::ClassBinder<Licenses>& b) {
    b.method("_on_BtnReturn_pressed", &Licenses::_on_BtnReturn_pressed);
}

void Licenses::_physics_process(double) {
    if (_leaving) return;
    if (auto* scroll = get_node_as<eng::ScrollContainer>("LicenseScroll")) Credits::scroll_held(*scroll);
    if (eng::Input::get().is_action_just_pressed("ui_cancel")) _leave();
}

void Licenses::_on_BtnReturn_pressed() {
    if (!_leaving) _leave();
}

void Licenses::_leave() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_cancel");
    SceneChanger* changer = SceneChanger::singleton();
    // Stays false when there is no changer or it refuses, so the screen keeps scrolling and the
    // player can try to leave again.
    _leaving = changer && changer->change_scene(CREDITS);
}

ENG_REGISTER_SCRIPT(Licenses, "src/screens/licenses");

} // namespace qv
