/*
 * Sets the visibility of the listed nodes from the pad's connection and two touch-screen settings,
 * once on entry and again at each connection change. The settings are read afresh each time, but a
 * change to them alone has no effect until the next such call.
 */
#include "src/ui_elements/show_hide_elements_with_gamepad_and_touch.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/gamepad.hpp"

namespace qv {

void ShowHideElementsWithGamepadAndTouch::bind_members(eng::ClassBinder<ShowHideElementsWithGamepadAndTouch>& b) {
    b.property("objs", &ShowHideElementsWithGamepadAndTouch::objs);
}

void ShowHideElementsWithGamepadAndTouch::_ready() {
    if (Gamepad* gamepad = Gamepad::singleton())
        gamepad->connect("gamepad_connection_changed",
                         eng::callable_mp(this, &ShowHideElementsWithGamepadAndTouch::_on_Gamepad_gamepad_connection_changed));
    _apply();
}

// The signal's own flag is ignored; _apply asks the Gamepad singleton, so both callers share one
// rule.
void ShowHideElementsWithGamepadAndTouch::_on_Gamepad_gamepad_connection_changed(bool) { _apply(); }

void ShowHideElementsWithGamepadAndTouch::_apply() {
    // Returns without touching the nodes, so they keep whatever visibility they had.
    if (!Config::read_checked("touch_screen_btn", "visible", false).to_bool()) return;
    Gamepad* gamepad = Gamepad::singleton();
    // A connected pad shows the nodes, unless always_visible is on; with no Gamepad singleton they
    // are hidden.
    const bool shown = gamepad && gamepad->is_controller_connected() &&
                       !Config::read_checked("touch_screen_btn", "always_visible", false).to_bool();
    for (const eng::Value& path : objs) {
        auto* item = dynamic_cast<eng::CanvasItem*>(get_node_or_null(path.to_node_path()));
        if (item) item->set_visible(shown);
        else eng::log_debug(eng::cat(get_name(), ": no node to show or hide at ", path.to_string()));
    }
}

ENG_REGISTER_SCRIPT(ShowHideElementsWithGamepadAndTouch, "src/ui_elements/show_hide_elements_with_gamepad_and_touch");

} // namespace qv
