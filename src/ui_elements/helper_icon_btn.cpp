/*
 * Chooses one frame of an icon sheet for an action and shows it on two sprites. `update_icon`
 * tries the sources in a fixed order: a custom frame, the gamepad scheme, the on-screen buttons,
 * then the key or mouse binding, whose name is written on a blank key when it has no picture.
 * `_ready` connects the configuration and gamepad signals; the first leads back to `update_icon`,
 * the second only to `_apply_touch_hiding`, which decides whether the prompt is seen at all.
 */
#include "src/ui_elements/helper_icon_btn.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"

namespace qv {

namespace {

// Font sizes of a key name on the blank key, in px.
constexpr int LABEL_SIZE_SHORT = 11; // one or two characters
constexpr int LABEL_SIZE_THREE = 8;  // three
constexpr int LABEL_SIZE_LONG = 4;   // more: a chord or a long name

// The icon sheet's pictures of named keys and mouse buttons, by the binding's text.
constexpr std::pair<std::string_view, int> KEY_FRAMES[] = {
    {"M1", 84},        {"M2", 85},    {"M3", 86},    {"M4", 82},       {"M5", 83},      {"Enter", 91},
    {"Tab", 89},       {"Backspace", 90}, {"Left", 92}, {"Right", 94},  {"Up", 93},      {"Escape", 98},
    {"Down", 95},      {"Shift", 88}, {"Control", 97}, {"Alt", 96},     {"Space", 87},
};

// What the on-screen gamepad shows for each action.
constexpr std::pair<std::string_view, int> TOUCH_FRAMES[] = {
    {"ui_start", 59},      {"ui_select", 61},     {"ui_accept", 0},  {"ui_cancel", 1},  {"ui_focus_prev", 40},
    {"ui_focus_next", 41}, {"ui_up", 63},         {"ui_down", 65},   {"ui_left", 62},   {"ui_right", 64},
    {"jump", 66},          {"quickmenu", 60},     {"attack", 70},    {"circuit", 68},   {"backdash", 67},
};

bool read_flag(const char* section, const char* key) { return Config::read_checked(section, key, false).to_bool(); }

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 continue a character: "é" is
// the two bytes C3 A9 and counts as 1.
size_t code_points(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

void HelperIconBtn::bind_members(eng::ClassBinder<HelperIconBtn>& b) {
    b.property("action", &HelperIconBtn::action);
    b.property("show_specific_icon", &HelperIconBtn::show_specific_icon);
    b.property("show_custom_frame", &HelperIconBtn::show_custom_frame);
    b.property("hide_method_touch", &HelperIconBtn::hide_method_touch);
    b.property("animated", &HelperIconBtn::animated);
    b.method("update_icon", &HelperIconBtn::update_icon);
    b.method("get_frame", &HelperIconBtn::get_frame);
}

void HelperIconBtn::_ready() {
    if (Config* config = Config::singleton())
        config->connect("value_changed", eng::callable_mp(this, &HelperIconBtn::_on_Config_value_changed));
    if (Gamepad* gamepad = Gamepad::singleton())
        gamepad->connect("gamepad_connection_changed", eng::callable_mp(this, &HelperIconBtn::_on_Gamepad_gamepad_connection_changed));
    _apply_touch_hiding();
    if (auto* label = get_node_as<eng::Label>("Texture/Label")) {
        // Its own copy: the size set for one key's name must not change every other prompt.
        _font = label->get_font("font")->duplicate().cast<eng::Font>();
        label->add_font_override("font", _font);
        label->hide();
    }
    if (animated)
        if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("press_anim");
    // Last, because `_write_label` sizes `_font`: before the copy exists the size would be left as
    // it is.
    update_icon();
}

int HelperIconBtn::frame_for_key_text(std::string_view text) {
    for (const auto& [name, frame] : KEY_FRAMES)
        if (text == name) return frame;
    return BLANK_KEY_FRAME;
}

// By code points, "F1" gets 11, "Ins" 8 and "Shift+A" 4; an empty name gets 11 as well.
int HelperIconBtn::label_size_for(std::string_view text) {
    const size_t n = code_points(text);
    return n < 3 ? LABEL_SIZE_SHORT : n == 3 ? LABEL_SIZE_THREE : LABEL_SIZE_LONG;
}

int HelperIconBtn::touch_frame(std::string_view name) {
    for (const auto& [a, frame] : TOUCH_FRAMES)
        if (name == a) return frame;
    return BLANK_KEY_FRAME;
}

// `update_icon` compares the result with "gamepad" alone, so every other value leads to the touch
// or keyboard pictures. A specific icon set on the node wins even on a console.
std::string HelperIconBtn::_mode() const {
    if (show_specific_icon != "automatic") return show_specific_icon;
    // Consoles have no keyboard to show.
    if (Features::check("switch") || Features::check("ps") || Features::check("xbox")) return "gamepad";
    Config* config = Config::singleton();
    return config ? config->icons_buttons : "keyboard";
}

// Two lookups: section `gamepad` names the button for the action, and `controller_helper` gives
// that button's frame. An action bound to "start" shows the frame stored under "start".
int HelperIconBtn::_gamepad_frame() const {
    // A picture the player chose for this action wins over the scheme.
    const eng::Value chosen = Config::read_checked("helper_btn_icon", action, eng::Value());
    // A stored 0 is a valid choice, which is why the test is for nil and not for zero.
    if (!chosen.is_nil()) return int(chosen.to_int());
    const std::string button = Config::read_checked("gamepad", action, "start").to_string();
    return int(Config::read_checked("controller_helper", button, 0).to_int());
}

void HelperIconBtn::update_icon() {
    // Hidden first, since only the last branch shows it again; otherwise an old key name would
    // remain over a gamepad picture.
    if (auto* label = get_node_as<eng::Label>("Texture/Label")) label->hide();
    const std::string mode = _mode();
    if (show_custom_frame >= 0) {
        _show_frame(show_custom_frame);
        return;
    }
    if (mode == "gamepad") {
        _show_frame(_gamepad_frame());
        return;
    }
    // Either flag is enough, and the key binding is then not looked at. An action without an
    // on-screen picture shows the blank key with no name on it.
    if (read_flag("touch_screen_btn", "visible") || read_flag("touch_screen_btn", "always_visible")) {
        _show_frame(touch_frame(action));
        return;
    }
    const eng::StringName name(action);
    eng::InputMap& map = eng::InputMap::get();
    eng::Ref<eng::InputEvent> event = map.has_action(name) ? map.action_get_first_key_or_mouse_event(name) : eng::Ref<eng::InputEvent>();
    // Nothing bound: an empty key, rather than the picture of something that does not work.
    const std::string text = event.is_valid() ? event->as_text() : std::string();
    const int frame = event.is_valid() ? frame_for_key_text(text) : BLANK_KEY_FRAME;
    _show_frame(frame);
    if (frame == BLANK_KEY_FRAME) _write_label(text);
}

// Both sprites get the same frame, which lets `get_frame` read just the Normal one.
void HelperIconBtn::_show_frame(int frame) {
    for (const char* path : {"Texture/Normal", "Texture/Pressed"})
        if (auto* sprite = get_node_as<eng::Sprite>(path)) sprite->set_frame(frame);
}

int HelperIconBtn::get_frame() const {
    auto* sprite = get_node_as<eng::Sprite>("Texture/Normal");
    return sprite ? sprite->get_frame() : -1;
}

void HelperIconBtn::_write_label(const std::string& text) {
    auto* label = get_node_as<eng::Label>("Texture/Label");
    if (!label) return;
    if (_font.is_valid()) _font->set_size(label_size_for(text));
    label->set_text(text);
    label->show();
}

// Acts only when the on-screen buttons are on and the node asks for hiding. The prompt then shows
// if a controller is connected and the buttons are not set to stay visible.
void HelperIconBtn::_apply_touch_hiding() {
    if (!read_flag("touch_screen_btn", "visible") || hide_method_touch == "no_hide") return;
    Gamepad* gamepad = Gamepad::singleton();
    const bool shown = gamepad && gamepad->is_controller_connected() && !read_flag("touch_screen_btn", "always_visible");
    if (hide_method_touch == "visible") {
        set_visible(shown);
    } else if (hide_method_touch == "modulate") {
        // Alpha 0 leaves the node visible to the engine, so `is_visible` still says true, unlike
        // in the branch above; the colour itself is kept.
        eng::Color c = get_modulate();
        c.a = shown ? 1.0 : 0.0;
        set_modulate(c);
    }
}

void HelperIconBtn::_on_Config_value_changed(const std::string& section, const std::string& key, const eng::Value&) {
    if (section == "helper_btn_icon" || section == "keyboard" || section == "gamepad" ||
        (section == "gameplay" && key == "icons_buttons"))
        update_icon();
}

void HelperIconBtn::_on_Gamepad_gamepad_connection_changed(bool) { _apply_touch_hiding(); }

ENG_REGISTER_SCRIPT(HelperIconBtn, "src/ui_elements/helper_icon_btn");

} // namespace qv
