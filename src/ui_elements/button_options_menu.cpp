/*
 * Steps an option through its values with left and right while focused, and keeps it in line with
 * its setting. A press runs through _change to _update_value, which redraws the label and emits
 * value_changed; the writer connected to that signal stores the value in Config. Config's own
 * signal leads back to show_stored_value, which redraws silently. The state is bool_value or
 * item_idx, depending on whether items_values is empty.
 */
#include "src/ui_elements/button_options_menu.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"

namespace qv {

namespace {

// The arrow's hint on a press: its icon narrows (left) or widens (right) while it fades.
constexpr double ARROW_WIDTH_LEFT = 0.95;  // of its width
constexpr double ARROW_WIDTH_RIGHT = 1.05;
constexpr double ARROW_HINT_TIME = 0.5;    // s

} // namespace

void ButtonOptionsMenu::bind_members(eng::ClassBinder<ButtonOptionsMenu>& b) {
    b.property("title_btn", &ButtonOptionsMenu::title_btn);
    b.property("section", &ButtonOptionsMenu::section);
    b.property("key", &ButtonOptionsMenu::key);
    b.property("bool_value", &ButtonOptionsMenu::bool_value);
    b.property("item_idx", &ButtonOptionsMenu::item_idx);
    b.property("items_values", &ButtonOptionsMenu::items_values);
    b.property("items_text", &ButtonOptionsMenu::items_text);
    b.method("_update_value", &ButtonOptionsMenu::_update_value, {eng::Value(true)});
    b.method("show_stored_value", &ButtonOptionsMenu::show_stored_value);
    b.method("_on_ButtonOptionsMenu_value_changed", &ButtonOptionsMenu::_on_ButtonOptionsMenu_value_changed);
    b.signal("value_changed", {"btn_name", "is_bool", "value", "section", "key"});
}

void ButtonOptionsMenu::_ready() {
    if (Config* config = Config::singleton())
        config->connect("value_changed", eng::callable_mp(this, &ButtonOptionsMenu::_on_Config_value_changed));
    connect("focus_entered", eng::callable_mp(this, &ButtonOptionsMenu::_on_focus_entered));
    connect("focus_exited", eng::callable_mp(this, &ButtonOptionsMenu::_on_focus_exited));
    _set_arrows_alpha(0.0);
    if (auto* label = get_node_as<eng::Label>("Label")) label->set_text(title_btn);
    show_stored_value();
}

// Gives 0 for an index outside the list and leaves item_idx itself alone; the correction is made
// in _update_value.
int ButtonOptionsMenu::_clamped_index() const {
    const int count = int(items_values.size());
    return item_idx >= 0 && item_idx < count ? item_idx : 0;
}

eng::Value ButtonOptionsMenu::get_current_value() const {
    if (is_bool_mode()) return eng::Value(bool_value);
    return eng::Value(items_values.get(_clamped_index()).to_string());
}

// An entry that Config reads as a number is compared by value, so "1.0" can match a stored 1, but
// it never matches stored text. Any other entry matches only the identical text.
bool ButtonOptionsMenu::_entry_matches(const eng::Value& entry, const eng::Value& stored) const {
    const eng::Value number = Config::number_from_text(entry.to_string());
    if (number.is_num()) return stored.is_num() && number.to_real() == stored.to_real();
    return stored.is_string() && stored.to_string() == entry.to_string();
}

void ButtonOptionsMenu::show_stored_value() {
    if (section.empty() && key.empty()) return;
    if (is_bool_mode()) {
        bool_value = Config::read_checked(section, key, bool_value).to_bool();
    } else {
        const eng::Value stored = Config::read(section, key, get_current_value());
        // Among duplicate values the first match wins.
        for (size_t i = 0; i < items_values.size(); ++i)
            if (_entry_matches(items_values.get(i), stored)) {
                item_idx = int(i);
                break;
            }
    }
    // Silent on purpose: emitting would hand the value just read back to the writer, and Config's
    // change signal could bring the button here again.
    _update_value(false);
}

void ButtonOptionsMenu::_update_value(bool emit) {
    std::string shown;
    if (is_bool_mode()) {
        shown = bool_value ? "YES" : "NO";
    } else {
        // item_idx is a public property and can hold anything, so it is corrected here, before the
        // caption is looked up and the value is sent out. An index of 7 in a list of 3 becomes 0.
        if (_clamped_index() != item_idx) {
            eng::log_debug(eng::cat(get_name(), ": entry ", item_idx, " is not one of its ", items_values.size(), "; showing the first"));
            item_idx = 0;
        }
        // A value without a caption shows as it is.
        shown = size_t(item_idx) < items_text.size() ? items_text.get(item_idx).to_string() : get_current_value().to_string();
    }
    if (auto* label = get_node_as<eng::Label>("LblVal")) label->set_text(shown);
    // Sent last, when label and index already agree with the value it carries.
    if (emit) emit_signal("value_changed", std::string(get_name()), is_bool_mode(), get_current_value(), section, key);
}

void ButtonOptionsMenu::_process(double) {
    // Input is polled by every option on the screen, so without this test one press would change
    // them all.
    if (!has_focus()) return;
    eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_left")) _change(-1);
    else if (input.is_action_just_pressed("ui_right")) _change(1);
}

void ButtonOptionsMenu::_change(int direction) {
    _animate_arrow(direction);
    // Either direction flips a boolean; there the direction matters only for the arrow.
    if (is_bool_mode()) {
        bool_value = !bool_value;
    } else {
        const int count = int(items_values.size());
        // The second remainder is needed because -1 % 4 is -1 in C++: from entry 0 of 4, a step
        // left gives (-1 + 4) % 4 = 3, and a step right from 3 gives 0. The count cannot be 0
        // here, since an empty list means boolean mode.
        item_idx = ((_clamped_index() + direction) % count + count) % count;
    }
    _update_value(true);
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_changed_value");
}

void ButtonOptionsMenu::_animate_arrow(int direction) {
    auto* icon = get_node_as<eng::CanvasItem>(direction < 0 ? "ArrowL/IconMovible" : "ArrowR/IconMovible");
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (!icon || !tween) return;
    // Controls and other canvas items name their scale property differently, so the path follows
    // the icon's type.
    const char* width = dynamic_cast<eng::Control*>(icon) ? "rect_scale:x" : "scale:x";
    tween->interpolate_property(icon, width, 1.0, direction < 0 ? ARROW_WIDTH_LEFT : ARROW_WIDTH_RIGHT, ARROW_HINT_TIME);
    // Start values are fixed rather than read from the icon, so a quick second press begins again
    // at full opacity.
    tween->interpolate_property(icon, "modulate:a", 1.0, 0.0, ARROW_HINT_TIME);
    tween->start();
}

// Writes nothing while the guard timer runs; a scene without that timer writes from the start.
void ButtonOptionsMenu::_on_ButtonOptionsMenu_value_changed(const std::string&, bool is_bool, const eng::Value& value,
                                                            const std::string& bound_section, const std::string& bound_key) {
    // The first values a screen shows are not the player's changes.
    if (auto* guard = get_node_as<eng::Timer>("Timer"); guard && !guard->is_stopped()) return;
    // A boolean option is stored as a real boolean, whatever type the signal carried.
    const eng::Value stored = is_bool ? eng::Value(value.to_bool()) : value;
    if (bound_section.empty() || bound_key.empty()) return;
    if (Config* config = Config::singleton()) config->set_value(bound_section, bound_key, stored);
}

// Which setting changed is not looked at: the button simply reads its own again.
void ButtonOptionsMenu::_on_Config_value_changed(const std::string&, const std::string&, const eng::Value&) {
    // Every button follows changes made elsewhere (a reset, a remap) without writing them back.
    show_stored_value();
}

void ButtonOptionsMenu::_on_focus_entered() { _set_arrows_alpha(1.0); }

void ButtonOptionsMenu::_on_focus_exited() { _set_arrows_alpha(0.0); }

void ButtonOptionsMenu::_set_arrows_alpha(double alpha) {
    for (const char* name : {"ArrowL", "ArrowR"})
        if (auto* arrow = get_node_as<eng::CanvasItem>(name)) {
            // The colour is read back first so that only its alpha changes and a tint set in the
            // scene stays.
            eng::Color c = arrow->get_modulate();
            c.a = alpha;
            arrow->set_modulate(c);
        }
}

ENG_REGISTER_SCRIPT(ButtonOptionsMenu, "src/ui_elements/button_options_menu");

} // namespace qv
