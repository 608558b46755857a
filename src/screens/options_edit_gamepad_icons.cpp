/*
 * Runs the screen as two states held in one field: while _selected_action is empty the list of
 * actions shows, and once it names an action the grid takes the list's place. _ready wires up the
 * buttons the scene already holds, reading from each node's name which action or frame it stands
 * for and binding that to the press handler. A press in the list leads to select_action; a press
 * in the grid leads to choose_frame, which stores the frame and returns through back_to_list.
 */
#include "src/screens/options_edit_gamepad_icons.hpp"

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"

namespace qv {

namespace {

constexpr const char* OPTIONS_SCREEN = "src/screens/options";
// Hiding this scroll container hides the buttons inside it, while LIST_MSG sits beside it in the
// same panel and can show in its place.
constexpr const char* LIST = "PanelBtns/ScrollContainer";
constexpr const char* LIST_BUTTONS = "PanelBtns/ScrollContainer/VBoxContainer";
constexpr const char* LIST_MSG = "PanelBtns/LblMsg";
constexpr const char* GRID = "PanelIcons/GridContainer";
constexpr const char* GRID_MSG = "PanelIcons/LblMsg";

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void set_shown(eng::Node* from, const char* path, bool shown) {
    if (auto* item = from->get_node_as<eng::CanvasItem>(path)) item->set_visible(shown);
}

// A grid button is named after the frame it offers.
bool frame_of(const eng::Node* button, int& frame) {
    // The whole name must be a number in range: "12" gives 12, while "12a" stops early and "-1"
    // falls below 0, so both are refused. "07" would pass as 7, but get_icon_button looks for a
    // node called "7", so names need to be written without leading zeros.
    const std::string name(button->get_name());
    auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), frame);
    return ec == std::errc() && p == name.data() + name.size() && frame >= 0 && frame <= HelperIconBtn::BLANK_KEY_FRAME;
}

bool lists_action(std::string_view name) {
    // rfind with position 0 tests only the start of the name, so every action beginning with "ui_"
    // is listed; the others must match exactly.
    return name.rfind("ui_", 0) == 0 || name == "jump" || name == "quickmenu" || name == "attack" || name == "circuit" ||
           name == "backdash";
}

} // namespace

void OptionsEditGamepadIcons::bind_members(eng::ClassBinder<OptionsEditGamepadIcons>& b) {
    b.method("select_action", &OptionsEditGamepadIcons::select_action);
    b.method("choose_frame", &OptionsEditGamepadIcons::choose_frame);
    b.method("back_to_list", &OptionsEditGamepadIcons::back_to_list);
    b.method("get_selected_action", &OptionsEditGamepadIcons::get_selected_action);
}

void OptionsEditGamepadIcons::_ready() {
    set_shown(this, GRID, false);
    set_shown(this, LIST_MSG, false);
    bool focused = false;
    if (eng::Node* list = get_node_or_null(LIST_BUTTONS))
        for (eng::Node* child : list->get_children()) {
            auto* button = dynamic_cast<eng::Button*>(child);
            const std::string action(child->get_name());
            // Children that are not buttons, or whose names are not listed actions, keep their
            // scene text and get no handler.
            if (!button || !lists_action(action)) continue;
            button->set_text(action_caption(action));
            if (auto* icon = button->get_node_as<HelperIconBtn>("HelperIconBtn")) {
                icon->action = action;
                icon->update_icon();
            }
            button->connect("pressed", eng::callable_mp(this, &OptionsEditGamepadIcons::_on_action_pressed), eng::Array{action});
            // Only the first wired button takes the focus, so the cursor starts at the top of the
            // usable entries.
            if (!focused) button->grab_focus();
            focused = true;
        }
    if (eng::Node* grid = get_node_or_null(GRID))
        for (eng::Node* child : grid->get_children()) {
            auto* button = dynamic_cast<eng::Button*>(child);
            int frame = 0;
            if (!button || !frame_of(button, frame)) continue;
            if (auto* icon = button->get_node_as<eng::Sprite>("Icon")) icon->set_frame(frame);
            button->connect("pressed", eng::callable_mp(this, &OptionsEditGamepadIcons::_on_icon_pressed), eng::Array{int64_t(frame)});
            button->connect("focus_entered", eng::callable_mp(this, &OptionsEditGamepadIcons::_on_icon_focus_entered));
        }
}

