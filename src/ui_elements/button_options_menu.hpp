#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/button.hpp"

namespace qv {

// The option control of the front end: left and right change its value. Bound to a setting
// (`section`, `key`) it shows and writes that setting; unbound it only reports its value.
// Boolean while `items_values` is empty, else a list of values with their captions.
// Signal value_changed(btn_name, is_bool, value, section, key).
class ButtonOptionsMenu : public eng::Button {
    ENG_CLASS(ButtonOptionsMenu, eng::Button)
public:
    std::string title_btn = "Panel BTN";
    std::string section;
    std::string key;
    bool bool_value = false;
    int item_idx = 0;
    eng::Array items_values; // texts
    eng::Array items_text;   // translation keys, one per value

    static void bind_members(eng::ClassBinder<ButtonOptionsMenu>& b);

    void _ready() override;
    void _process(double delta) override;

    bool is_bool_mode() const { return items_values.empty(); }
    // The current value: the boolean, or the text of the selected entry.
    eng::Value get_current_value() const;
    // Shows the value in the label, and tells listeners when `emit`.
    void _update_value(bool emit = true);
    // Takes the stored setting as the current value (no match keeps the current entry) and
    // shows it without telling anyone. Nothing happens while unbound.
    void show_stored_value();

    // The setting writer, connected by the scene to the button's own value_changed.
    void _on_ButtonOptionsMenu_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                             const std::string& section, const std::string& key);
    void _on_Config_value_changed(const std::string& section, const std::string& key, const eng::Value& value);
    void _on_focus_entered();
    void _on_focus_exited();

private:
    void _change(int direction);
    void _animate_arrow(int direction);
    void _set_arrows_alpha(double alpha);
    bool _entry_matches(const eng::Value& entry, const eng::Value& stored) const;
    int _clamped_index() const;
};

} // namespace qv