void OptionsEditGamepadIcons::_process(double) {
    if (!eng::Input::get().is_action_just_pressed("ui_cancel")) return;
    // The same press means two things, so the state is tested first; the return keeps one press
    // from closing the grid and leaving the screen together.
    if (!_selected_action.empty()) {
        back_to_list();
        return;
    }
    play("ui_cancel");
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(OPTIONS_SCREEN);
}

eng::Button* OptionsEditGamepadIcons::get_action_button(const std::string& action) const {
    eng::Node* list = get_node_or_null(LIST_BUTTONS);
    return list && !action.empty() ? list->get_node_as<eng::Button>(action) : nullptr;
}

eng::Button* OptionsEditGamepadIcons::get_icon_button(int frame) const {
    eng::Node* grid = get_node_or_null(GRID);
    return grid ? grid->get_node_as<eng::Button>(std::to_string(frame)) : nullptr;
}

void OptionsEditGamepadIcons::select_action(const std::string& action) {
    play("ui_accept");
    // From here on ui_cancel leads back to the list, and choose_frame knows which action to write.
    _selected_action = action;
    set_shown(this, LIST, false);
    if (auto* msg = get_node_as<eng::Label>(LIST_MSG)) {
        msg->set_text(eng::format_text(eng::tr("SELECT_NEW_ICON_FOR_ACTION"), {eng::tr(action_caption(action))}));
        msg->show();
    }
    set_shown(this, GRID_MSG, false);
    set_shown(this, GRID, true);
    // The stored frame is turned back into a node name to find its button, so the cursor opens on
    // the picture in use; 0 is passed as the default.
    const int stored = int(Config::read_checked("helper_btn_icon", action, 0).to_int());
    eng::Button* target = get_icon_button(stored);
    // The grid offers a choice of pictures; one chosen elsewhere starts the cursor at the first.
    if (!target)
        if (eng::Node* grid = get_node_or_null(GRID))
            for (eng::Node* child : grid->get_children())
                if ((target = dynamic_cast<eng::Button*>(child))) break;
    if (target) target->grab_focus();
}

void OptionsEditGamepadIcons::choose_frame(int frame) {
    // A frame means nothing without an action to store it under, so a call made while the list
    // shows is dropped before any sound or write.
    if (_selected_action.empty()) return;
    play("ui_accept");
    if (Config* config = Config::singleton()) config->set_value("helper_btn_icon", _selected_action, int64_t(frame));
    back_to_list();
}

void OptionsEditGamepadIcons::back_to_list() {
    play("ui_cancel");
    set_shown(this, LIST_MSG, false);
    set_shown(this, GRID_MSG, true);
    set_shown(this, LIST, true);
    set_shown(this, GRID, false);
    // The field still names the action just edited, which puts the cursor back where the player
    // left the list. It is cleared last because this lookup needs it; an empty name finds no
    // button.
    if (eng::Button* button = get_action_button(_selected_action)) {
        button->grab_focus();
        _scroll_into_view(button->get_instance_id());
    }
    _selected_action.clear();
}

eng::Task OptionsEditGamepadIcons::_scroll_into_view(eng::ObjectID id) {
    // The list has just been shown again: its layout settles at the end of this frame.
    co_await eng::next_frame();
    // The button is passed as an id and looked up again after the wait, since it may have been
    // freed during that frame; a null result passes through the cast as null and nothing scrolls.
    auto* button = dynamic_cast<eng::Control*>(eng::ObjectDB::get(id));
    if (auto* scroll = get_node_as<eng::ScrollContainer>(LIST); scroll && button) scroll->ensure_control_visible(button);
}

void OptionsEditGamepadIcons::_on_icon_focus_entered() { play("ui_btn_focused"); }

ENG_REGISTER_SCRIPT(OptionsEditGamepadIcons, "src/screens/options_edit_gamepad_icons");

} // namespace qv
